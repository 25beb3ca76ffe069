/*
 * Parses, prints and orders semantic versions. SemVer::parse cuts the text into numbers,
 * pre-release and build metadata, then checks each piece, and the first failure returns an error
 * quoting the whole text. The ordering relies on what parsing refuses: numeric pre-release
 * identifiers have no leading zeros, so they can be compared as strings without conversion.
 */
#include "base/semver.h"

#include <algorithm>
#include <limits>

namespace tallyhop {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The empty check is needed because all_of is true for an empty range.
bool is_numeric(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

Error version_error(std::string_view text, std::string_view reason) {
    return make_error("invalid semantic version \"" + std::string(text) +
                      "\": " + std::string(reason));
}

// `part` is the number to parse; `whole` and `name` serve the error messages.
Result<std::uint64_t> parse_number(std::string_view whole, std::string_view part,
                                   std::string_view name) {
    if (part.empty()) {
        return version_error(whole, "empty " + std::string(name) + " version");
    }
    if (!is_numeric(part)) {
        return version_error(whole, std::string(name) + " version is not a number");
    }
    if (part.size() > 1 && part.front() == '0') {
        return version_error(whole, std::string(name) + " version has a leading zero");
    }
    std::uint64_t value = 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    for (char c : part) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the arithmetic cannot wrap. At 1844674407370955161 a next
        // digit 5 is accepted and gives the 64-bit maximum, while 6 lowers the bound to
        // 1844674407370955160 and is refused.
        if (value > (max - digit) / 10) {
            return version_error(whole, std::string(name) + " version is too large");
        }
        value = value * 10 + digit;
    }
    return value;
}

// Splits at the dots: "rc.1" gives "rc" and "1". An empty `part` or a dot at either end leaves an
// empty identifier, which is an error, so the list returned has at least one entry.
Result<std::vector<std::string>> parse_identifiers(std::string_view whole, std::string_view part,
                                                   bool pre_release) {
    const char* what = pre_release ? "pre-release" : "build metadata";
    std::vector<std::string> identifiers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = part.find('.', start);
        const std::string_view id = part.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (id.empty()) {
            return version_error(whole, std::string("empty ") + what + " identifier");
        }
        if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
            return version_error(whole, std::string(what) + " identifier \"" + std::string(id) +
                                            "\" has a character other than [0-9A-Za-z-]");
        }
        // Build metadata may keep leading zeros, as it takes no part in the ordering: "1.0.0+007"
        // is accepted and "1.0.0-007" is not. A lone "0" and mixed identifiers such as "0a" pass.
        if (pre_release && is_numeric(id) && id.size() > 1 && id.front() == '0') {
            return version_error(whole, "numeric pre-release identifier \"" + std::string(id) +
                                            "\" has a leading zero");
        }
        identifiers.emplace_back(id);
        if (dot == std::string_view::npos) {
            return identifiers;
        }
        start = dot + 1;
    }
}

// Numbers rank below identifiers with letters or hyphens. Digits are not converted, so their count
// is not limited by an integer type: "9" is less than "10" by length, and "10" less than "12" by
// text.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    const bool a_numeric = is_numeric(a);
    const bool b_numeric = is_numeric(b);
    if (a_numeric && b_numeric) {
        // No leading zeros, so the longer number is the larger one.
        if (a.size() != b.size()) {
            return a.size() <=> b.size();
        }
        return a.compare(b) <=> 0;
    }
    if (a_numeric != b_numeric) {
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // Compares by ASCII value, so upper case sorts before lower case: "RC" is less than "alpha".
    return a.compare(b) <=> 0;
}

std::string join(const std::vector<std::string>& identifiers) {
    std::string text;
    for (const auto& id : identifiers) {
        if (!text.empty()) {
            text += '.';
        }
        text += id;
    }
    return text;
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
    std::string_view rest = text;
    std::string_view build_part;
    std::string_view pre_part;
    bool has_build = false;
    bool has_pre = false;
    // The '+' must be cut off before looking for '-', because build metadata may contain hyphens:
    // "1.2.3+a-b" has no pre-release. Later hyphens stay in the pre-release, so "1.2.3-x-y" gives
    // "x-y".
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        build_part = rest.substr(plus + 1);
        rest = rest.substr(0, plus);
        has_build = true;
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        pre_part = rest.substr(dash + 1);
        rest = rest.substr(0, dash);
        // The flag tells "1.2.3-", which must fail on its empty identifier, from "1.2.3", which
        // has no pre-release.
        has_pre = true;
    }

    std::string_view numbers[3];
    for (int i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        if (i < 2 && dot == std::string_view::npos) {
            return version_error(text, "expected major.minor.patch");
        }
        numbers[i] = i < 2 ? rest.substr(0, dot) : rest;
        rest = i < 2 ? rest.substr(dot + 1) : std::string_view{};
    }

    SemVer version;
    const char* names[3] = {"major", "minor", "patch"};
    std::uint64_t* fields[3] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        *fields[i] = TRY(parse_number(text, numbers[i], names[i]));
    }
    if (has_pre) {
        version.pre_release = TRY(parse_identifiers(text, pre_part, true));
    }
    if (has_build) {
        version.build = TRY(parse_identifiers(text, build_part, false));
    }
    return version;
}

// For a parsed version this gives back the text it was parsed from, since spellings such as "01"
// were refused.
std::string SemVer::to_string() const {
    std::string text =
        std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    if (!pre_release.empty()) {
        text += '-' + join(pre_release);
    }
    if (!build.empty()) {
        text += '+' + join(build);
    }
    return text;
}

// Build metadata is ignored, so an equal result does not mean identical versions: "1.0.0+a" and
// "1.0.0+b" compare equal.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
    if (auto c = a.major <=> b.major; c != 0) {
        return c;
    }
    if (auto c = a.minor <=> b.minor; c != 0) {
        return c;
    }
    if (auto c = a.patch <=> b.patch; c != 0) {
        return c;
    }
    if (a.pre_release.empty() || b.pre_release.empty()) {
        // A release ranks above any of its pre-releases.
        return a.pre_release.empty() <=> b.pre_release.empty();
    }
    const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) {
            return c;
        }
    }
    // When all shared identifiers are equal, the longer list ranks higher: "1.0.0-alpha" is less
    // than "1.0.0-alpha.1".
    return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace tallyhop
