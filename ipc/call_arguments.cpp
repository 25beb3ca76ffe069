// A call's arguments: decoded on the first read, kept decoded.
#include "ipc/call_arguments.h"

#include "ipc/page_json.h"
#include "ipc/respond.h"

namespace tallyhop::ipc {

CallArguments CallArguments::from_value(nlohmann::json value) {
    return CallArguments(Form(std::move(value)));
}

CallArguments CallArguments::from_bytes(Bytes bytes) {
    return CallArguments(Form(std::move(bytes)));
}

CallArguments CallArguments::from_checked_text(std::string text) {
    // The wrapper matters: a bare std::string would convert to the json alternative, as a JSON
    // string holding the text.
    return CallArguments(Form(CheckedText{std::move(text)}));
}

// The pointer leads into m_form, so it lasts only while these arguments keep their value.
Result<const nlohmann::json*> CallArguments::value() const {
    if (auto* checked = std::get_if<CheckedText>(&m_form)) {
        // On failure TRY returns before the assignment, so the text stays; on success the
        // assignment destroys the text and `checked` dangles.
        m_form = TRY(read_page_json(checked->text));
    }
    // Looked up afresh, so that a value decoded just above is found too.
    if (const auto* value = std::get_if<nlohmann::json>(&m_form)) {
        return value;
    }
    return make_error("the arguments are bytes, not JSON");
}

Bytes CallArguments::take_bytes() && {
    if (auto* bytes = std::get_if<Bytes>(&m_form)) {
        // The form remains Bytes, now emptied, so is_bytes() still holds.
        return std::move(*bytes);
    }
    return {};
}

std::string CallArguments::take_json_text() && {
    if (auto* checked = std::get_if<CheckedText>(&m_form)) {
        // Never-read text keeps its spacing and repeated members: {"a":1,"a":2} leaves unchanged,
        // while after value() only "a":2 remains to write out.
        return std::move(checked->text);
    }
    if (const auto* value = std::get_if<nlohmann::json>(&m_form)) {
        return json_text(*value);
    }
    return {};
}

}  // namespace tallyhop::ipc
