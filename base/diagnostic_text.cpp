#include "base/diagnostic_text.h"

#include <algorithm>
#include <vector>

namespace tallyhop {
namespace {

constexpr std::string_view ellipsis = "...";

// How `byte` is written in a diagnostic line.
std::string escaped(unsigned char byte) {
    switch (byte) {
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string(1, static_cast<char>(byte));
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

}  // namespace

std::string diagnostic_text(std::string_view text, std::size_t max_bytes) {
    // Escaped up to one piece past the limit; where each piece ends, so that a cut never splits
    // an escape.
    std::string out;
    std::vector<std::size_t> piece_ends;
    std::size_t at = 0;
    for (; at < text.size() && out.size() <= max_bytes; ++at) {
        out += escaped(static_cast<unsigned char>(text[at]));
        piece_ends.push_back(out.size());
    }
    if (at == text.size() && out.size() <= max_bytes) {
        return out;
    }
    // Cut: the pieces that leave room for the ellipsis, then the ellipsis (itself cut when the
    // limit is that short).
    const std::size_t room = max_bytes - std::min(max_bytes, ellipsis.size());
    std::size_t keep = 0;
    for (std::size_t end : piece_ends) {
        if (end > room) {
            break;
        }
        keep = end;
    }
    out.resize(keep);
    out += ellipsis.substr(0, max_bytes - keep);
    return out;
}

}  // namespace tallyhop
