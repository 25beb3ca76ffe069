// The bounded reader of page JSON: limits checked while the value is built.
#include "ipc/page_json.h"

#include <optional>
#include <vector>

#include "ipc/json_escape.h"
#include "ipc/respond.h"

namespace tallyhop::ipc {

namespace {

using nlohmann::json;

// Walks the text as JSON tokens see it: which bytes are inside strings, and where escapes are.
// `on_escape(at)` is called at each backslash inside a string and returns how many bytes the
// escape spans; `on_structure(at)` at each byte outside strings and returns false to stop.
template <typename OnEscape, typename OnStructure>
void walk(std::string_view text, OnEscape on_escape, OnStructure on_structure) {
    bool in_string = false;
    for (std::size_t at = 0; at < text.size();) {
        char c = text[at];
        if (in_string) {
            if (c == '\\') {
                at += on_escape(at);
                continue;
            }
            in_string = c != '"';
            ++at;
            continue;
        }
        if (!on_structure(at)) {
            return;
        }
        in_string = c == '"';
        ++at;
    }
}

// Offsets of the hex digits of every lone surrogate escape.
std::vector<std::size_t> lone_surrogate_escapes(std::string_view text) {
    std::vector<std::size_t> found;
    if (text.find("\\u") == std::string_view::npos) {
        return found;
    }
    walk(
        text,
        [&](std::size_t at) -> std::size_t {
            int unit = escaped_unit(text, at);
            if (unit < 0) {
                return 2;
            }
            if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, at + 6))) {
                return 12;
            }
            if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
                found.push_back(at + 2);
            }
            return 6;
        },
        [](std::size_t) { return true; });
    return found;
}

std::optional<std::string> without_lone_surrogates(std::string_view text) {
    auto found = lone_surrogate_escapes(text);
    if (found.empty()) {
        return std::nullopt;
    }
    std::string fixed(text);
    for (std::size_t at : found) {
        fixed.replace(at, 4, "fffd");
    }
    return fixed;
}

// "line L, column C" of the byte at `position`.
std::string line_and_column(std::string_view text, std::size_t position) {
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < position && at < text.size(); ++at) {
        if (text[at] == '\n') {
            ++line;
            line_start = at + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(position - line_start + 1);
}

// "line L, column C" of the bracket that opens one level more than allowed.
std::string too_deep_position(std::string_view text) {
    std::size_t depth = 0;
    std::size_t position = text.size();
    walk(
        text, [](std::size_t) -> std::size_t { return 2; },
        [&](std::size_t at) {
            char c = text[at];
            if (c == '[' || c == '{') {
                if (++depth > max_page_json_depth) {
                    position = at;
                    return false;
                }
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            }
            return true;
        });
    return line_and_column(text, position);
}

// Builds the value the parser reports, one container level at a time on a heap stack, and stops
// the parse at the first container deeper than the limit.
class BoundedBuilder {
public:
    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return add(std::move(value)); }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(json::string_t& name) {
        m_key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception& error) {
        m_error = json_reader_message(error);
        return false;
    }

    bool too_deep() const { return m_too_deep; }
    const std::string& error() const { return m_error; }
    json take() { return std::move(m_root); }

private:
    // Places `value` where the parser is: the root, the next array element, or the member under
    // the last key. Open containers are never moved while they are open: an array grows only
    // after its last element, the open one, is closed, and object members stay where they are.
    json* place(json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        json& parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& member = parent[m_key];
        member = std::move(value);
        return &member;
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json container) {
        if (m_open.size() >= max_page_json_depth) {
            m_too_deep = true;
            return false;
        }
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        m_open.pop_back();
        return true;
    }

    json m_root;
    std::vector<json*> m_open;
    std::string m_key;
    std::string m_error;
    bool m_too_deep = false;
};

}  // namespace

std::string replace_lone_surrogate_escapes(std::string_view text) {
    auto fixed = without_lone_surrogates(text);
    return fixed ? std::move(*fixed) : std::string(text);
}

std::optional<std::string> nul_byte_error(std::string_view text) {
    auto at = text.find('\0');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return "parse error at " + line_and_column(text, at) + ": syntax error - unexpected NUL byte";
}

Result<json> read_page_json(std::string_view text) {
    if (text.size() > max_page_json_bytes) {
        return make_error("JSON text of " + std::to_string(text.size()) +
                          " bytes is larger than the limit of " +
                          std::to_string(max_page_json_bytes) + " bytes");
    }
    if (auto nul = nul_byte_error(text)) {
        return make_error(std::move(*nul));
    }
    auto fixed = without_lone_surrogates(text);
    std::string_view readable = fixed ? std::string_view(*fixed) : text;
    BoundedBuilder builder;
    if (json::sax_parse(readable.begin(), readable.end(), &builder)) {
        return builder.take();
    }
    if (builder.too_deep()) {
        return make_error("parse error at " + too_deep_position(readable) +
                          ": JSON nested deeper than " + std::to_string(max_page_json_depth) +
                          " levels");
    }
    return make_error(builder.error());
}

}  // namespace tallyhop::ipc
