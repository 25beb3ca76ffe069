/*
 * Answers lookups for single code points from the generated tables that unicode_tables.inc puts
 * into this namespace. Status and property queries go through RangeTable, where a row holds from
 * its first code point up to the next row's. Decompositions and compositions are sparse instead: a
 * binary search looks for an exact match and reports a miss as an empty view or 0. Both kinds of
 * search need sorted tables.
 */
#include "url/unicode_data.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>

namespace tallyhop::url::unicode {
namespace {

// All code points of a row share one status and one mapping, so neighbours that map to different
// text need rows of their own.
struct IdnaRange {
    char32_t first;
    std::uint16_t mapping_offset;
    std::uint8_t mapping_length;
    IdnaStatus status;
};

struct PropertyRange {
    char32_t first;
    std::uint8_t bidi_class;
    std::uint8_t joining_type;
    std::uint8_t flags;
    std::uint8_t combining_class;
};

constexpr std::uint8_t flag_mark = 1;
constexpr std::uint8_t flag_nfc_changes = 2;

struct Decomposition {
    char32_t code_point;
    std::uint16_t offset;
    std::uint8_t length;
};

struct Composition {
    char32_t first;
    char32_t second;
    char32_t composite;
};

#include "url/unicode_tables.inc"

// Finds the row of a range table (sorted, starting at U+0000) that covers a code point. An index
// built at compile time gives, per block of 256 code points, the row covering its start, so a
// lookup searches only the few rows of its block.
template <const auto& rows>
class RangeTable {
public:
    using Row = std::remove_cvref_t<decltype(rows[0])>;

    // code_point must not exceed U+10FFFF, the end of block_index. U+1F600, for example, falls in
    // block 0x1F6.
    static const Row& find(char32_t code_point) {
        std::size_t block = code_point >> block_bits;
        const Row* first = rows + block_index[block] + 1;
        // The row covering the next block's start may begin inside this block, so it is searched
        // too; the last block runs to the table's end.
        const Row* last =
            block + 1 < block_count ? rows + block_index[block + 1] + 1 : std::end(rows);
        auto after = std::upper_bound(first, last, code_point, [](char32_t value, const Row& row) {
            return value < row.first;
        });
        return *std::prev(after);
    }

private:
    static constexpr std::size_t block_bits = 8;
    static constexpr std::size_t block_count = (0x10FFFF >> block_bits) + 1;
    static_assert(std::size(rows) <= 0xFFFF);

    static constexpr std::array<std::uint16_t, block_count> build_index() {
        std::array<std::uint16_t, block_count> index{};
        std::size_t row = 0;
        for (std::size_t block = 0; block < block_count; ++block) {
            auto start = char32_t(block << block_bits);
            while (row + 1 < std::size(rows) && rows[row + 1].first <= start) {
                ++row;
            }
            index[block] = std::uint16_t(row);
        }
        return index;
    }
    static constexpr std::array<std::uint16_t, block_count> block_index = build_index();
};

}  // namespace

std::string_view version() {
    return unicode_data_version;
}

IdnaEntry idna_entry(char32_t code_point) {
    const IdnaRange& row = RangeTable<idna_ranges>::find(code_point);
    return {row.status,
            std::u32string_view(idna_mapping_pool + row.mapping_offset, row.mapping_length)};
}

CharacterProperties properties(char32_t code_point) {
    const PropertyRange& row = RangeTable<property_ranges>::find(code_point);
    // The casts take table bytes as enumerator values, so reordering BidiClass or JoiningType
    // needs regenerated tables.
    return {BidiClass(row.bidi_class), JoiningType(row.joining_type), (row.flags & flag_mark) != 0,
            (row.flags & flag_nfc_changes) != 0, row.combining_class};
}

std::u32string_view canonical_decomposition(char32_t code_point) {
    auto found = std::lower_bound(
        std::begin(decompositions), std::end(decompositions), code_point,
        [](const Decomposition& row, char32_t value) { return row.code_point < value; });
    // lower_bound stops at the first row not below code_point, which may be a later code point's.
    if (found == std::end(decompositions) || found->code_point != code_point) {
        return {};
    }
    return {decomposition_pool + found->offset, found->length};
}

char32_t primary_composite(char32_t first, char32_t second) {
    // Packs the pair into one number that sorts by first, then second, the order compositions must
    // have.
    auto key = [](char32_t a, char32_t b) { return (std::uint64_t(a) << 32) | b; };
    auto found = std::lower_bound(
        std::begin(compositions), std::end(compositions), key(first, second),
        [&](const Composition& row, std::uint64_t k) { return key(row.first, row.second) < k; });
    if (found == std::end(compositions) || found->first != first || found->second != second) {
        return 0;
    }
    return found->composite;
}

}  // namespace tallyhop::url::unicode
