#include "url/ipv6.h"

#include <utility>

#include "url/code_points.h"

namespace tallyhop::url {
namespace {

class Ipv6Parser {
public:
    explicit Ipv6Parser(std::string_view input) : m_input(input) {}

    std::optional<Ipv6Address> parse() {
        if (c() == ':') {
            if (next() != ':') {
                return std::nullopt;
            }
            m_pointer += 2;
            m_compress = ++m_piece_index;
        }
        while (c() != eof) {
            if (m_piece_index == 8) {
                return std::nullopt;
            }
            if (c() == ':') {
                if (m_compress >= 0) {
                    return std::nullopt;
                }
                ++m_pointer;
                m_compress = ++m_piece_index;
                continue;
            }
            int value = 0;
            int length = 0;
            while (length < 4 && c() != eof && is_ascii_hex_digit(char(c()))) {
                value = value * 0x10 + hex_digit_value(char(c()));
                ++m_pointer;
                ++length;
            }
            if (c() == '.') {
                if (length == 0) {
                    return std::nullopt;
                }
                m_pointer -= length;
                if (!parse_ipv4_tail()) {
                    return std::nullopt;
                }
                break;
            }
            if (c() == ':') {
                ++m_pointer;
                if (c() == eof) {
                    return std::nullopt;
                }
            } else if (c() != eof) {
                return std::nullopt;
            }
            m_address[m_piece_index++] = static_cast<std::uint16_t>(value);
        }
        if (m_compress >= 0) {
            int swaps = m_piece_index - m_compress;
            m_piece_index = 7;
            while (m_piece_index != 0 && swaps > 0) {
                std::swap(m_address[m_piece_index], m_address[m_compress + swaps - 1]);
                --m_piece_index;
                --swaps;
            }
        } else if (m_piece_index != 8) {
            return std::nullopt;
        }
        return m_address;
    }

private:
    static constexpr int eof = -1;

    int at(std::size_t index) const {
        return index < m_input.size() ? static_cast<unsigned char>(m_input[index]) : eof;
    }
    int c() const { return at(m_pointer); }
    int next() const { return at(m_pointer + 1); }

    bool parse_ipv4_tail() {
        if (m_piece_index > 6) {
            return false;
        }
        int numbers_seen = 0;
        while (c() != eof) {
            int piece = -1;
            if (numbers_seen > 0) {
                if (c() == '.' && numbers_seen < 4) {
                    ++m_pointer;
                } else {
                    return false;
                }
            }
            if (c() == eof || !is_ascii_digit(char(c()))) {
                return false;
            }
            while (c() != eof && is_ascii_digit(char(c()))) {
                int number = c() - '0';
                if (piece < 0) {
                    piece = number;
                } else if (piece == 0) {
                    return false;
                } else {
                    piece = piece * 10 + number;
                }
                if (piece > 255) {
                    return false;
                }
                ++m_pointer;
            }
            m_address[m_piece_index] =
                static_cast<std::uint16_t>(m_address[m_piece_index] * 0x100 + piece);
            ++numbers_seen;
            if (numbers_seen == 2 || numbers_seen == 4) {
                ++m_piece_index;
            }
        }
        return numbers_seen == 4;
    }

    std::string_view m_input;
    std::size_t m_pointer = 0;
    Ipv6Address m_address{};
    int m_piece_index = 0;
    int m_compress = -1;
};

// The first index of the longest run (length > 1) of zero pieces, or -1.
int compressed_piece_index(const Ipv6Address& address) {
    int best = -1;
    int best_length = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int start = i;
        while (i < 8 && address[i] == 0) {
            ++i;
        }
        if (i - start > best_length) {
            best = start;
            best_length = i - start;
        }
    }
    return best;
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
    return Ipv6Parser(input).parse();
}

std::string serialize_ipv6(const Ipv6Address& address) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string output;
    int compress = compressed_piece_index(address);
    bool ignore0 = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore0 && address[i] == 0) {
            continue;
        }
        ignore0 = false;
        if (compress == i) {
            output += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            int digit = (address[i] >> shift) & 0xF;
            if (leading && digit == 0 && shift != 0) {
                continue;
            }
            leading = false;
            output += hex_digits[digit];
        }
        if (i != 7) {
            output += ':';
        }
    }
    return output;
}

}  // namespace tallyhop::url
