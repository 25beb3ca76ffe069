// The well-known base directories: the path service's "resolve_directory" and the opener's path
// scope variables ("$APPDATA/...") name the same table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/build_settings.h"

namespace tallyhop::services {

enum class BaseDirectory {
    audio,
    cache,
    config,
    data,
    local_data,
    document,
    download,
    picture,
    public_share,
    video,
    resource,
    temp,
    app_config,
    app_data,
    app_local_data,
    app_cache,
    app_log,
    desktop,
    executable,
    font,
    home,
    runtime,
    template_dir,
};

// The name the path service takes ("AppData"), and the scope variable ("$APPDATA").
std::string_view base_directory_name(BaseDirectory directory);
std::optional<BaseDirectory> base_directory_from_name(std::string_view name);
std::optional<BaseDirectory> base_directory_from_variable(std::string_view variable);

// What the directories are computed from; the process's own by default, a fixed one in tests.
// The system's conventions follow `target_os`: the Library folders on macOS, the XDG base and
// user directories on Linux.
struct DirectoryEnvironment {
    std::function<std::optional<std::string>(std::string_view name)> getenv;
    std::string identifier;       // the bundle identifier, for the App* directories
    std::string executable_path;  // for the resource directory
    build::TargetOs target_os = build::target_os;

    static DirectoryEnvironment from_process(std::string identifier);
};

// The directory's absolute path; an error when the system defines none for it.
Result<std::string> resolve_base_directory(BaseDirectory directory,
                                           const DirectoryEnvironment& environment);

}  // namespace tallyhop::services
