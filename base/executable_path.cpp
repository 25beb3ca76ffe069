/*
 * Finds the path of the running program, through the dynamic loader on macOS and through /proc
 * elsewhere.
 */
#include "base/executable_path.h"

#include <filesystem>
#include <system_error>

#if defined(__APPLE__)
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>
#endif

namespace tallyhop {

#if defined(__APPLE__)

std::optional<std::string> executable_path() {
    std::uint32_t size = 0;
    // With a size of 0 this call only writes the needed length into size; the second call then
    // fills the buffer.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
        return std::nullopt;
    }
    // The path the program was started by, possibly through a symbolic link.
    std::error_code error;
    auto resolved = std::filesystem::canonical(buffer.data(), error);
    // If the path cannot be resolved, the unresolved one is returned rather than nothing.
    return error ? std::optional<std::string>(buffer.data()) : resolved.string();
}

#else

std::optional<std::string> executable_path() {
    std::error_code error;
    // The kernel's link already names the real file, so there is no symbolic link left to resolve.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return exe.string();
}

#endif

}  // namespace tallyhop
