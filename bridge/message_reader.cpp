// One pass over a message text: the page-JSON scan, and the members of the call.
#include "bridge/message_reader.h"

#include <map>

#include "ipc/page_json.h"
#include "ipc/page_json_scanner.h"
#include "ipc/protocol_names.h"

namespace tallyhop::bridge {

namespace {

// A member's value as written in the message, if the member is there. As in the JSON library's
// objects, a member named twice counts with its last value.
using Written = std::optional<std::string_view>;

struct CallMembers {
    Written command;
    Written callback;
    Written error;
    Written payload;
    Written options;
    Written invoke_key;
};

// A member name as the reader compares it, decoded (names with escapes are rare: only they are
// decoded, into `decoded`).
std::string_view name_of(std::string_view written, std::string& decoded) {
    std::string_view inside = written.substr(1, written.size() - 2);
    if (inside.find('\\') == std::string_view::npos) {
        return inside;
    }
    decoded = ipc::json_string_value(written);
    return decoded;
}

Written* member_for(CallMembers& members, std::string_view written_name) {
    std::string decoded;
    std::string_view name = name_of(written_name, decoded);
    if (name == "cmd") {
        return &members.command;
    }
    if (name == "callback") {
        return &members.callback;
    }
    if (name == "error") {
        return &members.error;
    }
    if (name == "payload") {
        return &members.payload;
    }
    if (name == "options") {
        return &members.options;
    }
    if (name == ipc::names::invoke_key_field) {
        return &members.invoke_key;
    }
    return nullptr;
}

// Reads every member of the object just entered, keeping the values of the call's members; false
// when the text is not a well-formed object there.
bool read_members(ipc::PageJsonScanner& scanner, CallMembers& members) {
    if (scanner.leave_object()) {
        return true;
    }
    do {
        auto name = scanner.member_name();
        if (!name) {
            return false;
        }
        auto value = scanner.value_text();
        if (!value) {
            return false;
        }
        if (Written* member = member_for(members, *name)) {
            *member = *value;
        }
    } while (scanner.next_member());
    return scanner.leave_object();
}

bool is_string(std::string_view written) {
    return written.front() == '"';
}

// An unsigned 32-bit integer: digits alone (the JSON library reads "-0", "1.0" and "1e0" as other
// kinds of number), at most 2^32 - 1.
std::optional<std::uint32_t> id_value(std::string_view written) {
    if (written.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : written) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + std::uint64_t(c - '0');
    }
    if (value > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

Result<std::string> text_member(const Written& written, std::string_view name) {
    if (!written) {
        return make_error("missing field `" + std::string(name) + "`");
    }
    if (!is_string(*written)) {
        return make_error("invalid type for field `" + std::string(name) + "`: expected a string");
    }
    return ipc::json_string_value(*written);
}

Result<std::uint32_t> id_member(const Written& written, std::string_view name) {
    if (!written) {
        return make_error("missing field `" + std::string(name) + "`");
    }
    auto id = id_value(*written);
    if (!id) {
        return make_error("invalid type for field `" + std::string(name) +
                          "`: expected an unsigned 32-bit integer");
    }
    return *id;
}

// The members of an object value that the scan has passed, by decoded name, the last of a name
// kept; in name order, as the JSON library's objects keep them.
std::map<std::string, std::string_view> members_of(std::string_view object) {
    std::map<std::string, std::string_view> members;
    ipc::PageJsonScanner scanner(object);
    if (!scanner.enter_object() || scanner.leave_object()) {
        return members;
    }
    do {
        auto name = scanner.member_name();
        auto value = name ? scanner.value_text() : std::nullopt;
        if (!value) {
            break;
        }
        members[ipc::json_string_value(*name)] = *value;
    } while (scanner.next_member());
    return members;
}

// "options": null, or an object whose "customProtocolIpcBlocked" is a boolean or null and whose
// "headers" is null or an object of texts, added to the call's headers in name order.
Result<void> read_options(std::string_view written, ipc::CallHeaders& headers) {
    if (written == "null") {
        return {};
    }
    if (written.front() != '{') {
        return make_error("invalid type for field `options`: expected an object");
    }
    auto options = members_of(written);
    if (auto blocked = options.find("customProtocolIpcBlocked");
        blocked != options.end() && blocked->second != "null" && blocked->second != "true" &&
        blocked->second != "false") {
        return make_error("invalid type for field `customProtocolIpcBlocked`: expected a boolean");
    }
    auto header_object = options.find("headers");
    if (header_object == options.end() || header_object->second == "null") {
        return {};
    }
    if (header_object->second.front() != '{') {
        return make_error("invalid type for field `headers`: expected an object");
    }
    for (const auto& [name, value] : members_of(header_object->second)) {
        if (!is_string(value)) {
            return make_error("invalid type for header `" + name + "`: expected a string");
        }
        headers.add(name, ipc::json_string_value(value));
    }
    return {};
}

// The call of a well-formed message object; the first member at fault, in the order the call is
// read, is the error.
Result<ipc::BridgeCall> call_of(const CallMembers& members) {
    ipc::BridgeCall call;
    call.command = TRY(text_member(members.command, "cmd"));
    call.callback = TRY(id_member(members.callback, "callback"));
    call.error = TRY(id_member(members.error, "error"));
    if (!members.payload) {
        return make_error("missing field `payload`");
    }
    if (members.options) {
        TRY(read_options(*members.options, call.headers));
    }
    call.invoke_key = TRY(text_member(members.invoke_key, ipc::names::invoke_key_field));
    // The one copy of the payload: the scan has checked it, and a command decodes it if it reads
    // it.
    call.arguments = ipc::CallArguments::from_checked_text(std::string(*members.payload));
    return call;
}

std::optional<MessageEnvelope> envelope_of(const CallMembers& members) {
    auto callback = members.callback ? id_value(*members.callback) : std::nullopt;
    auto error = members.error ? id_value(*members.error) : std::nullopt;
    if (!callback || !error || !members.invoke_key || !is_string(*members.invoke_key)) {
        return std::nullopt;
    }
    return MessageEnvelope{*callback, *error, ipc::json_string_value(*members.invoke_key)};
}

}  // namespace

MessageReading read_message(std::string_view text) {
    ipc::PageJsonScanner scanner(text);
    CallMembers members;
    const bool is_object = scanner.enter_object();
    const bool well_formed =
        (is_object ? read_members(scanner, members) : scanner.value_text().has_value()) &&
        scanner.at_valid_end();
    // The envelope is read past the reader's limits: a refused message's error still finds its
    // callback. Not past a syntax error, where nothing in the text can be trusted.
    std::optional<MessageEnvelope> envelope;
    if (well_formed && is_object) {
        envelope = envelope_of(members);
    }
    if (!well_formed || scanner.too_deep() || text.size() > ipc::max_page_json_bytes) {
        return {make_error(ipc::page_json_refusal(text)), std::move(envelope)};
    }
    if (!is_object) {
        return {make_error("invalid type: expected a message object"), std::nullopt};
    }
    return {call_of(members), std::move(envelope)};
}

Result<ipc::BridgeCall> parse_message(std::string_view text) {
    return std::move(read_message(text).call);
}

std::optional<MessageEnvelope> read_envelope(std::string_view text) {
    return read_message(text).envelope;
}

}  // namespace tallyhop::bridge
