/*
 * Judges one label at a time from the joining type, combining class and direction class of its
 * characters, looked up in the Unicode property tables. The joiner check looks at the neighbours
 * of each joiner, while the direction check lets the first character choose one of two rule sets,
 * which then tests the whole label and its ending. No state is kept between calls. The direction
 * check does not consult has_right_to_left itself, so a caller has to combine the two: plain "1a"
 * fails the direction rules, because a digit cannot come first.
 */
#include "url/idna_label_rules.h"

#include <initializer_list>

#include "url/unicode_data.h"

namespace tallyhop::url {
namespace {

using unicode::BidiClass;
using unicode::JoiningType;

constexpr char32_t zero_width_non_joiner = 0x200C;
constexpr char32_t zero_width_joiner = 0x200D;

BidiClass bidi_class(char32_t c) {
    return unicode::properties(c).bidi_class;
}

JoiningType joining_type(char32_t c) {
    return unicode::properties(c).joining_type;
}

// The i > 0 test must come first, since a joiner that opens the label has no character before it
// to read.
bool follows_virama(std::u32string_view label, std::size_t i) {
    return i > 0 &&
           unicode::properties(label[i - 1]).combining_class == unicode::virama_combining_class;
}

// (L or D) T* before the non-joiner and T* (R or D) after it.
bool joins_around(std::u32string_view label, std::size_t i) {
    // Both scans step over T characters. For D T U+200C T R, i is 2: before stops at 1 and finds
    // D, after stops at 4 and finds R, so the result is true.
    std::size_t before = i;
    while (before > 0 && joining_type(label[before - 1]) == JoiningType::T) {
        --before;
    }
    if (before == 0) {
        return false;
    }
    JoiningType left = joining_type(label[before - 1]);
    if (left != JoiningType::L && left != JoiningType::D) {
        return false;
    }
    std::size_t after = i + 1;
    while (after < label.size() && joining_type(label[after]) == JoiningType::T) {
        ++after;
    }
    if (after == label.size()) {
        return false;
    }
    JoiningType right = joining_type(label[after]);
    return right == JoiningType::R || right == JoiningType::D;
}

bool is_one_of(BidiClass value, std::initializer_list<BidiClass> classes) {
    for (BidiClass c : classes) {
        if (value == c) {
            return true;
        }
    }
    return false;
}

// The class of the last character that is not a non-spacing mark.
BidiClass last_class_before_marks(std::u32string_view label) {
    std::size_t end = label.size();
    while (end > 0 && bidi_class(label[end - 1]) == BidiClass::NSM) {
        --end;
    }
    // NSM stands for a label that is empty or all marks; neither rule set accepts it as an ending,
    // so such a label fails.
    return end == 0 ? BidiClass::NSM : bidi_class(label[end - 1]);
}

bool passes_right_to_left_rules(std::u32string_view label) {
    bool has_european_number = false;
    bool has_arabic_number = false;
    for (char32_t c : label) {
        BidiClass value = bidi_class(c);
        if (!is_one_of(value, {BidiClass::R, BidiClass::AL, BidiClass::AN, BidiClass::EN,
                               BidiClass::ES, BidiClass::CS, BidiClass::ET, BidiClass::ON,
                               BidiClass::BN, BidiClass::NSM})) {
            return false;
        }
        has_european_number |= value == BidiClass::EN;
        has_arabic_number |= value == BidiClass::AN;
    }
    // Either kind of digit is allowed alone, but the two together fail, wherever they stand in the
    // label.
    if (has_european_number && has_arabic_number) {
        return false;
    }
    return is_one_of(last_class_before_marks(label),
                     {BidiClass::R, BidiClass::AL, BidiClass::EN, BidiClass::AN});
}

bool passes_left_to_right_rules(std::u32string_view label) {
    for (char32_t c : label) {
        if (!is_one_of(bidi_class(c),
                       {BidiClass::L, BidiClass::EN, BidiClass::ES, BidiClass::CS, BidiClass::ET,
                        BidiClass::ON, BidiClass::BN, BidiClass::NSM})) {
            return false;
        }
    }
    // Trailing marks are skipped, so L EN NSM ends in EN and passes, while L ES ends in ES and
    // fails.
    return is_one_of(last_class_before_marks(label), {BidiClass::L, BidiClass::EN});
}

}  // namespace

bool passes_joiner_rules(std::u32string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == zero_width_joiner && !follows_virama(label, i)) {
            return false;
        }
        if (label[i] == zero_width_non_joiner && !follows_virama(label, i) &&
            !joins_around(label, i)) {
            return false;
        }
    }
    return true;
}

bool has_right_to_left(std::u32string_view label) {
    for (char32_t c : label) {
        // ASCII holds no character of these three classes, so the comparison spares it the table
        // lookup without changing the answer.
        if (c >= 0x80 && is_one_of(bidi_class(c), {BidiClass::R, BidiClass::AL, BidiClass::AN})) {
            return true;
        }
    }
    return false;
}

bool passes_bidi_rules(std::u32string_view label) {
    if (label.empty()) {
        return true;
    }
    BidiClass first = bidi_class(label.front());
    if (first == BidiClass::R || first == BidiClass::AL) {
        return passes_right_to_left_rules(label);
    }
    if (first == BidiClass::L) {
        return passes_left_to_right_rules(label);
    }
    return false;
}

}  // namespace tallyhop::url
