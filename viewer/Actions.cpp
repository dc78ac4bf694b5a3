// SPDX-License-Identifier: MIT
#include "viewer/Actions.h"

#include "foundation/PhotoNames.h"
#include "pictures/Transitions.h"
#include "toolkit/cwCommonDialog.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Navigation.h"
#include "viewer/Settings.h"

bool FileClick() {
    MainLog.Log(LOG_DEBUG, "FileClick");
    cwCommonDialog dialog;
    cString chosen(dialog.ChooseFile("Select photo to view", PhotoSuffixes()));
    // An empty result leaves the list and the slide show as they were; true still marks the tap as
    // handled.
    if (chosen.IsEmpty()) return true;
    // The chooser's loop deactivated and reactivated the main window, which restarted a
    // running slide show: it must stop along with the interval.
    SlideShowTimeOut = 0;
    MainWindow.SetTimer(nullptr, 0);
    PhotoList.Append(chosen);
    return Last(kPlainCopy);
}

bool FolderClick() {
    MainLog.Log(LOG_DEBUG, "FolderClick");
    cwCommonDialog dialog;
    cString chosen(dialog.ChooseFolder("Select folder with photos", CurrentFolder.GetText()));
    if (chosen.IsEmpty()) return true;
    // Taken before ScanPhotos replaces the list, so that Restore can put the old photos back when
    // the chosen folder holds none.
    KeptPhotos kept;
    if (ScanPhotos(chosen.GetText())) return First(kPlainCopy);
    kept.Restore();
    return true;
}

bool TimerClick() {
    MainLog.Log(LOG_DEBUG, "TimerClick");
    if (SlideShowTimeOut > 0) {
        // Negating keeps the interval while switching off: 3 becomes -3, which counts as off since
        // only values above 0 are on.
        SlideShowTimeOut = -SlideShowTimeOut;
        MainWindow.SetTimer(nullptr, 0);
    } else {
        SlideShowTimeOut = kSlideShowSeconds;
        MainWindow.SetTimer(WindowTimer, kSlideShowSeconds);
    }
    SaveSettings();
    return true;
}

bool ExitClick() {
    MainLog.Log(LOG_DEBUG, "ExitClick");
    // Posted to the main window's handle, so Run's GetMessageW, filtered to that window, receives
    // it and returns 0.
    PostMessageW(MainWindow.GetHandle(), WM_QUIT, 0, 0);
    return true;
}
