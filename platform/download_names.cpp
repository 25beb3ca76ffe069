#include "platform/download_names.h"

#include "base/text.h"

namespace tallyhop::platform {
namespace {

// An extension longer than this is no extension a file manager knows: it is cut like the rest.
constexpr std::size_t longest_kept_extension = 32;

struct NameParts {
    std::string_view stem;
    std::string_view extension;  // with its dot; empty when there is none
};

// The extension is what follows the last dot, unless the dot starts the name.
NameParts split_name(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

// stem + middle + extension within max_bytes, the stem giving way first.
std::string assemble(NameParts parts, std::string_view middle, std::size_t max_bytes) {
    if (parts.extension.size() > longest_kept_extension ||
        parts.extension.size() + middle.size() >= max_bytes) {
        const std::string whole = std::string(parts.stem) + std::string(parts.extension);
        const std::size_t room = max_bytes > middle.size() ? max_bytes - middle.size() : 0;
        return std::string(utf8_prefix(whole, room)) + std::string(middle);
    }
    const std::size_t room = max_bytes - parts.extension.size() - middle.size();
    std::string name(utf8_prefix(parts.stem, room));
    name += middle;
    name += parts.extension;
    return name;
}

}  // namespace

std::string safe_file_name(std::string_view suggested, std::size_t max_bytes) {
    const std::size_t slash = suggested.find_last_of("/\\");
    std::string_view last =
        slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
    std::string name;
    for (char c : last) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            name += c;
        }
    }
    if (name.empty() || name == "." || name == "..") {
        return "download";
    }
    return fit_file_name(name, max_bytes);
}

std::string fit_file_name(std::string_view name, std::size_t max_bytes) {
    if (name.size() <= max_bytes) {
        return std::string(name);
    }
    return assemble(split_name(name), {}, max_bytes);
}

std::string numbered_name(std::string_view name, int n, std::size_t max_bytes) {
    if (n == 0) {
        return fit_file_name(name, max_bytes);
    }
    return assemble(split_name(name), " (" + std::to_string(n) + ")", max_bytes);
}

std::string free_name(std::string_view name, const std::unordered_set<std::string>& taken,
                      std::size_t max_bytes) {
    // Among taken.size() + 1 candidates at least one is free.
    for (int n = 0;; ++n) {
        std::string candidate = numbered_name(name, n, max_bytes);
        if (!taken.contains(candidate)) {
            return candidate;
        }
    }
}

std::string partial_file_pattern(std::string_view name, std::size_t max_bytes) {
    constexpr std::string_view tail = ".XXXXXX.part";
    const std::size_t room = max_bytes - tail.size() - 1;
    return "." + fit_file_name(name, room) + std::string(tail);
}

}  // namespace tallyhop::platform
