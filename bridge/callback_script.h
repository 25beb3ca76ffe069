// The script that runs one page callback with a value: the shell's way of handing the page an
// answer, an event or a channel message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyhop::bridge {

class CallbackScript {
public:
    // Object and array texts longer than this go through the page's JSON parser as a string
    // literal: the page parses a long JSON string faster than the same script literal.
    static constexpr std::size_t inline_limit = 10240;
    // The longest wrapped expression the page's string literal can take (2^30 - 2).
    static constexpr std::size_t wrapped_limit = (std::size_t{1} << 30) - 2;

    // `value` is JSON text or any script expression; it is inserted as written unless the rule
    // above applies.
    static std::string build(std::uint32_t callback_id, std::string_view value);

    // The value expression as the script passes it: `value` itself or JSON.parse('...').
    static std::string value_argument(std::string_view value, std::size_t limit = wrapped_limit);
};

}  // namespace tallyhop::bridge
