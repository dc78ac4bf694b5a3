// SPDX-License-Identifier: MIT
// The program entry: one instance, the folder to show, the main window and its loop.
#include <cstdlib>
#include <cstring>

#include "foundation/Convert.h"
#include "foundation/ModulePaths.h"
#include "foundation/PhotoNames.h"
#include "platform/windows.h"
#include "platform/winmain.h"
#include "toolkit/cwCommonDialog.h"
#include "viewer/Application.h"
#include "viewer/Arguments.h"
#include "viewer/FolderWatch.h"
#include "viewer/Handlers.h"
#include "viewer/Keys.h"
#include "viewer/Navigation.h"
#include "viewer/OpenPhoto.h"
#include "viewer/Settings.h"
#include "viewer/Usage.h"

namespace {

// The main window's class, which is also how a second instance finds the first.
const char kProgramName[] = "Glimmerdeck";

// Turning photos to the screen's orientation suits a handheld; a desktop monitor does
// not turn, so --turn=never or GLIMMERDECK_AUTOROTATE=0 turns it off.
bool AutoRotateWanted(Turn turn) {
    if (turn != Turn::Default) return turn == Turn::Auto;
    const char* setting = std::getenv("GLIMMERDECK_AUTOROTATE");
    return !setting || std::strcmp(setting, "0") != 0;
}

// The main window with the picture control that fills it, showing the first photo.
void BuildMainWindow(Turn turn) {
    MainWindow.Create(kProgramName);
    MainWindow.SetKeyDownHandler(WindowKeyDown);
    MainWindow.SetMouseWheelHandler(WindowWheel);
    MainWindow.SetControlWheelHandler(WindowControlWheel);
    MainWindow.SetDestroyHandler(WindowDestroy);
    MainWindow.SetResizeHandler(WindowResize);
    MainWindow.SetClickHandler(WindowClick);
    MainWindow.SetActivateHandler(WindowActivate);
    MainWindow.SetDeactivateHandler(WindowDeActivate);

    MainImage.Create(&MainWindow);
    MainWindow.AddChild(&MainImage);
    MainImage.SetAutoRotate(AutoRotateWanted(turn));
    MainImage.SetClickHandler(ImageClick);
    MainImage.SetDragYHandler(ImageDragY);
    MainImage.SetDragXHandler(ImageDragX);
    MainImage.SetDoubleClickHandler(ImageDoubleClick);
    MainImage.SetGiveWayHandler(ImageGiveWay);
    AcceptHandedPhotos();
    // The control has no size yet: the photo is decoded for the screen and painted
    // fitted once the window is full screen.
    LoadPhoto();
}

// Shows the photo at CurrentIndex in the main window until the program ends.
// A photo the user named is said to be not shown, when it is not.
int RunMainWindow(Turn turn, const char* named = nullptr) {
    BuildMainWindow(turn);
    WatchFolder();
    if (named) SayWhyNotShown(named);
    MainWindow.Run();
    StopWatching();
    // The photo on screen is kept for the next start; the steps to it were not saved.
    SaveSettings();
    MainLog.Log(LOG_DEBUG, "Terminating");
    return 0;
}

// Starts at the photo that was on screen at the last exit when the list holds it still.
void Resume() {
    int index = ShownPhoto.IsEmpty() ? -1 : IndexOfPhoto(ShownPhoto.GetText());
    CurrentIndex = index < 0 ? 0 : index;
}

// What the options ask of the slide show, over what the settings said.
void ApplySlideShowOptions(const Arguments& arguments) {
    if (arguments.slideShow > 0) SlideShowTimeOut = arguments.slideShow;
    ShuffleSlideShow = arguments.shuffle;
}

// The folder to show when no photo was named: a folder argument other than the previous
// start's, else the remembered folder, else the argument, else the program's own. The same
// argument given again (an autostart's fixed command line) yields to a folder chosen since.
// A relative folder is made absolute before use or save. fromArgument tells whether the
// argument decided.
cString StartFolder(const Arguments& arguments, bool& fromArgument) {
    cString folder, previous;
    ReadSettings(folder, &previous);
    fromArgument = arguments.request == Request::Folder &&
                   (folder.IsEmpty() || std::strcmp(arguments.path.GetText(), previous.GetText()) != 0);
    if (fromArgument) folder = arguments.path;
    if (folder.IsEmpty()) folder = GetPhotoStartFolder();
    return AbsolutePath(folder.GetText());
}

// Whether path names a folder that can be listed.
bool IsFolder(const char* path) {
    cString pattern(path);
    pattern = pattern + PATH_SEPARATOR_TEXT "*";
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(NarrowToWide(pattern.GetText()), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    MainLog.Log(LOG_DEBUG, "Starting");
    // The whole text is one path: not split at blanks, quotes kept.
    Arguments arguments = ReadArguments(WideToNarrow(commandLine));
    switch (arguments.request) {
        case Request::Help: PrintUsage(); return 0;
        case Request::Version: PrintVersion(); return 0;
        case Request::BadOption: PrintBadOption(arguments.path.GetText()); return 2;
        case Request::BadValue: PrintBadValue(arguments.path.GetText()); return 2;
        default: break;
    }

    HWND previous = FindWindowW(NarrowToWide(kProgramName), nullptr);
    if (previous) {
        if (arguments.request == Request::Photo) HandOverPhoto(previous, arguments.path.GetText());
        SetForegroundWindow(previous);
        MainLog.Log(LOG_DEBUG, "Activating previous instance");
        return 0;
    }

    bool given = arguments.request == Request::Folder || arguments.request == Request::Photo;
    StartArgument = given ? arguments.path : cString();

    // A photo is shown in its folder whatever folder is remembered; should it be gone by
    // now, the start goes on without it.
    if (arguments.request == Request::Photo) {
        cString remembered;
        ReadSettings(remembered);  // for the slide show's interval
        ApplySlideShowOptions(arguments);
        if (FindPhoto(arguments.path.GetText(), true)) return RunMainWindow(arguments.turn, arguments.path.GetText());
        // Its folder lists no photo: a file of no photo format is named before going on.
        if (!IsPhotoName(arguments.path.GetText())) SayWhyNotShown(arguments.path.GetText());
    }

    bool fromArgument = false;
    cString folder = StartFolder(arguments, fromArgument);
    ApplySlideShowOptions(arguments);

    // Listed once: a big folder's scan is much of the launch.
    if (!ScanPhotos(folder.GetText(), true)) {
        SayNoPhotos(folder.GetText());
        // The folder the user named, holding only sub-folders, is where to choose from.
        bool there = fromArgument && IsFolder(folder.GetText());
        cwCommonDialog dialog;
        folder = dialog.ChooseFolder("Select folder to view", there ? folder.GetText() : nullptr);
        if (folder.IsEmpty()) return 1;
        if (!ScanPhotos(folder.GetText())) {
            MessageBoxW(nullptr, u"No photos in this folder", u"Glimmerdeck", MB_OK);
            return 1;
        }
    }

    Resume();
    return RunMainWindow(arguments.turn);
}
