// SPDX-License-Identifier: MIT
// The settings are replaced only in folders that no other account can write: a group's
// write counts only when the group is this user's alone, and an access list's entries
// count as the mode bits do.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "kernel/TrustedPath.h"

namespace {

// Groups as the account databases have them: one no other account has as its primary
// group or lists as a member, one that is another account's primary group, one that
// lists another account.
struct Groups {
    std::optional<gid_t> alone, primaryOfOther, listingOther;
    std::optional<uid_t> otherUser;
};

Groups FindGroups() {
    Groups found;
    const uid_t self = geteuid();
    const passwd* me = getpwuid(self);
    const std::string myName = me ? me->pw_name : "";
    std::vector<gid_t> primaries;
    setpwent();
    while (const passwd* account = getpwent()) {
        if (account->pw_uid == self) continue;
        primaries.push_back(account->pw_gid);
        if (!found.primaryOfOther && account->pw_gid != getegid()) found.primaryOfOther = account->pw_gid;
        if (!found.otherUser) found.otherUser = account->pw_uid;
    }
    endpwent();
    setgrent();
    while (const group* entry = getgrent()) {
        bool listsOther = false;
        for (char** member = entry->gr_mem; *member; ++member) listsOther = listsOther || myName != *member;
        bool primaryOfOther = std::find(primaries.begin(), primaries.end(), entry->gr_gid) != primaries.end();
        if (listsOther && !primaryOfOther && !found.listingOther) found.listingOther = entry->gr_gid;
        if (!listsOther && !primaryOfOther && !found.alone) found.alone = entry->gr_gid;
    }
    endgrent();
    return found;
}

// A POSIX access list as the kernel stores it: the owner, the named users and groups
// (each with rwx), the owning group, the mask, others.
bool SetAccessList(const std::string& path, std::optional<uid_t> user, std::optional<gid_t> group, uint16_t mask) {
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    const uint32_t none = 0xFFFFFFFF;
    std::vector<Entry> entries = {{0x01, 7, none}};
    if (user) entries.push_back({0x02, 7, *user});
    entries.push_back({0x04, 5, none});
    if (group) entries.push_back({0x08, 7, *group});
    entries.push_back({0x10, mask, none});
    entries.push_back({0x20, 5, none});
    std::vector<unsigned char> bytes(4 + 8 * entries.size());
    const uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(bytes.data() + 4 + 8 * i, &entries[i].tag, 2);
        std::memcpy(bytes.data() + 6 + 8 * i, &entries[i].permissions, 2);
        std::memcpy(bytes.data() + 8 + 8 * i, &entries[i].id, 4);
    }
    return setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) == 0;
}

TEST(TrustedPath, AGroupOrAccessListWidensTheFolderOnlyForOthers) {
    const Groups groups = FindGroups();
    enum class Where { Settings, OnTheWay };
    struct Case {
        const char* name;
        Where where;
        mode_t mode;
        std::optional<gid_t> group;  // chown'd to, when given
        bool list = false;           // an access list with these:
        std::optional<uid_t> listUser = std::nullopt;
        std::optional<gid_t> listGroup = std::nullopt;
        uint16_t mask = 7;
        bool trusted = false;
    } cases[] = {
        {"the user's own", Where::Settings, 0700, std::nullopt, false, {}, {}, 7, true},
        {"private group, umask 002", Where::Settings, 0775, groups.alone, false, {}, {}, 7, true},
        {"another account's primary group", Where::Settings, 0775, groups.primaryOfOther},
        {"a group listing another account", Where::Settings, 0775, groups.listingOther},
        {"another account's group on the way", Where::OnTheWay, 0775, groups.primaryOfOther},
        {"private group on the way", Where::OnTheWay, 0775, groups.alone, false, {}, {}, 7, true},
        {"others write", Where::Settings, 0757, std::nullopt},
        {"list names another user", Where::Settings, 0755, std::nullopt, true, groups.otherUser},
        {"list's mask takes the write away", Where::Settings, 0755, std::nullopt, true, groups.otherUser, {}, 5, true},
        {"list names a shared group", Where::Settings, 0755, std::nullopt, true, {}, groups.primaryOfOther},
        {"list names a private group", Where::Settings, 0755, std::nullopt, true, {}, groups.alone, 7, true},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string outer = temp.MakeFolder("outer"), settings = temp.MakeFolder("outer/settings");
        const std::string folder = c.where == Where::Settings ? settings : outer;
        bool wantsGroup = c.mode & S_IWGRP && c.mode != 0757;
        if ((wantsGroup && !c.group) || (c.list && !c.listUser && !c.listGroup)) continue;  // no such account here
        if (c.group && chown(folder.c_str(), static_cast<uid_t>(-1), *c.group) != 0) continue;  // not ours to give
        ASSERT_EQ(0, chmod(folder.c_str(), c.mode));
        if (c.list && !SetAccessList(folder, c.listUser, c.listGroup, c.mask)) {
            ASSERT_TRUE(errno == EOPNOTSUPP || errno == EPERM) << std::strerror(errno);
            continue;  // no access lists on this file system
        }
        std::string file, untrusted;
        const bool trusted = platform::FindTrustedFile(settings + "/glimmerdeck.cfg", file, untrusted);
        EXPECT_EQ(c.trusted, trusted);
        EXPECT_EQ(c.trusted ? "" : folder, untrusted);
        if (trusted) {
            EXPECT_EQ(settings + "/glimmerdeck.cfg", file);
        }
        ++checked;
    }
    if (checked < 4) GTEST_SKIP() << "only " << checked << " cases had the accounts or rights they need";
}

}  // namespace
