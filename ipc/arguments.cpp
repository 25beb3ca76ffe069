/*
 * Looks up one named argument in a call's JSON payload and turns it into a number or a byte list,
 * or into an error that names the key and the command. The typed readers all go through
 * argument_value first, which settles whether the payload can be searched and whether the member
 * exists; they then judge only its type and range. Failures travel back as Result values, passed
 * up by TRY.
 */
#include "ipc/arguments.h"

#include <limits>

namespace tallyhop::ipc {

std::string invalid_args_message(std::string_view key, std::string_view command,
                                 std::string_view reason) {
    std::string message = "invalid args `";
    message += key;
    message += "` for command `";
    message += command;
    message += "`: ";
    message += reason;
    return message;
}

std::string state_not_managed_message(std::string_view field, std::string_view command) {
    return "state not managed for field `" + std::string(field) + "` on command `" +
           std::string(command) + "`. You must call `.manage()` before using this command";
}

// Returns a pointer into the decoded arguments, not a copy, so it must not be used after that
// value is gone. Null means an absent optional key; a member that is present but holds JSON null
// comes back as a non-null pointer, even for a required key, and the caller has to deal with it.
Result<const nlohmann::json*> argument_value(const Invocation& invocation, std::string_view key,
                                             bool required) {
    const std::string& command = invocation.command;
    const CallArguments& arguments = invocation.call.arguments;
    if (arguments.is_bytes()) {
        return make_error(invalid_args_message(key, command,
                                               "command " + command + " expected a value for key " +
                                                   std::string(key) +
                                                   " but the IPC call used a bytes payload"));
    }
    // Refused whether or not the argument is required, so a member whose name is the empty string
    // can't be read here.
    if (key.empty()) {
        return make_error(invalid_args_message(
            key, command,
            "command " + command + " has an argument with no name with a non-optional value"));
    }
    // The first read decodes the arguments; every later one reads the same value.
    auto value = arguments.value();
    if (!value) {
        return make_error(invalid_args_message(key, command, value.error().message));
    }
    const nlohmann::json* body = *value;
    const nlohmann::json* member = nullptr;
    // A payload that is an array, string, number or null has no members, so it counts as lacking
    // the key instead of being an error of its own.
    if (body->is_object()) {
        auto found = body->find(key);
        if (found != body->end()) {
            member = &*found;
        }
    }
    if (member == nullptr && required) {
        return make_error(invalid_args_message(
            key, command, "command " + command + " missing required key " + std::string(key)));
    }
    return member;
}

namespace {

Result<std::uint32_t> to_u32(const Invocation& invocation, std::string_view key,
                             const nlohmann::json& value) {
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
    // Page numbers are doubles; a whole number in range is fine.
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The range test must come before the cast, since converting an out-of-range double to an
        // integer is undefined; NaN fails it too. The round trip then rejects fractions: 7.0 gives
        // 7, while 7.5 truncates to 7 and no longer compares equal.
        if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max() &&
            number == static_cast<double>(static_cast<std::uint64_t>(number))) {
            return static_cast<std::uint32_t>(number);
        }
    }
    return make_error(invalid_args_message(
        key, invocation.command,
        "invalid value: " + value.dump() + ", expected an unsigned 32-bit integer"));
}

}  // namespace

Result<std::uint32_t> required_u32(const Invocation& invocation, std::string_view key) {
    auto value = TRY(argument_value(invocation, key, true));
    return to_u32(invocation, key, *value);
}

Result<std::optional<std::uint32_t>> optional_u32(const Invocation& invocation,
                                                  std::string_view key) {
    auto value = TRY(argument_value(invocation, key, false));
    // A missing key and an explicit null both read as no value, but a present value of the wrong
    // type, such as "7", is still an error.
    if (value == nullptr || value->is_null()) {
        return std::optional<std::uint32_t>();
    }
    auto number = TRY(to_u32(invocation, key, *value));
    return std::optional<std::uint32_t>(number);
}

Result<std::vector<std::uint8_t>> required_bytes(const Invocation& invocation,
                                                 std::string_view key) {
    auto value = TRY(argument_value(invocation, key, true));
    const nlohmann::json& list = *value;
    auto refuse = [&] {
        return make_error(invalid_args_message(
            key, invocation.command, "expected a list of bytes (whole numbers from 0 to 255)"));
    };
    if (!list.is_array()) {
        return refuse();
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(list.size());
    // One bad item refuses the whole list, while an empty array gives an empty vector. Floats are
    // refused even when whole, so 7.0 passes as a u32 but not as a byte.
    for (const auto& item : list) {
        // nlohmann would narrow 300 to a byte without a word.
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
            item.get<std::int64_t>() > 255) {
            return refuse();
        }
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    }
    return bytes;
}

}  // namespace tallyhop::ipc
