/*
 * Converts labels to and from Punycode: the ASCII characters come first, then a delimiter, then
 * one variable-length number per remaining code point. Each number says how far to advance a
 * combined state of code point n and insertion position. Encoder and decoder must step n, the
 * position and bias identically, which is why both use threshold and adapt; a change to either
 * helper or to a constant breaks the match with other implementations.
 */
#include "url/punycode.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tallyhop::url {
namespace {

constexpr std::uint32_t base = 36;
constexpr std::uint32_t t_min = 1;
constexpr std::uint32_t t_max = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr char32_t initial_n = 0x80;
constexpr char delimiter_code_point = '-';
constexpr std::uint32_t max_int = std::numeric_limits<std::uint32_t>::max();

// Picks the bias for the next number from the size of the last one, so that typical deltas need
// few digits. The first delta is damped harder, as it includes the jump from 0x80 to the script in
// use. points counts the code points handled so far including the new one, so it is never zero.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first_time) {
    delta = first_time ? delta / damp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((base - t_min) * t_max) / 2) {
        delta /= base - t_min;
        k += base;
    }
    return k + (base - t_min + 1) * delta / (delta + skew);
}

// The smallest digit that does not end a number at position k, always within t_min to t_max. A
// digit below it is the last one, so numbers need no separator.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) {
        return t_min;
    }
    if (k >= bias + t_max) {
        return t_max;
    }
    return k - bias;
}

char encode_digit(std::uint32_t digit) {
    return digit < 26 ? char('a' + digit) : char('0' + (digit - 26));
}

// The digit's value, or base when the character is not a digit.
std::uint32_t decode_digit(char c) {
    if (c >= 'a' && c <= 'z') {
        return std::uint32_t(c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return std::uint32_t(c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return std::uint32_t(c - '0') + 26;
    }
    return base;
}

bool is_scalar_value(std::uint32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

}  // namespace

Result<std::string> punycode_encode(std::u32string_view label) {
    std::string out;
    TRY(append_punycode(label, out));
    return out;
}

Result<void> append_punycode(std::u32string_view label, std::string& out) {
    // Roughly what a label of mostly non-ASCII code points takes.
    out.reserve(out.size() + label.size() * 3 + 1);
    std::uint32_t basic_count = 0;
    for (char32_t c : label) {
        if (c < initial_n) {
            out += char(c);
            ++basic_count;
        }
    }
    if (basic_count > 0) {
        out += delimiter_code_point;
    }
    std::uint32_t n = initial_n;
    std::uint32_t delta = 0;
    std::uint32_t bias = initial_bias;
    std::uint32_t handled = basic_count;
    while (handled < label.size()) {
        // Finds the smallest code point not yet handled. One exists, because handled is still
        // below the label's size.
        std::uint32_t next = max_int;
        for (char32_t c : label) {
            if (c >= n && c < next) {
                next = c;
            }
        }
        // Dividing instead of multiplying tests for overflow before it can happen. Each step of n
        // passes handled + 1 insertion positions, hence the factor.
        if (next - n > (max_int - delta) / (handled + 1)) {
            return make_error("punycode overflow");
        }
        delta += (next - n) * (handled + 1);
        n = next;
        for (char32_t c : label) {
            // Every already handled character before the insertion point adds one position; a wrap
            // to 0 is the overflow.
            if (c < n && ++delta == 0) {
                return make_error("punycode overflow");
            }
            if (c != n) {
                continue;
            }
            // Writes delta least significant digit first. For the label U+00FC, delta is 124: the
            // digits are 19, 3 and 0, giving "tda".
            std::uint32_t q = delta;
            for (std::uint32_t k = base;; k += base) {
                std::uint32_t t = threshold(k, bias);
                if (q < t) {
                    break;
                }
                out += encode_digit(t + (q - t) % (base - t));
                q = (q - t) / (base - t);
            }
            out += encode_digit(q);
            bias = adapt(delta, handled + 1, handled == basic_count);
            delta = 0;
            ++handled;
        }
        // Moves the state past the end of the label to the first position of the next code point,
        // matching the decoder's wrap of i.
        ++delta;
        ++n;
    }
    return {};
}

Result<std::u32string> punycode_decode(std::string_view encoded) {
    std::u32string out;
    std::size_t delimiter = encoded.rfind(delimiter_code_point);
    std::size_t in = 0;
    // The last delimiter ends the basic code points; at the very start there are none, and it
    // is read as a (bad) digit, so every label has one encoding.
    if (delimiter != std::string_view::npos && delimiter > 0) {
        for (char c : encoded.substr(0, delimiter)) {
            if (static_cast<unsigned char>(c) >= initial_n) {
                return make_error("punycode: non-basic code point before the delimiter");
            }
            out += char32_t(c);
        }
        in = delimiter + 1;
    }
    std::uint32_t n = initial_n;
    std::uint32_t i = 0;
    std::uint32_t bias = initial_bias;
    while (in < encoded.size()) {
        std::uint32_t old_i = i;
        std::uint32_t weight = 1;
        for (std::uint32_t k = base;; k += base) {
            if (in >= encoded.size()) {
                return make_error("punycode: truncated number");
            }
            // Upper-case letters decode like lower-case ones, and a non-digit comes back as base.
            std::uint32_t digit = decode_digit(encoded[in++]);
            if (digit >= base) {
                return make_error("punycode: invalid digit");
            }
            // Checked before the multiplication, so i and weight stay exact; otherwise a wrapped
            // value could decode to a wrong but plausible character.
            if (digit > (max_int - i) / weight) {
                return make_error("punycode overflow");
            }
            i += digit * weight;
            std::uint32_t t = threshold(k, bias);
            if (digit < t) {
                break;
            }
            if (weight > max_int / (base - t)) {
                return make_error("punycode overflow");
            }
            weight *= base - t;
        }
        const auto length = std::uint32_t(out.size() + 1);
        bias = adapt(i - old_i, length, old_i == 0);
        if (i / length > max_int - n) {
            return make_error("punycode overflow");
        }
        // Splits i into whole passes, which raise n, and an insertion position. With "tda", i is
        // 124 and length 1, so n becomes 0x80 + 124 = 0xFC at position 0.
        n += i / length;
        i %= length;
        if (!is_scalar_value(n)) {
            return make_error("punycode: not a scalar value");
        }
        out.insert(out.begin() + std::ptrdiff_t(i), char32_t(n));
        // Continues behind the inserted character. It also makes i nonzero, so old_i == 0 holds
        // for the first number only.
        ++i;
    }
    return out;
}

}  // namespace tallyhop::url
