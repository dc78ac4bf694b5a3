// SPDX-License-Identifier: MIT
// A small program on the platform layer, driven by the end-to-end script: a full-screen
// window with a label, a Quit button and a photo that the next one replaces with a
// transition effect on a tap or a key. Every event is one line on standard output.
//
// usage: glimmerdeck-demo FOLDER-OR-PHOTO
#include "platform/windows.h"
#include "platform/winmain.h"
#include "pictures/Transitions.h"
#include "pictures/cImage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The main class name doubles as the single-instance key: WinMain looks for an existing window of
// this class before doing anything else.
const WCHAR kClassName[] = u"GlimmerdeckDemo";
const WCHAR kPanelClassName[] = u"GlimmerdeckDemoPanel";
constexpr int kQuitId = 1;

// Shared state of the one demo window: handles filled in by WinMain, the screen size used by every
// render, the photo list, and the index of the photo on show, which ShowPhoto keeps in range.
struct Demo {
    HWND main = nullptr;
    HWND label = nullptr;
    HWND button = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::string> photos;
    int index = 0;
    std::unique_ptr<cImage> picture;
};

Demo demo;

// Prints one event as a line and flushes at once, so the script reading standard output sees each
// event as it happens, even while the program waits in a message box.
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

// Handles are printed as their value cast to int, so the script can match the hwnd= fields of
// different lines.
int Id(HWND hwnd) { return static_cast<int>(reinterpret_cast<uintptr_t>(hwnd)); }

std::string Narrow(const WCHAR* text) {
    // The first call asks for the size including the terminating zero: for "ab" the size is 3, the
    // buffer takes all three, and the resize drops the zero to leave 2 characters. A failed
    // conversion yields an empty string.
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

std::u16string Wide(const std::string& text) {
    // Same two-pass conversion in the other direction: the length counts the terminator, which the
    // resize removes.
    int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0) return std::u16string();
    std::u16string out(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), size);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

bool IsPhotoName(const std::string& name) {
    // Only the last four characters are compared, after upper-casing ASCII letters, so "x.jpg"
    // matches as ".JPG" while "x.jpeg" gives "JPEG" and is rejected; names shorter than four never
    // match.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return tail == ".JPG" || tail == ".BMP" || tail == ".GIF";
}

