/*
 * Normalizes text to NFC in three passes over one buffer: decompose every code point, sort the
 * marks, then recombine. The order is binding, because compose relies on sorted combining classes
 * to tell whether a mark can still reach its starter. to_nfc first tries is_certainly_nfc and
 * returns a plain copy when that succeeds, so the passes run only on text that may change. Hangul
 * is computed from the constants, everything else comes from the unicode tables.
 */
#include "url/nfc.h"

#include <algorithm>

#include "url/unicode_data.h"

namespace tallyhop::url {
namespace {

// Hangul syllables decompose and compose arithmetically.
constexpr char32_t syllable_base = 0xAC00;
constexpr char32_t leading_base = 0x1100;
constexpr char32_t vowel_base = 0x1161;
// One below the first trailing consonant, so that trailing index 0 means "no trailing consonant";
// trailing_count includes that empty case.
constexpr char32_t trailing_base = 0x11A7;
constexpr char32_t leading_count = 19;
constexpr char32_t vowel_count = 21;
constexpr char32_t trailing_count = 28;
constexpr char32_t syllables_per_leading = vowel_count * trailing_count;
constexpr char32_t syllable_count = leading_count * syllables_per_leading;

// Below U+00C0 nothing decomposes; below U+0300 nothing combines with what precedes it or
// reorders, so text below U+0300 is already in NFC.
constexpr char32_t first_decomposable = 0xC0;
constexpr char32_t first_combining = 0x300;

bool is_syllable(char32_t c) {
    return c >= syllable_base && c < syllable_base + syllable_count;
}

// Class 0 marks a starter. Skipping the table lookup below U+0300 gives the same answer, as
// nothing there combines.
std::uint8_t combining_class(char32_t c) {
    return c < first_combining ? 0 : unicode::properties(c).combining_class;
}

void append_decomposed(char32_t c, std::u32string& out) {
    if (is_syllable(c)) {
        // For U+D55C the index is 10588: 10588 / 588 gives leading 18 (U+1112), the remainder 4 /
        // 28 gives vowel 0 (U+1161), and 10588 % 28 gives trailing 4 (U+11AB).
        char32_t index = c - syllable_base;
        out += leading_base + index / syllables_per_leading;
        out += vowel_base + (index % syllables_per_leading) / trailing_count;
        if (char32_t trailing = index % trailing_count; trailing != 0) {
            out += trailing_base + trailing;
        }
        return;
    }
    // The parts are appended as they stand, with no second lookup, so the table has to supply full
    // decompositions. An empty result means that the code point stands for itself.
    std::u32string_view parts =
        c < first_decomposable ? std::u32string_view{} : unicode::canonical_decomposition(c);
    if (parts.empty()) {
        out += c;
    } else {
        out += parts;
    }
}

// Canonical ordering: each run of non-starters sorted stably by combining class.
void reorder(std::u32string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (combining_class(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && combining_class(text[end]) != 0) {
            ++end;
        }
        // Stability matters: marks of equal class interact, so their relative order carries
        // meaning and must survive the sort.
        std::stable_sort(
            text.begin() + std::ptrdiff_t(i), text.begin() + std::ptrdiff_t(end),
            [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
        i = end;
    }
}

// Returns the single code point for the pair, or 0 when there is none. Hangul composes in two
// steps, leading plus vowel and then that syllable plus trailing, which works because compose
// feeds each result back in as first.
char32_t compose_pair(char32_t first, char32_t second) {
    if (first >= leading_base && first < leading_base + leading_count && second >= vowel_base &&
        second < vowel_base + vowel_count) {
        return syllable_base +
               ((first - leading_base) * vowel_count + (second - vowel_base)) * trailing_count;
    }
    // Only a syllable without a trailing consonant, whose index is a multiple of 28, can take one.
    if (is_syllable(first) && (first - syllable_base) % trailing_count == 0 &&
        second > trailing_base && second < trailing_base + trailing_count) {
        return first + (second - trailing_base);
    }
    return unicode::primary_composite(first, second);
}

std::u32string compose(const std::u32string& decomposed) {
    constexpr std::size_t no_starter = std::u32string::npos;
    std::u32string out;
    out.reserve(decomposed.size());
    std::size_t starter = no_starter;
    std::uint8_t last_class = 0;  // of the last character kept after the starter
    for (char32_t c : decomposed) {
        std::uint8_t c_class = combining_class(c);
        // Marks ahead of the first starter have nothing to join and are kept as they are.
        if (starter != no_starter) {
            bool adjacent = out.size() - 1 == starter;
            // A kept character between the starter and c blocks c unless its class is lower. A
            // second starter (class 0) is therefore blocked as soon as one mark has been kept in
            // between.
            bool blocked = !adjacent && last_class >= c_class;
            if (!blocked) {
                if (char32_t composite = compose_pair(out[starter], c); composite != 0) {
                    out[starter] = composite;
                    // The absorbed character leaves last_class alone, since it was never kept; the
                    // next one is still compared with the last character really in out.
                    continue;
                }
            }
        }
        if (c_class == 0) {
            starter = out.size();
        }
        last_class = c_class;
        out += c;
    }
    return out;
}

}  // namespace

bool is_certainly_nfc(std::u32string_view text) {
    std::uint8_t last_class = 0;
    for (char32_t c : text) {
        if (c < first_combining) {
            last_class = 0;
            continue;
        }
        unicode::CharacterProperties properties = unicode::properties(c);
        // Equal classes in a row are fine; only a drop to a lower nonzero class shows that
        // reordering is needed.
        if (properties.may_change_under_nfc ||
            (properties.combining_class != 0 && last_class > properties.combining_class)) {
            return false;
        }
        last_class = properties.combining_class;
    }
    return true;
}

std::u32string to_nfc(std::u32string_view text) {
    if (is_certainly_nfc(text)) {
        return std::u32string(text);
    }
    std::u32string decomposed;
    decomposed.reserve(text.size());
    for (char32_t c : text) {
        append_decomposed(c, decomposed);
    }
    reorder(decomposed);
    return compose(decomposed);
}

}  // namespace tallyhop::url
