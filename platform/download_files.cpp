#include "platform/download_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unordered_set>

#include "platform/download_names.h"

namespace tallyhop::platform {
namespace {

// A name taken between the listing and the link is found by listing again, a few times.
constexpr int most_listings = 8;

Error system_error(const std::string& what, int code) {
    return make_error(what + ": " + std::strerror(code));
}

std::unordered_set<std::string> names_in(const std::filesystem::path& folder) {
    std::unordered_set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace

Result<std::filesystem::path> reserve_partial_path(const std::filesystem::path& folder,
                                                   const std::string& name) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return make_error("cannot create " + folder.string() + ": " + error.message());
    }
    // mkstemp makes the random part unique; the file it creates only holds the name until the
    // writer creates its own.
    // Room for the dot, ".part." and the six random characters.
    const std::string fitted = fit_file_name(name, longest_file_name - 13);
    std::string pattern = (folder / ("." + fitted + ".part.XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return system_error("cannot create a file in " + folder.string(), errno);
    }
    ::close(fd);
    ::unlink(pattern.c_str());
    return std::filesystem::path(pattern);
}

Result<std::filesystem::path> publish_download(const std::filesystem::path& partial,
                                               const std::filesystem::path& folder,
                                               const std::string& name) {
    // The first free numbered name comes from one listing of the folder, not from trying names
    // one by one: a folder with thousands of "name (n)" files costs one listing.
    for (int listing = 0; listing < most_listings; ++listing) {
        const std::filesystem::path candidate = folder / free_name(name, names_in(folder));
        // link() fails instead of replacing a file that appeared meanwhile.
        if (::link(partial.c_str(), candidate.c_str()) == 0) {
            ::unlink(partial.c_str());
            return candidate;
        }
        if (errno == EEXIST) {
            continue;
        }
        // A file system without hard links gets a checked rename.
        std::error_code exists_error;
        if (!std::filesystem::exists(candidate, exists_error) && !exists_error &&
            std::rename(partial.c_str(), candidate.c_str()) == 0) {
            return candidate;
        }
    }
    return make_error("no free name for " + name + " in " + folder.string());
}

}  // namespace tallyhop::platform