// The photos of a folder in the platform's order, or the one photo named.
std::vector<std::string> FindPhotos(const std::string& where) {
    std::vector<std::string> photos;
    // An argument that itself ends like a photo is taken as the single photo without being checked
    // on disk; anything else is treated as a folder.
    if (IsPhotoName(where)) {
        photos.push_back(where);
        return photos;
    }
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Wide(where + PATH_SEPARATOR_TEXT "*").c_str(), &found);
    // A folder that cannot be listed gives an empty list, which WinMain reports in a message box.
    if (find == INVALID_HANDLE_VALUE) return photos;
    do {
        std::string name = Narrow(found.cFileName);
        // Sub-folders are skipped even when their names end like photos.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPhotoName(name))
            photos.push_back(where + PATH_SEPARATOR_TEXT + name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return photos;
}

// Loads photo number index and brings it on with the effect.
void ShowPhoto(int index, int effect) {
    if (demo.photos.empty()) return;
    int count = static_cast<int>(demo.photos.size());
    // Wraps the index both ways: with 3 photos, -1 gives ((-1 % 3) + 3) % 3 = 2 and 3 gives 0. The
    // index is stored before loading, so a failed load still moves the position.
    demo.index = ((index % count) + count) % count;
    const std::string& path = demo.photos[demo.index];
    // demo.picture must exist, which WinMain ensures before the first call; a photo that fails to
    // load leaves the screen as it was.
    if (!demo.picture->Load(path.c_str(), demo.width, demo.height)) {
        Say("photo %s failed", path.c_str());
        return;
    }
    // The photo is rendered off screen first, then the transition draws it onto the window's own
    // device context, which is released afterwards.
    HDC rendering = demo.picture->Render(demo.main, demo.width, demo.height);
    HDC target = GetDC(demo.main);
    PlayTransition(target, rendering, demo.width, demo.height, effect);
    ReleaseDC(demo.main, target);
    Say("photo %s effect %d", path.c_str(), effect);
}

void OpenPanel() {
    // The panel has no parent and uses only the default procedure; it is placed a quarter of the
    // screen in from the left and top.
    HWND panel = CreateWindowExW(0, kPanelClassName, u"Panel", WS_VISIBLE | WS_CAPTION, demo.width / 4,
                                 demo.height / 4, demo.width / 2, demo.height / 4, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ShowWindow(panel, SW_SHOW);
    Say("panel hwnd=%d", Id(panel));
}

void OnKey(int key) {
    Say("key %d", key);
    // Key codes are the virtual-key values of WM_KEYDOWN, where letters arrive as their upper-case
    // characters, hence 'W' and 'M'.
    switch (key) {
    // Right and left move forward and back with different effects; space moves forward with effect
    // 0.
    case VK_RIGHT: ShowPhoto(demo.index + 1, 39); break;
    case VK_LEFT: ShowPhoto(demo.index - 1, 40); break;
    case VK_SPACE: ShowPhoto(demo.index + 1, 0); break;
    case VK_ESCAPE: DestroyWindow(demo.main); break;
    case 'W': OpenPanel(); break;
    case 'M': {
        Say("messagebox open");
        // MessageBoxW does not return until the box is closed, so the two lines bracket the time
        // the box is shown and the second carries the button's result.
        int result = MessageBoxW(demo.main, u"Hello from the demo", u"Glimmerdeck demo", MB_OK);
        Say("messagebox closed %d", result);
        break;
    }
    default: break;
    }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the photo covers the whole client area
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // Painting redraws the current rendering without a transition; nothing is drawn unless
        // both the image object and the main handle are set.
        HDC rendering = demo.picture && demo.main ? demo.picture->Render(hwnd, demo.width, demo.height) : nullptr;
        if (rendering) BitBlt(dc, 0, 0, demo.width, demo.height, rendering, 0, 0, SRCCOPY);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // LOWORD and HIWORD of lParam are the pointer's client coordinates.
        Say("pendown %d,%d hwnd=%d", LOWORD(lParam), HIWORD(lParam), Id(hwnd));
        return 0;
    case WM_LBUTTONDBLCLK:
        Say("doubletap %d,%d hwnd=%d", LOWORD(lParam), HIWORD(lParam), Id(hwnd));
        return 0;
    case WM_LBUTTONUP:
        Say("tap %d,%d hwnd=%d", LOWORD(lParam), HIWORD(lParam), Id(hwnd));
        // Only the release counts as a tap and advances the photo; the press and the double click
        // are just reported.
        ShowPhoto(demo.index + 1, 39);
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<int>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel delta is the signed high word of wParam, so the cast keeps a downward turn
        // negative.
        Say("wheel %d", static_cast<int16_t>(HIWORD(wParam)));
        return 0;
    case WM_ACTIVATE:
        Say("activate %d hwnd=%d", static_cast<int>(LOWORD(wParam)), Id(hwnd));
        return 0;
    case WM_SIZE:
        Say("size %dx%d hwnd=%d", LOWORD(lParam), HIWORD(lParam), Id(hwnd));
        return 0;
    case WM_COMMAND:
        // Only a click on the Quit button closes the program; any other command is ignored.
        if (HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == demo.button) {
            Say("command BN_CLICKED id=%d", static_cast<int>(LOWORD(wParam)));
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_CLOSE:
        Say("close hwnd=%d", Id(hwnd));
        break;  // the default destroys the window
    case WM_DESTROY:
        Say("destroy hwnd=%d", Id(hwnd));
        // Posting the quit message makes GetMessageW return 0, which ends the loop in WinMain with
        // exit code 0.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// CS_DBLCLKS is what lets the main window receive WM_LBUTTONDBLCLK; the background brush uses the
// system color index plus one, as window classes require.
bool Register(const WCHAR* name, WNDPROC procedure, UINT style = 0) {
    WNDCLASSW windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass) != 0;
}

// Child controls take their id through the menu parameter and use demo.main as parent, so they can
// be made only after the main window exists.
HWND Child(const WCHAR* systemClass, const WCHAR* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExW(0, systemClass, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, demo.main,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), GetModuleHandleW(nullptr), nullptr);
}

void SayRect(const char* name, HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    Say("%s hwnd=%d rect=%d,%d,%d,%d", name, Id(hwnd), static_cast<int>(r.left), static_cast<int>(r.top),
        static_cast<int>(r.right), static_cast<int>(r.bottom));
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand) {
    // A second start only brings the running window forward and exits with 0, without looking at
    // its argument.
    HWND previous = FindWindowW(kClassName, nullptr);
    if (previous) {
        Say("found previous instance hwnd=%d", Id(previous));
        BOOL activated = SetForegroundWindow(previous);
        Say("activated previous instance %d", activated);
        return 0;
    }
    // The whole command line is taken as one folder or photo name.
    demo.photos = FindPhotos(Narrow(commandLine));
    Say("photos %d", static_cast<int>(demo.photos.size()));
    if (demo.photos.empty()) {
        // The box must show on the display even before the program has a window.
        int result = MessageBoxW(nullptr, u"No photos in this folder", u"Glimmerdeck demo", MB_OK);
        Say("messagebox closed %d", result);
        return 1;
    }
    demo.picture = std::make_unique<cImage>();
    // Width and height are the full screen size and are set before any window exists, since
    // painting and every photo use them.
    demo.width = GetSystemMetrics(SM_CXSCREEN);
    demo.height = GetSystemMetrics(SM_CYSCREEN);

    Register(kClassName, MainProc, CS_DBLCLKS);
    Register(kPanelClassName, DefWindowProcW);
    demo.main = CreateWindowExW(0, kClassName, u"Glimmerdeck demo", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!demo.main) {
        Say("no window");
        return 1;
    }
    demo.label = Child(u"STATIC", u"Tap or press a key for the next photo; M: message box", 0, 10, 10, 420, 24, 0);
    // The button is placed 110 pixels in from the right edge of the screen.
    demo.button = Child(u"BUTTON", u"Quit", BS_PUSHBUTTON, demo.width - 110, 10, 100, 30, kQuitId);
    ShowWindow(demo.main, showCommand);
    Say("ready hwnd=%d screen=%dx%d", Id(demo.main), demo.width, demo.height);
    SayRect("label", demo.label);
    SayRect("button", demo.button);
    // The first photo comes on with effect 0 once the window and its controls are shown.
    ShowPhoto(0, 0);

    MSG message;
    int status;
    while ((status = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // A status of -1 from GetMessageW means failure and gives exit code 1; otherwise the code is
    // the one passed to PostQuitMessage.
    int exitCode = status == 0 ? static_cast<int>(message.wParam) : 1;
    // The image is released explicitly before the exit line rather than when the global demo is
    // destroyed.
    demo.picture.reset();
    Say("exit %d", exitCode);
    return exitCode;
}
