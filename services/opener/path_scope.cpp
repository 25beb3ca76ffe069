#include "services/opener/path_scope.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tallyhop::services::opener {
namespace {

namespace fs = std::filesystem;

// Drops empty and "." parts but keeps "..": "/a//./b/" gives "a" and "b". The leading slash is
// lost, so callers remember it separately.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        auto part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// Joins the first `count` parts. With a count of 0 the result is "/" for an absolute path and
// empty for a relative one.
std::string join(bool absolute, const std::vector<std::string>& parts, std::size_t count) {
    std::string joined = absolute ? "/" : "";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += parts[i];
    }
    return joined;
}

// The existing leading part in canonical form followed by the remaining components, or nothing
// when no leading part exists.
std::optional<std::string> with_canonical_prefix(std::string_view path) {
    const bool absolute = path.starts_with('/');
    const auto parts = components(path);
    for (std::size_t count = parts.size() + 1; count-- > 0;) {
        // An empty relative prefix names nothing to look up.
        if (count == 0 && !absolute) {
            break;
        }
        const std::string prefix = join(absolute, parts, count);
        std::error_code error;
        if (!fs::exists(prefix, error)) {
            continue;
        }
        auto canonical = fs::canonical(prefix, error);
        if (error) {
            return std::nullopt;
        }
        std::string result = canonical.string();
        for (std::size_t i = count; i < parts.size(); ++i) {
            // The canonical prefix may be "/" itself, which already ends in a slash.
            if (result.back() != '/') {
                result += '/';
            }
            result += parts[i];
        }
        return result;
    }
    return std::nullopt;
}

bool has_letter(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact: "ReadMe" becomes
// "rEADmE".
std::string swap_case(std::string_view name) {
    std::string swapped(name);
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return swapped;
}

}  // namespace

std::string rejoin_components(std::string_view path) {
    const auto parts = components(path);
    return join(path.starts_with('/'), parts, parts.size());
}

// Nothing is returned only when the variable is known but its folder cannot be resolved. A first
// component that is no known variable leaves the path as written.
std::optional<std::string> expand_directory_variable(std::string_view path,
                                                     const DirectoryEnvironment& environment) {
    const auto end = path.find('/');
    const auto first = path.substr(0, end);
    const auto directory = base_directory_from_variable(first);
    if (!directory) {
        return std::string(path);
    }
    auto base = resolve_base_directory(*directory, environment);
    if (!base) {
        return std::nullopt;
    }
    // The rest keeps its leading slash, so a base of "/home/me" and "$VARIABLE/docs" give
    // "/home/me/docs".
    return end == std::string_view::npos ? *base : *base + std::string(path.substr(end));
}

Result<std::vector<PathPattern>> scope_path_patterns(std::string_view path) {
    std::vector<PathPattern> patterns;
    auto written = TRY(PathPattern::compile(rejoin_components(path)));
    patterns.push_back(std::move(written));
    if (auto canonical = with_canonical_prefix(path)) {
        auto resolved = TRY(PathPattern::compile(rejoin_components(*canonical)));
        patterns.push_back(std::move(resolved));
    }
    return patterns;
}

std::optional<std::string> resolve_requested_path(std::string_view requested) {
    fs::path path{std::string(requested)};
    std::error_code error;
    // Reading the link itself also covers one whose target does not exist, where canonical would
    // fail.
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        auto target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        // A relative target is relative to the link's folder, not to the shell's.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error.clear();
    // A path that does not exist is only tidied: it stays relative if it was, and keeps its ".."
    // parts.
    if (fs::exists(path, error)) {
        auto canonical = fs::canonical(path, error);
        if (error) {
            return std::nullopt;
        }
        path = canonical;
    }
    return rejoin_components(path.string());
}

// Looks up the deepest existing name that has a letter again with its case swapped. For "/a/DOCS"
// that is "/a/docs": if it is missing or another item, case matters; if it is the same item, it
// does not.
bool names_are_case_sensitive(std::string_view path) {
    const bool absolute = path.starts_with('/');
    const auto parts = components(path);
    for (std::size_t count = parts.size(); count > 0; --count) {
        const std::string& name = parts[count - 1];
        struct stat found {};
        // lstat looks at the entry itself; following links would make a link "docs" to "DOCS" look
        // like the same item.
        if (!has_letter(name) || ::lstat(join(absolute, parts, count).c_str(), &found) != 0) {
            continue;
        }
        std::string swapped = join(absolute, parts, count - 1);
        if (!swapped.empty() && swapped.back() != '/') {
            swapped += '/';
        }
        swapped += swap_case(name);
        struct stat other {};
        if (::lstat(swapped.c_str(), &other) != 0) {
            return true;
        }
        return other.st_dev != found.st_dev || other.st_ino != found.st_ino;
    }
    // With nothing to probe, names count as case-sensitive, the stricter choice for allowed
    // entries.
    return true;
}

}  // namespace tallyhop::services::opener
