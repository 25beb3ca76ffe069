#include "base/private_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tallyhop {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms group_and_other = fs::perms::group_all | fs::perms::others_all;

Error folder_error(const std::string& path, const std::string& reason) {
    return make_error("cannot make the folder " + path + " private: " + reason);
}

// Creates each missing folder on the way to `path` with mode 0700.
Result<void> create_missing(const std::string& path) {
    fs::path prefix;
    for (const auto& component : fs::path(path)) {
        prefix /= component;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return folder_error(path, prefix.string() + ": " + std::strerror(errno));
        }
    }
    return {};
}

// Removes group and other bits inside `path`; entries that cannot be read or changed are skipped.
// Links are never followed: a symbolic link is left as it is (the iterator does not enter linked
// folders), and a file with more than one hard link is left alone, as its other names may be
// anywhere and its bits are not this folder's to change.
void tighten_contents(const fs::path& path) {
    std::error_code error;
    fs::recursive_directory_iterator entries(path, fs::directory_options::skip_permission_denied,
                                             error);
    for (const fs::recursive_directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        const auto status = entries->symlink_status(error);
        if (error || fs::is_symlink(status) ||
            (status.permissions() & group_and_other) == fs::perms::none) {
            error.clear();
            continue;
        }
        if (!fs::is_directory(status) && entries->hard_link_count(error) != 1) {
            error.clear();
            continue;
        }
        fs::permissions(entries->path(), group_and_other,
                        fs::perm_options::remove | fs::perm_options::nofollow, error);
        error.clear();
    }
}

// Sets the folder itself to 0700 through a descriptor opened without following a link, so that a
// link put in its place after the check is refused too.
Result<void> restrict_folder(const std::string& path) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return folder_error(path, std::strerror(errno));
    }
    const int changed = ::fchmod(folder, 0700);
    const int change_error = errno;
    ::close(folder);
    if (changed != 0) {
        return folder_error(path, std::strerror(change_error));
    }
    return {};
}

}  // namespace

Result<void> make_private_directory(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return folder_error(path, "not an absolute path");
    }
    if (auto created = create_missing(path); !created) {
        return created;
    }
    // A symbolic link in the folder's place is never followed: its target may be any folder of
    // the user's (a link planted by another program would otherwise have the shell take the
    // target's group and other bits away), and whether the user made it cannot be told.
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) {
        const auto target = fs::read_symlink(path, error);
        return folder_error(path, "it is a symbolic link" +
                                      (error ? std::string() : " to " + target.string()) +
                                      ", which Tallyhop does not follow; put the folder itself "
                                      "in its place, or remove the link");
    }
    if (!fs::is_directory(status)) {
        return folder_error(path, "not a folder");
    }
    if (auto restricted = restrict_folder(path); !restricted) {
        return restricted;
    }
    tighten_contents(path);
    return {};
}

}  // namespace tallyhop
