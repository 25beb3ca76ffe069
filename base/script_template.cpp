/*
 * Turns script source with named placeholders into finished script text. ScriptTemplate::read
 * finds every occurrence once and keeps them as slots sorted by position; fill then walks the
 * slots, copying the source between them and writing each value in the form its kind asks for.
 * Slots link to values by index, so values must come in the order of the names. fill_script does
 * both steps for a single use.
 */
#include "base/script_template.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"

namespace tallyhop {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_unit_escape(std::string& out, unsigned unit) {
    out += "\\u";
    out += hex_digits[(unit >> 12) & 0xF];
    out += hex_digits[(unit >> 8) & 0xF];
    out += hex_digits[(unit >> 4) & 0xF];
    out += hex_digits[unit & 0xF];
}

// The two separators differ in their last byte, A8 or A9. substr stops at the end of the text, so
// a sequence cut short there compares unequal instead of being read past.
bool is_line_or_paragraph_separator(std::string_view text, std::size_t at) {
    return text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9";
}

// Copies unchanged stretches in one piece: `run` is the first byte not yet written. For "a<b" it
// writes "a at the '<', then the escape, and b" after the loop. The JSON itself is not checked.
void append_json(std::string& out, std::string_view json) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '<') {
            out.append(json.substr(run, i - run));
            append_unit_escape(out, '<');
            run = i + 1;
        } else if (json[i] == '\xE2' && is_line_or_paragraph_separator(json, i)) {
            out.append(json.substr(run, i - run));
            append_unit_escape(out, json[i + 2] == '\xA8' ? 0x2028 : 0x2029);
            // Together with the loop's own ++i this steps over all three bytes of the separator.
            i += 2;
            run = i + 1;
        }
    }
    out.append(json.substr(run));
}

void append_number(std::string& out, std::uint64_t value) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so to_chars cannot run out of
    // room.
    char digits[20];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The source without its leading comment lines and its final line feed.
std::string_view template_body(std::string_view source) {
    // Stops at the first line that does not begin with "//", so a blank or indented line ends the
    // header and later comments stay. A source that is one comment without a line feed becomes
    // empty.
    while (source.starts_with("//")) {
        std::size_t line_end = source.find('\n');
        source =
            line_end == std::string_view::npos ? std::string_view{} : source.substr(line_end + 1);
    }
    if (source.ends_with('\n')) {
        source.remove_suffix(1);
    }
    return source;
}

}  // namespace

