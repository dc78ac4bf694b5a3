// SPDX-License-Identifier: MIT
#include "viewer/Settings.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/ModulePaths.h"
#include "settings/cXMLNode.h"
#include "viewer/Application.h"

void SaveSettings() {
    cXMLNode config("Config");
    cXMLNode* photos = new cXMLNode("Photos");
    photos->SetAttribute("Folder", CurrentFolder);
    // Written only when there was one, so a start without one keeps the older document.
    if (!StartArgument.IsEmpty()) photos->SetAttribute("Argument", StartArgument);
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
    SlideShowTimeOut = std::atoi(document->GetValue("Config/SlideShow.TimeOut").GetText());
    delete document;
    return true;
}
