// A call's arguments as the page sent them: raw bytes (request transport only), or JSON. JSON the
// transports have checked stays text until a command first reads it; it is then decoded once, by
// the bounded page-JSON reader, and the value kept for every later read. So a refused call, or a
// command that passes its arguments on, never decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::ipc {

using Bytes = std::vector<std::uint8_t>;

class CallArguments {
public:
    // JSON null, as a call without arguments has them.
    CallArguments() = default;

    static CallArguments from_value(nlohmann::json value);
    static CallArguments from_bytes(Bytes bytes);
    // `text` is one JSON value that a transport has checked with the page-JSON scan, so that the
    // bounded reader decodes it without error.
    static CallArguments from_checked_text(std::string text);

    bool is_bytes() const { return std::holds_alternative<Bytes>(m_form); }
    // The bytes; null for JSON arguments.
    const Bytes* bytes() const { return std::get_if<Bytes>(&m_form); }
    // The bytes, moved out; none for JSON arguments.
    Bytes take_bytes() &&;
    // Whether the JSON value has been built (from a value, or by a read of the checked text).
    bool is_decoded() const { return std::holds_alternative<nlohmann::json>(m_form); }

    // The JSON value, decoded from the checked text on the first read (the text is then let go).
    // An error for bytes, and the reader's error should the text not read; either way nothing
    // changes. Reads change the arguments' form, so one thread reads them at a time, as one
    // command does with its invocation.
    Result<const nlohmann::json*> value() const;

    // The JSON arguments as text, as they came when they were never decoded (no copy), else the
    // value written out; what a command that passes its arguments on answers with. Bytes give "".
    std::string take_json_text() &&;

private:
    struct CheckedText {
        std::string text;
    };
    using Form = std::variant<nlohmann::json, Bytes, CheckedText>;

    explicit CallArguments(Form form) : m_form(std::move(form)) {}

    mutable Form m_form;
};

}  // namespace tallyhop::ipc
