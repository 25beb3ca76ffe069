/*
 * Builds fixed code point sets from inclusive ranges; the one for "." is the complement of its
 * four line terminators.
 */
#include "url/regex_character_classes.h"

namespace tallyhop::url {

CodePointSet digit_set() {
    return CodePointSet::range('0', '9');
}

CodePointSet word_set() {
    CodePointSet set = CodePointSet::range('a', 'z');
    set.add('A', 'Z');
    set.add('0', '9');
    set.add('_', '_');
    return set;
}

CodePointSet space_set() {
    // The inclusive range U+0009 to U+000D also takes in line feed, vertical tab and form feed.
    CodePointSet set = CodePointSet::range('\t', '\r');
    for (char32_t c : {U' ', U'\u00A0', U'\u1680', U'\u2028', U'\u2029', U'\u202F', U'\u205F',
                       U'\u3000', U'\uFEFF'}) {
        set.add(c, c);
    }
    set.add(0x2000, 0x200A);
    return set;
}

CodePointSet any_but_line_terminator() {
    CodePointSet terminators = CodePointSet::of('\n');
    for (char32_t c : {U'\r', U'\u2028', U'\u2029'}) {
        terminators.add(c, c);
    }
    return terminators.complement();
}

}  // namespace tallyhop::url
