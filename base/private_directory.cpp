#include "base/private_directory.h"

#include <sys/stat.h>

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
        fs::permissions(entries->path(), group_and_other, fs::perm_options::remove, error);
        error.clear();
    }
}

}  // namespace

Result<void> make_private_directory(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return folder_error(path, "not an absolute path");
    }
    if (auto created = create_missing(path); !created) {
        return created;
    }
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        return folder_error(path, "not a folder");
    }
    if (::chmod(path.c_str(), 0700) != 0) {
        return folder_error(path, std::strerror(errno));
    }
    tighten_contents(path);
    return {};
}

}  // namespace tallyhop
