// SPDX-License-Identifier: MIT
#include "viewer/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ModulePaths.h"
#include "settings/cXMLNode.h"
#include "viewer/Application.h"

void SaveSettings() {
    cXMLNode config("Config");
    cXMLNode* photos = new cXMLNode("Photos");
    photos->SetAttribute("Folder", CurrentFolder);
    // Written only when there was one, so a start without one keeps the older document.
    if (!StartArgument.IsEmpty()) photos->SetAttribute("Argument", StartArgument);
    // An attribute of its own, which a reader that does not know it passes over. A photo
    // of another folder (a chosen file, the folder before a change) is not resumed.
    if (!ShownPhoto.IsEmpty() && std::strcmp(GetModuleFolder(ShownPhoto.GetText()), CurrentFolder.GetText()) == 0)
        photos->SetAttribute("Current", ShownPhoto);
    cXMLNode* slideShow = new cXMLNode("SlideShow");
    char timeOut[16];
    std::snprintf(timeOut, sizeof timeOut, "%d", SlideShowTimeOut);
    slideShow->SetAttribute("TimeOut", timeOut);
    config.AddChild(photos);
    config.AddChild(slideShow);
    config.Save(GetSettingsPath());
}

bool ReadSettings(cString& folder, cString* argument) {
    cXMLNode* document = cXMLNode::Load(GetSettingsPath());
    if (!document) return false;
    folder = document->GetValue("Config/Photos.Folder");
    if (argument) *argument = document->GetValue("Config/Photos.Argument");
    ShownPhoto = document->GetValue("Config/Photos.Current");
    SlideShowTimeOut = std::atoi(document->GetValue("Config/SlideShow.TimeOut").GetText());
    delete document;
    return true;
}
