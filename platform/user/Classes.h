// SPDX-License-Identifier: MIT
// The registered window classes of this process.
#pragma once

#include "platform/user.h"

#include <string>
#include <string_view>

namespace platform::user {

struct RegisteredClass {
    std::u16string name;
    WNDCLASSW info;  // lpszClassName and lpszMenuName are not kept
};

// The class of that name (compared without case), the system classes included; null if none.
const RegisteredClass* FindClass(LPCWSTR name);
// Class-name comparison: ASCII letters without regard to case.
bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace platform::user