void append_script_string(std::string& out, std::string_view value) {
    out += '"';
    std::size_t i = 0;
    while (i < value.size()) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // Bytes from 0x80 up are handled as whole UTF-8 sequences; the switch below sees ASCII
        // alone. Progress here depends on step.length being at least 1, also for a malformed
        // sequence.
        if (c >= 0x80) {
            const Utf8Step step = decode_utf8_step(value, i);
            const std::size_t length = step.length;
            if (!step.well_formed) {
                append_unit_escape(out, 0xFFFD);
                i += length;
            } else if (is_line_or_paragraph_separator(value, i)) {
                append_unit_escape(out, value[i + 2] == '\xA8' ? 0x2028 : 0x2029);
                i += length;
            } else {
                out.append(value.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '<':
                append_unit_escape(out, c);
                break;
            default:
                // JSON forbids raw control characters below 0x20; DEL (0x7F) is allowed there but
                // is escaped as well.
                if (c < 0x20 || c == 0x7F) {
                    append_unit_escape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

Result<ScriptTemplate> ScriptTemplate::read(std::string_view source,
                                            std::vector<std::string_view> placeholders) {
    ScriptTemplate result;
    result.m_source = template_body(source);
    result.m_placeholder_count = placeholders.size();
    for (std::size_t index = 0; index < placeholders.size(); ++index) {
        const std::string_view name = placeholders[index];
        // An empty name would match at every position of the source.
        if (name.empty()) {
            return make_error("a script placeholder has no name");
        }
        // This is a plain text search, so a name is also found inside a longer identifier.
        std::size_t found = result.m_source.find(name);
        if (found == std::string_view::npos) {
            return make_error("the script has no placeholder " + std::string(name));
        }
        // Advancing by one rather than by the name's length also finds occurrences that overlap
        // themselves: "aa" in "aaa" gives slots at 0 and 1, which the check below refuses.
        for (; found != std::string_view::npos; found = result.m_source.find(name, found + 1)) {
            result.m_slots.push_back({found, index, name.size()});
        }
    }
    // Slots were gathered placeholder by placeholder, but fill() needs them in source order.
    std::sort(result.m_slots.begin(), result.m_slots.end(),
              [](const Slot& a, const Slot& b) { return a.at < b.at; });
    // After sorting, comparing neighbours is enough. Slots that touch are accepted; the same name
    // given twice yields two slots at one position and is refused as overlapping.
    for (std::size_t i = 1; i < result.m_slots.size(); ++i) {
        const Slot& before = result.m_slots[i - 1];
        if (before.at + before.length > result.m_slots[i].at) {
            return make_error("the script placeholders " + std::string(placeholders[before.index]) +
                              " and " + std::string(placeholders[result.m_slots[i].index]) +
                              " overlap");
        }
    }
    return result;
}

std::string ScriptTemplate::fill(std::span<const ScriptValue> values) const {
    assert(values.size() == m_placeholder_count);
    std::size_t size = m_source.size();
    for (const Slot& slot : m_slots) {
        // The size is an estimate to save reallocations: 2 stands for the quotes of a text value,
        // while escapes and the digits of numbers are not counted. The string still grows if
        // needed.
        size += slot.index < values.size() ? values[slot.index].view().size() + 2 : 0;
    }
    std::string out;
    out.reserve(size);
    std::size_t position = 0;
    for (const Slot& slot : m_slots) {
        out.append(m_source.substr(position, slot.at - position));
        position = slot.at + slot.length;
        // Reached when too few values were given and assert is compiled out: the placeholder is
        // dropped and nothing is written in its place.
        if (slot.index >= values.size()) {
            continue;
        }
        const ScriptValue& value = values[slot.index];
        switch (value.kind()) {
            case ScriptValue::Kind::text:
                append_script_string(out, value.view());
                break;
            case ScriptValue::Kind::number:
                append_number(out, value.number_value());
                break;
            case ScriptValue::Kind::json:
                append_json(out, value.view());
                break;
            case ScriptValue::Kind::code:
                out.append(value.view());
                break;
        }
    }
    // The rest after the last slot, or the whole source when there are no slots.
    out.append(m_source.substr(position));
    return out;
}

Result<std::string> fill_script(std::string_view source,
                                std::initializer_list<ScriptPlaceholder> placeholders) {
    // The explicit span selects the other overload; passing the list itself would call this
    // function again.
    return fill_script(
        source, std::span<const ScriptPlaceholder>(placeholders.begin(), placeholders.size()));
}

std::string expect_script(Result<std::string> filled) {
    if (!filled) {
        std::fprintf(stderr, "tallyhop: a page script template is broken: %s\n",
                     filled.error().message.c_str());
        std::abort();
    }
    return std::move(filled).value();
}

Result<std::string> fill_script(std::string_view source,
                                std::span<const ScriptPlaceholder> placeholders) {
    // Names and values are filled in step, so names[i] belongs to values[i], which is what the
    // slot indices rely on.
    std::vector<std::string_view> names;
    std::vector<ScriptValue> values;
    names.reserve(placeholders.size());
    values.reserve(placeholders.size());
    for (const ScriptPlaceholder& placeholder : placeholders) {
        names.push_back(placeholder.name);
        values.push_back(placeholder.value);
    }
    auto parsed = TRY(ScriptTemplate::read(source, std::move(names)));
    return parsed.fill(values);
}

}  // namespace tallyhop
