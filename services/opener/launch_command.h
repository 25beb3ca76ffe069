// How this system's launchers are called: the one decision for every target the shell hands over.
// macOS's `open` takes "--" before the target; xdg-open takes the target alone (it rejects "--")
// and reads it as an address when it begins with a scheme, so there a target that looks like an
// option, and a relative path, go as "./PATH". A named application is `open -a NAME -- TARGET`
// on macOS and `gtk-launch DESKTOP_FILE_ID TARGET` on Linux.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/build_settings.h"

namespace tallyhop::services::opener {

// The programs that open targets: with the default handler, and with a named application.
struct LaunchPrograms {
    std::string default_handler;
    std::string named_application;
};

// What a target is: an address (a URL as text) or a file path. A relative path "mailto:x" names
// a file of that name, which xdg-open would take for an address.
enum class TargetKind { address, path };

// The build's programs (`open` for both on macOS; xdg-open and gtk-launch on Linux).
LaunchPrograms build_launch_programs();

// The command line (program first) that opens `target` with its default handler.
std::vector<std::string> default_handler_command(const LaunchPrograms& programs,
                                                 std::string_view target,
                                                 TargetKind kind = TargetKind::address,
                                                 build::TargetOs os = build::target_os);

// The command line that opens `target` with the application named `application`: on macOS the
// name `open -a` accepts, on Linux a desktop file id ("firefox-esr" or "firefox-esr.desktop").
// An error for a name that could be read as an option or a path.
Result<std::vector<std::string>> named_application_command(const LaunchPrograms& programs,
                                                           std::string_view application,
                                                           std::string_view target,
                                                           TargetKind kind = TargetKind::address,
                                                           build::TargetOs os = build::target_os);

// `"program" "arg" ...`, each JSON-quoted, as the launcher's errors show a command line.
std::string render_command_line(const std::vector<std::string>& command);

// Whether a failed launch is told on standard error: on Linux, where the default handler can be
// missing; macOS has one launcher and nothing to tell but what the start returns.
bool reports_failed_launches(build::TargetOs os = build::target_os);

// The start of the line that tells a failed launch: "tallyhop: could not open ADDRESS: ", the
// address cut and escaped as in every diagnostic line.
std::string launch_failure_prefix(std::string_view target);

// The desktop file id for a "with" name on Linux: the name with ".desktop" added when missing.
// An error for an empty name, one with "/" or a control character, or one beginning with "-".
Result<std::string> desktop_file_id(std::string_view application);

// The applications folder that holds the desktop file `id`: applications/ under $XDG_DATA_HOME
// (default
// ~/.local/share), then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), where a
// "-" of the id may also stand for a subfolder ("kde-app.desktop" in applications/kde/).
using Getenv = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> find_desktop_file(std::string_view id, const Getenv& getenv);

}  // namespace tallyhop::services::opener
