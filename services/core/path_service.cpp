#include "services/core/path_service.h"

#include <embedded/services_scripts.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "ipc/arguments.h"
#include "services/page_script.h"

namespace tallyhop::services {
namespace {

using ipc::optional_string;
using ipc::required;
using ipc::required_string;

std::string join_paths(const std::vector<std::string>& paths) {
    std::string joined;
    for (const auto& path : paths) {
        if (path.empty()) {
            continue;
        }
        // Parts are simply appended, even absolute ones: "a" and "/b" make "a//b", which
        // normalizing collapses to "a/b". With no non-empty part the result is ".".
        if (!joined.empty() && joined.back() != '/') {
            joined += '/';
        }
        joined += path;
    }
    return normalize_path(joined);
}

std::string resolve_paths(const std::vector<std::string>& paths) {
    std::error_code error;
    // The error_code overload returns an empty path on failure instead of throwing; relative parts
    // then resolve from the root.
    std::string resolved = std::filesystem::current_path(error).string();
    for (const auto& path : paths) {
        if (path.empty()) {
            continue;
        }
        // An absolute part discards everything before it, so "a", "/b", "c" resolves to "/b/c",
        // unlike in join_paths.
        resolved = path.front() == '/' ? path : resolved + "/" + path;
    }
    return normalize_path(resolved);
}

std::string_view file_name(std::string_view path) {
    // Trailing separators do not count, so "a/b/" names "b". The size check stops the loop from
    // emptying a path made only of separators.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string dirname(std::string_view path) {
    std::string normalized = normalize_path(path);
    // Normalizing first means no trailing separator is left to mislead the search: "/a/b/" becomes
    // "/a/b" and yields "/a".
    auto slash = normalized.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A separator at index 0 is the root itself and must be kept: "/a" gives "/", where substr
    // would give an empty string.
    return slash == 0 ? "/" : normalized.substr(0, slash);
}

// The extension without its dot; "" for none, and for names such as ".profile".
std::string extname(std::string_view path) {
    auto name = file_name(path);
    auto dot = name.rfind('.');
    // ".." needs its own test because its last dot is at index 1, not 0. Only the last dot counts,
    // so "a.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0 || name == "..") {
        return {};
    }
    return std::string(name.substr(dot + 1));
}

std::string basename(std::string_view path, const std::optional<std::string>& ext) {
    std::string name(file_name(path));
    if (name == "/") {
        return {};
    }
    if (ext && !ext->empty()) {
        // The extension may come with or without its dot: both "txt" and ".txt" strip "a.txt" to
        // "a".
        const std::string suffix = ext->front() == '.' ? *ext : "." + *ext;
        // The name must be longer than the suffix, so ".txt" is kept whole rather than reduced to
        // nothing.
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            name.resize(name.size() - suffix.size());
        }
    }
    return name;
}

}  // namespace

std::string normalize_path(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // `<=` lets the last component be handled even when it is empty; `start` then becomes size + 1
    // and ends the loop. The parts are views into `path`, so nothing is copied until the result is
    // built.
    while (start <= path.size()) {
        auto end = std::min(path.find('/', start), path.size());
        auto part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." that was kept must not be removed by the next one, or "../../a" would shrink
            // to "a". At the root it is dropped: "/a/../../b" gives "/b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normalized = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        normalized += (i > 0 ? "/" : "") + std::string(parts[i]);
    }
    // A relative path whose components cancel out, such as "a/..", becomes "." rather than an
    // empty string.
    return normalized.empty() ? "." : normalized;
}

PathService::PathService(TaskRunner& tasks, DirectoryEnvironment environment)
    : CommandService(tasks), m_environment(std::move(environment)) {
    add_command("resolve_directory",
                [this](const ipc::Invocation& inv) { return resolve_directory(inv); });
    add_command("resolve", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto paths = TRY(required<std::vector<std::string>>(inv, "paths"));
        return nlohmann::json(resolve_paths(paths));
    });
    add_command("join", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto paths = TRY(required<std::vector<std::string>>(inv, "paths"));
        return nlohmann::json(join_paths(paths));
    });
    add_command("normalize", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto path = TRY(required_string(inv, "path"));
        return nlohmann::json(normalize_path(path));
    });
    add_command("dirname", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto path = TRY(required_string(inv, "path"));
        return nlohmann::json(dirname(path));
    });
    add_command("extname", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto path = TRY(required_string(inv, "path"));
        return nlohmann::json(extname(path));
    });
    add_command("basename", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto path = TRY(required_string(inv, "path"));
        auto ext = TRY(optional_string(inv, "ext"));
        return nlohmann::json(basename(path, ext));
    });
    add_command("is_absolute", [](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto path = TRY(required_string(inv, "path"));
        return nlohmann::json(path.starts_with('/'));
    });
}

std::string PathService::page_script() const {
    return fill_page_script(embedded::path_service_js,
                            {{"__PATH_SEP__", "/"}, {"__PATH_DELIMITER__", ":"}});
}

Result<nlohmann::json> PathService::resolve_directory(const ipc::Invocation& invocation) const {
    auto name = TRY(required_string(invocation, "directory"));
    auto path = TRY(optional_string(invocation, "path"));
    auto directory = base_directory_from_name(name);
    if (!directory) {
        return make_error(ipc::invalid_args_message("directory", invocation.command,
                                                    "unknown base directory `" + name + "`"));
    }
    auto resolved = TRY(resolve_base_directory(*directory, m_environment));
    if (path && !path->empty()) {
        return nlohmann::json(normalize_path(resolved + "/" + *path));
    }
    return nlohmann::json(resolved);
}

}  // namespace tallyhop::services
