// Per-code-point Unicode data for domain names: the IDNA mapping and status, the properties the
// label rules read, and what NFC needs. Generated from one Unicode version (unicode_tables.inc),
// independent of the system's ICU.
#pragma once

#include <cstdint>
#include <string_view>

namespace tallyhop::url::unicode {

std::string_view version();

enum class IdnaStatus : std::uint8_t { valid, mapped, ignored, disallowed };

struct IdnaEntry {
    IdnaStatus status;
    std::u32string_view mapping;  // what a mapped code point becomes; empty otherwise
};

// Deviation characters (such as U+00DF) read as valid: hosts are processed nontransitionally.
IdnaEntry idna_entry(char32_t code_point);

enum class BidiClass : std::uint8_t {
    L,
    R,
    AL,
    EN,
    ES,
    ET,
    AN,
    CS,
    NSM,
    BN,
    B,
    S,
    WS,
    ON,
    LRE,
    LRO,
    RLE,
    RLO,
    PDF,
    LRI,
    RLI,
    FSI,
    PDI,
};

// U: non-joining, C: join causing, D: dual, L: left, R: right joining, T: transparent.
enum class JoiningType : std::uint8_t { U, C, D, L, R, T };

struct CharacterProperties {
    BidiClass bidi_class;
    JoiningType joining_type;
    bool is_mark;                  // General_Category Mn, Mc or Me
    bool may_change_under_nfc;     // its NFC quick check is not "yes"
    std::uint8_t combining_class;  // canonical combining class
};

CharacterProperties properties(char32_t code_point);

inline constexpr std::uint8_t virama_combining_class = 9;

// The full canonical decomposition; empty when there is none. Hangul syllables are not listed
// (they decompose arithmetically).
std::u32string_view canonical_decomposition(char32_t code_point);

// The primary composite of a pair, or 0 when the pair does not compose (Hangul aside).
char32_t primary_composite(char32_t first, char32_t second);

}  // namespace tallyhop::url::unicode
