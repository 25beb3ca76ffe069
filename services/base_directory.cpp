/*
 * Turns a base directory into a path string, and maps the directories to and from their service
 * names and scope variables through one table. resolve_base_directory is the way in: it answers
 * home, temp and resource itself and passes the rest to the macOS or the Linux rules by target_os.
 * The App directories are the plain ones with the identifier added, apart from the log folder.
 * Nothing here creates a folder or checks that one exists; the paths come from the environment
 * object passed in, and the Linux user directories may also come from the desktop's
 * user-dirs.dirs.
 */
#include "services/base_directory.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "base/executable_path.h"
#include "base/regular_file.h"

namespace tallyhop::services {
namespace {

// A few hundred bytes as the desktop writes it; far more is not a list of folders.
constexpr std::size_t largest_user_dirs_file = 64 * 1024;

struct DirectoryNames {
    BaseDirectory directory;
    std::string_view name;
    std::string_view variable;
};

// The size must equal the number of rows. More rows do not compile, but a missing one leaves an
// empty row that reads as audio, the first enumerator, so an empty name or variable would then
// match it. A new enumerator needs a row here, or its name comes back empty.
constexpr std::array<DirectoryNames, 23> directory_names{{
    {BaseDirectory::audio, "Audio", "$AUDIO"},
    {BaseDirectory::cache, "Cache", "$CACHE"},
    {BaseDirectory::config, "Config", "$CONFIG"},
    {BaseDirectory::data, "Data", "$DATA"},
    {BaseDirectory::local_data, "LocalData", "$LOCALDATA"},
    {BaseDirectory::document, "Document", "$DOCUMENT"},
    {BaseDirectory::download, "Download", "$DOWNLOAD"},
    {BaseDirectory::picture, "Picture", "$PICTURE"},
    {BaseDirectory::public_share, "Public", "$PUBLIC"},
    {BaseDirectory::video, "Video", "$VIDEO"},
    {BaseDirectory::resource, "Resource", "$RESOURCE"},
    {BaseDirectory::temp, "Temp", "$TEMP"},
    {BaseDirectory::app_config, "AppConfig", "$APPCONFIG"},
    {BaseDirectory::app_data, "AppData", "$APPDATA"},
    {BaseDirectory::app_local_data, "AppLocalData", "$APPLOCALDATA"},
    {BaseDirectory::app_cache, "AppCache", "$APPCACHE"},
    {BaseDirectory::app_log, "AppLog", "$APPLOG"},
    {BaseDirectory::desktop, "Desktop", "$DESKTOP"},
    {BaseDirectory::executable, "Executable", "$EXE"},
    {BaseDirectory::font, "Font", "$FONT"},
    {BaseDirectory::home, "Home", "$HOME"},
    {BaseDirectory::runtime, "Runtime", "$RUNTIME"},
    {BaseDirectory::template_dir, "Template", "$TEMPLATE"},
}};

using Env = DirectoryEnvironment;

// An unset, an empty and a relative value all count as no value, so callers move on to their
// fallback or error. env.getenv may itself be empty, and then nothing is set.
std::optional<std::string> absolute_env(const Env& env, std::string_view name) {
    auto value = env.getenv ? env.getenv(name) : std::nullopt;
    if (value && !value->empty() && value->front() == '/') {
        return value;
    }
    return std::nullopt;
}

Result<std::string> home(const Env& env) {
    if (auto value = absolute_env(env, "HOME")) {
        return *value;
    }
    return make_error("could not determine the home directory");
}

Result<std::string> under_home(const Env& env, std::string_view relative) {
    auto base = home(env);
    if (!base) {
        return base;
    }
    return *base + "/" + std::string(relative);
}

Result<std::string> unknown(BaseDirectory directory) {
    return make_error("the " + std::string(base_directory_name(directory)) +
                      " directory is not defined on this system");
}

// Passes an error through unchanged, so calls can be nested without a check between them.
Result<std::string> with_identifier(Result<std::string> base, const Env& env) {
    if (!base) {
        return base;
    }
    return *base + "/" + env.identifier;
}

// The executable's folder, or on macOS a sibling of that folder: /A.app/Contents/MacOS/x gives
// /A.app/Contents/Resources.
Result<std::string> resource_directory(const Env& env) {
    if (env.executable_path.empty()) {
        return make_error("could not determine the executable's path");
    }
    auto folder = std::filesystem::path(env.executable_path).parent_path();
    // A bundle keeps its resources beside its MacOS folder: Contents/Resources.
    if (env.target_os == build::TargetOs::macos) {
        folder = folder.parent_path() / "Resources";
    }
    return folder.string();
}

Result<std::string> macos_directory(BaseDirectory directory, const Env& env) {
    using D = BaseDirectory;
    switch (directory) {
        case D::audio:
            return under_home(env, "Music");
        case D::cache:
            return under_home(env, "Library/Caches");
        // The configuration and both data directories share one folder here, so their App variants
        // are the same path too.
        case D::config:
        case D::data:
        case D::local_data:
            return under_home(env, "Library/Application Support");
        case D::document:
            return under_home(env, "Documents");
        case D::download:
            return under_home(env, "Downloads");
        case D::picture:
            return under_home(env, "Pictures");
        case D::public_share:
            return under_home(env, "Public");
        case D::video:
            return under_home(env, "Movies");
        case D::desktop:
            return under_home(env, "Desktop");
        case D::font:
            return under_home(env, "Library/Fonts");
        case D::app_log:
            return with_identifier(under_home(env, "Library/Logs"), env);
        // Executable, runtime and template have no macOS folder and end here. Home, temp, resource
        // and the other App directories are settled in resolve_base_directory before this switch.
        default:
            return unknown(directory);
    }
}

// XDG base directories, and the user directories from user-dirs.dirs ("$HOME/Music").
Result<std::string> xdg_base(const Env& env, std::string_view variable, std::string_view fallback) {
    // A usable variable is enough by itself; the home directory is needed only for the fallback,
    // so XDG_CACHE_HOME=/c works even with HOME unset.
    if (auto value = absolute_env(env, variable)) {
        return *value;
    }
    return under_home(env, fallback);
}

// Looks for the key as an environment variable, then for its line in user-dirs.dirs. Nothing comes
// back when the home directory is unknown, the file cannot be read, the key has no usable line, or
// the folder is disabled.
std::optional<std::string> xdg_user_dir(const Env& env, std::string_view key) {
    if (auto value = absolute_env(env, key)) {
        return value;
    }
    auto config = xdg_base(env, "XDG_CONFIG_HOME", ".config");
    auto base = home(env);
    if (!config || !base) {
        return std::nullopt;
    }
    // The desktop's file, which may be a link into the user's dotfiles; never a FIFO to wait on.
    auto text =
        read_regular_file(*config + "/user-dirs.dirs", largest_user_dirs_file, FileLinks::follow);
    if (!text) {
        return std::nullopt;
    }
    std::istringstream file(*text);
    std::string line;
    const std::string prefix = std::string(key) + "=\"";
    while (std::getline(file, line)) {
        // The prefix ends with the opening quote, so on a line that is only the prefix that same
        // quote would pass as the closing one; the length test rules this out. Text after the
        // closing quote makes the line not count.
        if (!line.starts_with(prefix) || line.size() < prefix.size() + 1 || line.back() != '"') {
            continue;
        }
        // For example, XDG_MUSIC_DIR="$HOME/Music" is 27 characters and the prefix 15, so 11 are
        // kept; the first five, $HOME, then give way to the home path, making /home/u/Music.
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.starts_with("$HOME")) {
            value = *base + value.substr(5);
        }
        // A user directory set to the home directory itself means "disabled".
        if (value.front() != '/' || value == *base || value == *base + "/") {
            // This returns instead of continuing: the first well-formed line for the key decides,
            // and a later one cannot bring the folder back.
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

Result<std::string> user_dir(BaseDirectory directory, const Env& env, std::string_view key) {
    if (auto value = xdg_user_dir(env, key)) {
        return *value;
    }
    // The desktop alone falls back to a fixed folder under home; the other user directories give
    // an error.
    if (directory == BaseDirectory::desktop) {
        return under_home(env, "Desktop");
    }
    return unknown(directory);
}

Result<std::string> linux_directory(BaseDirectory directory, const Env& env) {
    using D = BaseDirectory;
    switch (directory) {
        case D::audio:
            return user_dir(directory, env, "XDG_MUSIC_DIR");
        case D::cache:
            return xdg_base(env, "XDG_CACHE_HOME", ".cache");
        case D::config:
            return xdg_base(env, "XDG_CONFIG_HOME", ".config");
        case D::data:
        case D::local_data:
            return xdg_base(env, "XDG_DATA_HOME", ".local/share");
        case D::document:
            return user_dir(directory, env, "XDG_DOCUMENTS_DIR");
        case D::download:
            return user_dir(directory, env, "XDG_DOWNLOAD_DIR");
        case D::picture:
            return user_dir(directory, env, "XDG_PICTURES_DIR");
        case D::public_share:
            return user_dir(directory, env, "XDG_PUBLICSHARE_DIR");
        case D::video:
            return user_dir(directory, env, "XDG_VIDEOS_DIR");
        case D::template_dir:
            return user_dir(directory, env, "XDG_TEMPLATES_DIR");
        case D::desktop:
            return user_dir(directory, env, "XDG_DESKTOP_DIR");
        case D::executable:
            return xdg_base(env, "XDG_BIN_HOME", ".local/bin");
        case D::font: {
            auto data = xdg_base(env, "XDG_DATA_HOME", ".local/share");
            return data ? Result<std::string>(*data + "/fonts") : data;
        }
        case D::runtime:
            if (auto value = absolute_env(env, "XDG_RUNTIME_DIR")) {
                return *value;
            }
            return unknown(directory);
        // The identifier sits in the middle, as in /home/u/.local/share/app.id/logs, while macOS
        // puts it last, under Library/Logs. That is why each system's rules build this App
        // directory themselves.
        case D::app_log: {
            auto data = with_identifier(xdg_base(env, "XDG_DATA_HOME", ".local/share"), env);
            return data ? Result<std::string>(*data + "/logs") : data;
        }
        default:
            return unknown(directory);
    }
}

Result<std::string> platform_directory(BaseDirectory directory, const Env& env) {
    return env.target_os == build::TargetOs::macos ? macos_directory(directory, env)
                                                   : linux_directory(directory, env);
}

}  // namespace

std::string_view base_directory_name(BaseDirectory directory) {
    for (const auto& entry : directory_names) {
        if (entry.directory == directory) {
            return entry.name;
        }
    }
    return {};
}

std::optional<BaseDirectory> base_directory_from_name(std::string_view name) {
    for (const auto& entry : directory_names) {
        if (entry.name == name) {
            return entry.directory;
        }
    }
    return std::nullopt;
}

std::optional<BaseDirectory> base_directory_from_variable(std::string_view variable) {
    for (const auto& entry : directory_names) {
        if (entry.variable == variable) {
            return entry.directory;
        }
    }
    return std::nullopt;
}

DirectoryEnvironment DirectoryEnvironment::from_process(std::string identifier) {
    DirectoryEnvironment env;
    // The name need not end in a zero byte, so it is copied to a string for std::getenv; the value
    // is copied too, since a later change to the environment may invalidate the pointer.
    env.getenv = [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    env.identifier = std::move(identifier);
    // A failure here is kept quiet: the path stays empty and only the resource directory reports
    // it.
    if (auto path = tallyhop::executable_path()) {
        env.executable_path = *path;
    }
    return env;
}

Result<std::string> resolve_base_directory(BaseDirectory directory, const Env& env) {
    using D = BaseDirectory;
    switch (directory) {
        case D::home:
            return home(env);
        case D::temp:
            if (auto value = absolute_env(env, "TMPDIR")) {
                return *value;
            }
            return std::string("/tmp");
        case D::resource:
            return resource_directory(env);
        case D::app_config:
            // With XDG_CONFIG_HOME=/c and the identifier app.id, Linux gives /c/app.id.
            return with_identifier(platform_directory(D::config, env), env);
        case D::app_data:
            return with_identifier(platform_directory(D::data, env), env);
        case D::app_local_data:
            return with_identifier(platform_directory(D::local_data, env), env);
        case D::app_cache:
            return with_identifier(platform_directory(D::cache, env), env);
        default:
            return platform_directory(directory, env);
    }
}

}  // namespace tallyhop::services
