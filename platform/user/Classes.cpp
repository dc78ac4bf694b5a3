// SPDX-License-Identifier: MIT
// Window classes of this process, and the two system classes.
#include "user/Classes.h"

#include "platform/kernel.h"
#include "user/Window.h"

#include <vector>

namespace platform::user {
namespace {

// Only ASCII a to z fold, so other letters must match exactly in case.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }

std::vector<RegisteredClass>& classes() {
    // Built once on first use with STATIC at index 0 and BUTTON at index 1. UnregisterClassW
    // relies on both staying first. The brush values carry the system-colour flag plus index + 1,
    // which BrushColor maps back.
    static std::vector<RegisteredClass>* list = [] {
        auto* l = new std::vector<RegisteredClass>;  // lives to process exit
        WNDCLASSW s{};
        s.lpfnWndProc = StaticProc;
        s.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        s.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
        l->push_back({u"STATIC", s});
        // BUTTON copies STATIC's fields and changes only the procedure and the background.
        WNDCLASSW b = s;
        b.lpfnWndProc = ButtonProc;
        b.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_BTNFACE + 1)));
        l->push_back({u"BUTTON", b});
        return l;
    }();
    return *list;
}

}  // namespace

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

const RegisteredClass* FindClass(LPCWSTR name) {
    // Values below 0x10000 are atoms, not string pointers, and are never looked up.
    if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;  // atoms are not kept
    for (const RegisteredClass& c : classes())
        if (SameName(c.name, name)) return &c;
    return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    // Rejects a missing structure, procedure or name, an atom given as the name, and an empty
    // name.
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        reinterpret_cast<uintptr_t>(windowClass->lpszClassName) < 0x10000 || !windowClass->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(windowClass->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the class exists
        return 0;
    }
    auto& list = classes();
    // The name is copied into the u16string. The pointer fields are cleared, so nothing stored
    // points at the caller's strings.
    RegisteredClass c{windowClass->lpszClassName, *windowClass};
    c.info.lpszClassName = nullptr;  // the copy keeps its own name
    c.info.lpszMenuName = nullptr;
    list.push_back(std::move(c));
    // The atom is 0xC000 plus the count after the push: the first class registered here makes the
    // size 3, giving 0xC003. The push may move the vector, so pointers returned earlier by
    // FindClass become invalid.
    return ATOM(0xC000 + list.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& list = classes();
    // Starts at 2 to skip the system classes. A null name, an atom or an unknown name returns
    // FALSE.
    for (size_t i = 2; i < list.size(); ++i) {  // the system classes stay
        if (className && reinterpret_cast<uintptr_t>(className) >= 0x10000 && SameName(list[i].name, className)) {
            // Erasing shifts later entries, so pointers to them from FindClass become invalid.
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
    const RegisteredClass* c = FindClass(className);
    if (!c || !windowClass) return FALSE;
    *windowClass = c->info;
    // The name points into the stored string and is valid until the class is unregistered.
    // lpszMenuName comes back null.
    windowClass->lpszClassName = c->name.c_str();
    return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
    // One arrow cursor; its handle is a constant that is never drawn.
    if (instance == nullptr && cursorName == IDC_ARROW) return reinterpret_cast<HCURSOR>(uintptr_t(32512));
    return nullptr;
}
