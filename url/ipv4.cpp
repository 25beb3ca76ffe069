#include "url/ipv4.h"

#include <vector>

#include "url/code_points.h"

namespace tallyhop::url {
namespace {

// The IPv4 number parser. Values that do not fit in 64 bits saturate: they fail later anyway.
// The validation error it also reports is not needed here.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // 1. If input is the empty string, return failure.
    if (input.empty()) {
        return std::nullopt;
    }
    // 3. Let R be 10.
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        // 4. "0x" or "0X" and more: removed, and R is 16.
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        // 5. Otherwise, "0" and more: removed, and R is 8.
        input.remove_prefix(1);
        radix = 8;
    }
    // 6. If input is then the empty string, return 0.
    if (input.empty()) {
        return 0;
    }
    // 7, 8. A code point that is not a radix-R digit fails; otherwise input is read in radix R.
    std::uint64_t value = 0;
    for (char c : input) {
        unsigned digit = 0;
        if (radix == 16 && is_ascii_hex_digit(c)) {
            digit = static_cast<unsigned>(hex_digit_value(c));
        } else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix) {
            digit = static_cast<unsigned>(c - '0');
        } else {
            return std::nullopt;
        }
        value = value > (UINT64_MAX >> 5) ? UINT64_MAX : value * radix + digit;
    }
    return value;
}

std::vector<std::string_view> split_on_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

}  // namespace

bool ends_in_a_number(std::string_view input) {
    // 2, 3. Split on "."; an empty last part is removed.
    if (!input.empty() && input.back() == '.') {
        input.remove_suffix(1);
    }
    // 4. Let last be the last part.
    std::size_t dot = input.rfind('.');
    std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // 7. (An empty last part is no number.)
    if (last.empty()) {
        return false;
    }
    // 5. If last contains only ASCII digits, return true.
    bool all_digits = true;
    for (char c : last) {
        all_digits = all_digits && is_ascii_digit(c);
    }
    // 6. If last parses as an IPv4 number, return true. 7. Otherwise, false.
    return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<Ipv4Address> parse_ipv4(std::string_view input) {
    // 1. Let parts be input split on ".".
    std::vector<std::string_view> parts = split_on_dots(input);
    // 2.2. If the last part is empty and there are others, remove it.
    if (parts.back().empty() && parts.size() > 1) {
        parts.pop_back();
    }
    // 4. More than four parts: return failure.
    if (parts.size() > 4) {
        return std::nullopt;
    }
    // 5, 6. Each part parsed as an IPv4 number; one that is not fails.
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    // 8. If any but the last number is greater than 255, return failure.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) {
            return std::nullopt;
        }
    }
    // 9. If the last number is at least 256^(5 - number count), return failure.
    std::uint64_t last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= last_limit) {
        return std::nullopt;
    }
    // 10-13. The last number, plus each other number n at place i times 256^(3 - i).
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        ipv4 += numbers[i] << (8 * (3 - i));
    }
    // 14. Return ipv4.
    return static_cast<Ipv4Address>(ipv4);
}

std::string serialize_ipv4(Ipv4Address address) {
    std::string output;
    for (int shift = 24; shift >= 0; shift -= 8) {
        output += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) {
            output += '.';
        }
    }
    return output;
}

}  // namespace tallyhop::url
