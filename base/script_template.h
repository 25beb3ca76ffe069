// Page scripts as templates: .js source in which placeholders (identifiers such as
// __INVOKE_KEY__) stand where the shell puts a value, so that the source stays valid script and
// no page-visible script is pieced together by hand. Every value is written in a form the page
// reads as exactly that value: text as a JSON string literal, numbers as digits, JSON text as
// written; only the shell's own script source goes in as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyhop {

class ScriptValue {
public:
    enum class Kind { text, number, json, code };

    // Any text, written as a JSON string literal. Besides what JSON escapes, '<' (so that
    // "</script>" cannot end an enclosing element) and U+2028, U+2029 are written as \u escapes,
    // and an invalid UTF-8 sequence becomes U+FFFD.
    static ScriptValue text(std::string_view value) { return {Kind::text, value, 0}; }
    static ScriptValue number(std::uint64_t value) { return {Kind::number, {}, value}; }
    // JSON text from a serializer, written as it is except '<', U+2028 and U+2029 (which JSON can
    // hold only inside strings) as \u escapes.
    static ScriptValue json(std::string_view value) { return {Kind::json, value, 0}; }
    // The shell's own script source or an expression it wrote: written as it is.
    static ScriptValue code(std::string_view value) { return {Kind::code, value, 0}; }

    Kind kind() const { return m_kind; }
    std::string_view view() const { return m_view; }
    std::uint64_t number_value() const { return m_number; }

private:
    ScriptValue(Kind kind, std::string_view view, std::uint64_t number)
        : m_kind(kind), m_view(view), m_number(number) {}

    Kind m_kind;
    std::string_view m_view;
    std::uint64_t m_number;
};

struct ScriptPlaceholder {
    std::string_view name;
    ScriptValue value;
};

// A template read once and filled any number of times. The source's leading comment lines
// describe the template and are left out, as is its final line feed. Every occurrence of each
// placeholder is filled; filled-in values are never searched for placeholders.
// It keeps a view of the source, which must outlive it (the embedded scripts live as long as the
// process).
class ScriptTemplate {
public:
    // Fails when a placeholder does not occur in `source`, or two occurrences overlap.
    static Result<ScriptTemplate> read(std::string_view source,
                                       std::vector<std::string_view> placeholders);

    // `values` in the order of the placeholders given to read(), one for each.
    std::string fill(std::span<const ScriptValue> values) const;

private:
    struct Slot {
        std::size_t at;     // where the placeholder starts in m_source
        std::size_t index;  // which placeholder
        std::size_t length;
    };

    std::string_view m_source;
    std::size_t m_placeholder_count = 0;
    std::vector<Slot> m_slots;
};

// Reads `source` and fills it at once.
Result<std::string> fill_script(std::string_view source,
                                std::span<const ScriptPlaceholder> placeholders);
Result<std::string> fill_script(std::string_view source,
                                std::initializer_list<ScriptPlaceholder> placeholders);

// The script of one of the shell's own embedded templates, whose placeholders the unit tests
// check: a failure is a defect of the build, and the process ends with its reason.
std::string expect_script(Result<std::string> filled);

// `value` as a JSON string literal, escaped as ScriptValue::text describes.
void append_script_string(std::string& out, std::string_view value);

}  // namespace tallyhop
