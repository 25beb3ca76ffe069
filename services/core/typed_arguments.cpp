/*
 * Reads unsigned 32-bit arguments from a page's command, accepting JSON integers and whole-valued
 * floats alike. Both public readers fetch the raw value and leave the range check and error text
 * to one shared converter.
 */
#include "services/core/typed_arguments.h"

#include <limits>
#include <string>

namespace tallyhop::services {
namespace {

Result<std::uint32_t> to_u32(const Invocation& invocation, std::string_view key,
                             const nlohmann::json& value) {
    // The signed test comes first so that -1 is refused before the unsigned read could turn it
    // into a huge number.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
    // Page numbers are doubles; a whole number in range is fine.
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The range is tested before the cast, since converting an out-of-range double to an
        // integer is undefined. 3.0 passes; 3.5 truncates to 3, differs and is refused.
        if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max() &&
            number == static_cast<double>(static_cast<std::uint64_t>(number))) {
            return static_cast<std::uint32_t>(number);
        }
    }
    return make_error(bridge::invalid_args_message(
        key, invocation.command,
        "invalid value: " + value.dump() + ", expected an unsigned 32-bit integer"));
}

}  // namespace

Result<std::uint32_t> required_u32(const Invocation& invocation, std::string_view key) {
    auto value = bridge::argument_value(invocation, key, true);
    if (!value) {
        return value.error();
    }
    return to_u32(invocation, key, **value);
}

Result<std::optional<std::uint32_t>> optional_u32(const Invocation& invocation,
                                                  std::string_view key) {
    auto value = bridge::argument_value(invocation, key, false);
    if (!value) {
        return value.error();
    }
    // Absent and null both mean "not given"; a value of the wrong type is still an error.
    if (*value == nullptr || (*value)->is_null()) {
        return std::optional<std::uint32_t>();
    }
    auto number = to_u32(invocation, key, **value);
    if (!number) {
        return number.error();
    }
    return std::optional<std::uint32_t>(*number);
}

}  // namespace tallyhop::services
