#include "url/unicode_data.h"

#include <algorithm>
#include <iterator>

namespace tallyhop::url::unicode {
namespace {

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
    std::uint8_t is_mark;
    std::uint8_t combining_class;
};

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

// The row of a range table that covers code_point (tables start at U+0000).
template <typename Row, std::size_t N>
const Row& covering_row(const Row (&rows)[N], char32_t code_point) {
    auto after = std::upper_bound(std::begin(rows), std::end(rows), code_point,
                                  [](char32_t value, const Row& row) { return value < row.first; });
    return *std::prev(after);
}

}  // namespace

std::string_view version() {
    return kUnicodeVersion;
}

IdnaEntry idna_entry(char32_t code_point) {
    const IdnaRange& row = covering_row(kIdnaRanges, code_point);
    return {row.status,
            std::u32string_view(kIdnaMappingPool + row.mapping_offset, row.mapping_length)};
}

CharacterProperties properties(char32_t code_point) {
    const PropertyRange& row = covering_row(kPropertyRanges, code_point);
    return {BidiClass(row.bidi_class), JoiningType(row.joining_type), row.is_mark != 0,
            row.combining_class};
}

std::u32string_view canonical_decomposition(char32_t code_point) {
    auto found = std::lower_bound(
        std::begin(kDecompositions), std::end(kDecompositions), code_point,
        [](const Decomposition& row, char32_t value) { return row.code_point < value; });
    if (found == std::end(kDecompositions) || found->code_point != code_point)
        return {};
    return {kDecompositionPool + found->offset, found->length};
}

char32_t primary_composite(char32_t first, char32_t second) {
    auto key = [](char32_t a, char32_t b) { return (std::uint64_t(a) << 32) | b; };
    auto found = std::lower_bound(
        std::begin(kCompositions), std::end(kCompositions), key(first, second),
        [&](const Composition& row, std::uint64_t k) { return key(row.first, row.second) < k; });
    if (found == std::end(kCompositions) || found->first != first || found->second != second)
        return 0;
    return found->composite;
}

}  // namespace tallyhop::url::unicode
