#include "url/ipv6.h"

#include <utility>

#include "url/code_points.h"

namespace tallyhop::url {
namespace {

class Ipv6Parser {
public:
    explicit Ipv6Parser(std::string_view input) : m_input(input) {}

    // The IPv6 parser; steps 1 to 4 are the members' initial values.
    std::optional<Ipv6Address> parse() {
        // 5. If c is ":":
        if (c() == ':') {
            // 5.1. If remaining does not start with ":", return failure.
            if (next() != ':') {
                return std::nullopt;
            }
            // 5.2, 5.3. Pointer on by 2, pieceIndex on by 1, and compress is pieceIndex.
            m_pointer += 2;
            m_compress = ++m_piece_index;
        }
        // 6. While c is not EOF:
        while (c() != eof) {
            // 6.1. If pieceIndex is 8, return failure.
            if (m_piece_index == 8) {
                return std::nullopt;
            }
            // 6.2. If c is ":":
            if (c() == ':') {
                // 6.2.1. If compress is non-null, return failure.
                if (m_compress >= 0) {
                    return std::nullopt;
                }
                // 6.2.2. Pointer and pieceIndex on by 1, compress is pieceIndex; continue.
                ++m_pointer;
                m_compress = ++m_piece_index;
                continue;
            }
            // 6.3. Let value and length be 0.
            int value = 0;
            int length = 0;
            // 6.4. Up to four hex digits make the value.
            while (length < 4 && c() != eof && is_ascii_hex_digit(char(c()))) {
                value = value * 0x10 + hex_digit_value(char(c()));
                ++m_pointer;
                ++length;
            }
            // 6.5. If c is ".":
            if (c() == '.') {
                // 6.5.1. If length is 0, return failure.
                if (length == 0) {
                    return std::nullopt;
                }
                // 6.5.2. Decrease pointer by length.
                m_pointer -= length;
                // 6.5.3-6.5.6. The rest is an IPv4 address, or return failure.
                if (!parse_ipv4_tail()) {
                    return std::nullopt;
                }
                // 6.5.7. Break.
                break;
            }
            if (c() == ':') {
                // 6.6. Otherwise, if c is ":": pointer on by 1; if c is then EOF, return failure.
                ++m_pointer;
                if (c() == eof) {
                    return std::nullopt;
                }
            } else if (c() != eof) {
                // 6.7. Otherwise, if c is not EOF, return failure.
                return std::nullopt;
            }
            // 6.9, 6.10. Set address[pieceIndex] to value; pieceIndex on by 1.
            m_address[m_piece_index++] = static_cast<std::uint16_t>(value);
        }
        // 7. If compress is non-null:
        if (m_compress >= 0) {
            // 7.1, 7.2. swaps is pieceIndex - compress; pieceIndex is 7.
            int swaps = m_piece_index - m_compress;
            m_piece_index = 7;
            // 7.3. Move the pieces after the compression to the end.
            while (m_piece_index != 0 && swaps > 0) {
                std::swap(m_address[m_piece_index], m_address[m_compress + swaps - 1]);
                --m_piece_index;
                --swaps;
            }
        } else if (m_piece_index != 8) {
            // 8. Otherwise, if pieceIndex is not 8, return failure.
            return std::nullopt;
        }
        // 9. Return address.
        return m_address;
    }

private:
    static constexpr int eof = -1;

    int at(std::size_t index) const {
        return index < m_input.size() ? static_cast<unsigned char>(m_input[index]) : eof;
    }
    int c() const { return at(m_pointer); }
    int next() const { return at(m_pointer + 1); }

    // Steps 6.5.3 to 6.5.6 of the IPv6 parser: an IPv4 address in the last two pieces.
    bool parse_ipv4_tail() {
        // 6.5.3. If pieceIndex is greater than 6, return failure.
        if (m_piece_index > 6) {
            return false;
        }
        // 6.5.4. Let numbersSeen be 0.
        int numbers_seen = 0;
        // 6.5.5. While c is not EOF:
        while (c() != eof) {
            // 6.5.5.1. Let ipv4Piece be null.
            int piece = -1;
            // 6.5.5.2. After the first number, c must be "." (skipped) and fewer than four seen.
            if (numbers_seen > 0) {
                if (c() == '.' && numbers_seen < 4) {
                    ++m_pointer;
                } else {
                    return false;
                }
            }
            // 6.5.5.3. If c is not an ASCII digit, return failure.
            if (c() == eof || !is_ascii_digit(char(c()))) {
                return false;
            }
            // 6.5.5.4. While c is an ASCII digit:
            while (c() != eof && is_ascii_digit(char(c()))) {
                // 6.5.5.4.1-6.5.5.4.4. The digits make ipv4Piece; a leading zero fails.
                int number = c() - '0';
                if (piece < 0) {
                    piece = number;
                } else if (piece == 0) {
                    return false;
                } else {
                    piece = piece * 10 + number;
                }
                // 6.5.5.4.5. If ipv4Piece is greater than 255, return failure.
                if (piece > 255) {
                    return false;
                }
                // 6.5.5.4.6. Pointer on by 1.
                ++m_pointer;
            }
            // 6.5.5.5. address[pieceIndex] = address[pieceIndex] * 0x100 + ipv4Piece.
            m_address[m_piece_index] =
                static_cast<std::uint16_t>(m_address[m_piece_index] * 0x100 + piece);
            // 6.5.5.6, 6.5.5.7. numbersSeen on by 1; after 2 and 4, pieceIndex on by 1.
            ++numbers_seen;
            if (numbers_seen == 2 || numbers_seen == 4) {
                ++m_piece_index;
            }
        }
        // 6.5.6. If numbersSeen is not 4, return failure.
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
    // Starting at 1 makes a lone zero piece too short to win, and the strict comparison below
    // keeps the first of several equal runs.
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
    // 1-3. output empty, compress the compressed piece index, ignore0 false.
    std::string output;
    int compress = compressed_piece_index(address);
    bool ignore0 = false;
    // 4. For each piece:
    for (int i = 0; i < 8; ++i) {
        // 4.1, 4.2. Zero pieces after the compression are skipped; the first other ends it.
        if (ignore0 && address[i] == 0) {
            continue;
        }
        ignore0 = false;
        // 4.3. At the compressed piece: "::" first, ":" later; then ignore0; continue.
        if (compress == i) {
            output += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        // 4.4. The piece as the shortest lowercase hexadecimal number.
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            int digit = (address[i] >> shift) & 0xF;
            if (leading && digit == 0 && shift != 0) {
                continue;
            }
            leading = false;
            output += hex_digits[digit];
        }
        // 4.5. A ":" after every piece but the last.
        if (i != 7) {
            output += ':';
        }
    }
    // 5. Return output.
    return output;
}

}  // namespace tallyhop::url
