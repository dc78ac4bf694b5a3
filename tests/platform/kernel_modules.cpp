// SPDX-License-Identifier: MIT
// Run-time modules: "x.dll" found as x.so beside the executable, entries by name,
// stale handles, and the folder override the picture tests use.
#include "TempFolder.h"
#include "WideText.h"
#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// TearDown clears the folder override, so a test that sets it does not leave later tests looking
// only in its temporary folder.
class ModulesTest : public ::testing::Test {
protected:
    void TearDown() override { testing_hooks::SetModuleFolder(nullptr); }
};

TEST_F(ModulesTest, TheDecoderModuleLoadsBesideTheExecutable) {
    HMODULE module = LoadLibraryW(u"imgdecmp.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddressW(module, u"DecompressImageIndirect"), nullptr);
    // The error is cleared first, so the check below proves that the failed entry lookup set
    // ERROR_PROC_NOT_FOUND itself and did not leave an older code standing.
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(module, u"NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Each load is a handle of its own, freed on its own.
    HMODULE again = LoadLibraryW(u"imgdecmp.dll");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, module);
    EXPECT_TRUE(FreeLibrary(again));
    // Freeing the second handle leaves the first one working: entries still resolve through it.
    EXPECT_NE(GetProcAddressW(module, u"DecompressImageIndirect"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    // After its one FreeLibrary, a handle is stale: freeing it again fails and lookups through it
    // give nullptr.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddressW(module, u"DecompressImageIndirect"), nullptr);
}

TEST_F(ModulesTest, BadNamesAndHandlesFailCleanly) {
    struct Case {
        const WCHAR* name;
        DWORD error;
    } cases[] = {{nullptr, ERROR_INVALID_PARAMETER}, {u"", ERROR_INVALID_PARAMETER},
                 {u"nothing-here.dll", ERROR_MOD_NOT_FOUND}, {u"/no/such/folder/x.dll", ERROR_MOD_NOT_FOUND}};
    // Each case clears the error first. Null and empty names are invalid parameters, while names
    // that resolve to no library give ERROR_MOD_NOT_FOUND, with or without a folder.
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(GetProcAddressW(nullptr, u"DecompressImageIndirect"), nullptr);
    // A made-up handle that no load returned must still give nullptr.
    EXPECT_EQ(GetProcAddressW(reinterpret_cast<HMODULE>(123456), u"x"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST_F(ModulesTest, TheFolderOverrideIsTheOnlyPlaceLookedIn) {
    // With an empty override folder the load fails even though imgdecmp.so sits beside the
    // executable, so that place is not searched.
    TempFolder empty;
    testing_hooks::SetModuleFolder(empty.Text().c_str());
    EXPECT_EQ(LoadLibraryW(u"imgdecmp.dll"), nullptr);

    TempFolder other;
    WCHAR exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // A symbolic link in the second folder points at the library beside the executable, whose path
    // comes from the executable's own file name; the load then succeeds through the override
    // alone.
    std::filesystem::create_symlink(std::filesystem::path(Narrow(exe)).parent_path() / "imgdecmp.so", other / "imgdecmp.so");
    testing_hooks::SetModuleFolder(other.Text().c_str());
    HMODULE module = LoadLibraryW(u"imgdecmp.dll");
    EXPECT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
