/*
 * Builds the argument lists that open a target through the system's launcher, and looks up desktop
 * files on disk. The commands are plain vectors with the program first; nothing here starts them.
 * Which shape a command takes follows the `os` argument, while build_launch_programs goes by the
 * build's own target. Outside macOS an application name passes through desktop_file_id before it
 * enters a command, and find_desktop_file expects an id in that finished form, suffix included. No
 * state is kept between calls, and the folder search reads its environment through the `getenv` it
 * is handed.
 */
#include "services/opener/launch_command.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/diagnostic_text.h"

namespace tallyhop::services::opener {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view desktop_suffix = ".desktop";

std::string configured_launcher() {
#ifdef TALLYHOP_TEST_BUILD
    // Test builds let the suite put another program in place of the system launcher.
    if (const char* replacement = std::getenv("TALLYHOP_TEST_LAUNCHER");
        replacement != nullptr && *replacement != '\0') {
        return replacement;
    }
#endif
    return build::launcher;
}

// xdg-open and gtk-launch read a leading "-" as an option and a leading scheme as an address;
// "./" keeps a relative path the path it names. A URL never begins with "-".
std::string as_operand(std::string_view target, TargetKind kind) {
    // A path "mailto:x" becomes "./mailto:x", "/tmp/a" stays as it is, and an empty path stays
    // empty instead of turning into "./", the current folder.
    const bool relative_path =
        kind == TargetKind::path && !target.empty() && !target.starts_with('/');
    if (relative_path || target.starts_with('-')) {
        return "./" + std::string(target);
    }
    return std::string(target);
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file.
bool is_file_at(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool is_folder_at(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// `rest` as a file under `folder`, each "-" of it either itself or a subfolder's end.
bool holds_desktop_file(const fs::path& folder, std::string_view rest) {
    if (is_file_at(folder / std::string(rest))) {
        return true;
    }
    // Tries each "-" in turn as a folder boundary. For "a-b-c.desktop" the order is a-b-c.desktop,
    // a/b-c.desktop, a/b/c.desktop, then a-b/c.desktop. The recursion ends because `rest` gets
    // shorter at each level.
    for (std::size_t dash = rest.find('-'); dash != std::string_view::npos;
         dash = rest.find('-', dash + 1)) {
        const fs::path sub = folder / std::string(rest.substr(0, dash));
        // A "-" at position 0 would give an empty folder name, and so `folder` itself again; dash
        // > 0 skips it.
        if (dash > 0 && is_folder_at(sub) && holds_desktop_file(sub, rest.substr(dash + 1))) {
            return true;
        }
    }
    return false;
}

// The data folders in the order the desktop searches them; relative entries are ignored, as the
// base directory standard asks.
std::vector<fs::path> data_folders(const Getenv& getenv) {
    std::vector<fs::path> folders;
    auto absolute = [](std::string_view text) { return text.starts_with('/'); };
    // A relative XDG_DATA_HOME counts as unset, so the HOME default is used then too.
    if (auto home_data = getenv("XDG_DATA_HOME"); home_data && absolute(*home_data)) {
        folders.emplace_back(*home_data);
    } else if (auto home = getenv("HOME"); home && absolute(*home)) {
        folders.emplace_back(fs::path(*home) / ".local" / "share");
    }
    auto system = getenv("XDG_DATA_DIRS");
    // An empty XDG_DATA_DIRS gets the default list as well. `list` is a view into `system`, which
    // therefore has to outlive the loop.
    std::string_view list =
        system && !system->empty() ? std::string_view(*system) : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        if (absolute(entry)) {
            folders.emplace_back(entry);
        }
        // Without a colon the entry was the last one and the list becomes empty, which ends the
        // loop. "/a::b:/c" yields /a and /c: the empty entry and "b" are not absolute.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return folders;
}

}  // namespace

LaunchPrograms build_launch_programs() {
    if (build::target_os == build::TargetOs::macos) {
        std::string launcher = configured_launcher();
        return {launcher, launcher};
    }
    return {configured_launcher(), build::application_launcher};
}

std::vector<std::string> default_handler_command(const LaunchPrograms& programs,
                                                 std::string_view target, TargetKind kind,
                                                 build::TargetOs os) {
    if (os == build::TargetOs::macos) {
        return {programs.default_handler, "--", std::string(target)};
    }
    // No "--" here, so as_operand alone keeps the target from being read as an option.
    return {programs.default_handler, as_operand(target, kind)};
}

Result<std::vector<std::string>> named_application_command(const LaunchPrograms& programs,
                                                           std::string_view application,
                                                           std::string_view target, TargetKind kind,
                                                           build::TargetOs os) {
    if (os == build::TargetOs::macos) {
        return std::vector<std::string>{programs.named_application, "-a", std::string(application),
                                        "--", std::string(target)};
    }
    // The id goes into the command without a "./" guard, so a name that desktop_file_id refuses
    // must end the call here.
    auto id = TRY(desktop_file_id(application));
    return std::vector<std::string>{programs.named_application, id, as_operand(target, kind)};
}

std::string render_command_line(const std::vector<std::string>& command) {
    std::string line;
    for (const auto& argument : command) {
        // Even an empty argument dumps as two quotes, so `line` is empty only before the first
        // argument and no later space gets lost.
        line += (line.empty() ? "" : " ") + nlohmann::json(argument).dump();
    }
    return line;
}

bool reports_failed_launches(build::TargetOs os) {
    return os != build::TargetOs::macos;
}

std::string launch_failure_prefix(std::string_view target) {
    return "tallyhop: could not open " + diagnostic_address(target) + ": ";
}

Result<std::string> desktop_file_id(std::string_view application) {
    auto invalid = [&](std::string_view why) {
        return make_error("not an application's desktop file id: \"" +
                          diagnostic_text(application, max_diagnostic_address_bytes) + "\" " +
                          std::string(why));
    };
    // A bare ".desktop" has no name before the suffix, so it is refused like an empty text.
    if (application.empty() || application == desktop_suffix) {
        return invalid("is empty");
    }
    if (application.starts_with('-')) {
        return invalid("begins with \"-\"");
    }
    for (char c : application) {
        if (c == '/') {
            return invalid("holds \"/\"");
        }
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there, below
        // 0x20, and names with accented letters would be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return invalid("holds a control character");
        }
    }
    std::string id(application);
    if (!id.ends_with(desktop_suffix)) {
        id += desktop_suffix;
    }
    return id;
}

std::optional<std::string> find_desktop_file(std::string_view id, const Getenv& getenv) {
    // The first folder with a match wins, so a file in the user's own data folder hides one of the
    // same id in the system folders. The result is the "applications" folder even when the file
    // lies in a subfolder of it.
    for (const fs::path& folder : data_folders(getenv)) {
        const fs::path applications = folder / "applications";
        if (holds_desktop_file(applications, id)) {
            return applications.string();
        }
    }
    return std::nullopt;
}

}  // namespace tallyhop::services::opener
