/*
 * Answers code point queries by binary search in constant tables, so a lookup takes logarithmic
 * time and keeps no state. The searches rely on the tables being sorted in ascending order.
 */
#include "url/text_properties.h"

#include <algorithm>
#include <iterator>

namespace tallyhop::url::unicode {
namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

struct CaseFold {
    char32_t code_point;
    char32_t folded;
};

#include "url/text_property_tables.inc"

template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t code_point) {
    // Finds the first range starting after the code point; only the one before it can hold the
    // value. With ranges 10-19 and 30-39, 25 is checked against 19 and fails, while 5 has no range
    // before it.
    auto after = std::upper_bound(
        std::begin(ranges), std::end(ranges), code_point,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != std::begin(ranges) && code_point <= std::prev(after)->last;
}

}  // namespace

std::string_view text_properties_version() {
    return text_properties_data_version;
}

char32_t simple_case_fold(char32_t code_point) {
    auto found = std::lower_bound(
        std::begin(simple_case_folding), std::end(simple_case_folding), code_point,
        [](const CaseFold& row, char32_t value) { return row.code_point < value; });
    if (found != std::end(simple_case_folding) && found->code_point == code_point) {
        return found->folded;
    }
    // Code points without a row fold to themselves.
    return code_point;
}

bool is_id_start(char32_t code_point) {
    return in_ranges(id_start_ranges, code_point);
}

bool is_id_continue(char32_t code_point) {
    return in_ranges(id_continue_ranges, code_point);
}

bool is_alphanumeric(char32_t code_point) {
    return in_ranges(alphanumeric_ranges, code_point);
}

}  // namespace tallyhop::url::unicode
