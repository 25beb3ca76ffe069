/*
 * Turns a domain name into a list of mapped, decoded and checked labels, then writes that list out
 * as ASCII or as UTF-8. Both public functions share one pass, which maps code points, normalizes,
 * splits at dots, decodes "xn--" labels and validates each result. Mapping has to come before
 * splitting, because it can produce dots, as with the ideographic full stop U+3002. An error sets
 * a flag and the pass goes on, so the Unicode form still has text to return, while the ASCII form
 * gives up.
 */
#include "url/uts46.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "url/idna_label_rules.h"
#include "url/nfc.h"
#include "url/punycode.h"
#include "url/unicode_data.h"

namespace tallyhop::url {
namespace {

constexpr std::u32string_view ace_prefix = U"xn--";
constexpr std::size_t max_label_length = 63;
constexpr std::size_t max_domain_length = 253;

struct Processed {
    std::vector<std::u32string> labels;
    bool has_errors = false;
};

bool is_ascii(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

std::u32string map_code_points(std::string_view domain) {
    std::u32string mapped;
    mapped.reserve(domain.size());
    std::size_t pos = 0;
    while (pos < domain.size()) {
        char32_t c = next_code_point(domain, pos);
        if (c < 0x80) {
            // ASCII skips the table and only changes case, so characters such as '_' or a space
            // survive until passes_code_point_rules judges them.
            mapped += to_ascii_lower(c);
            continue;
        }
        unicode::IdnaEntry entry = unicode::idna_entry(c);
        switch (entry.status) {
            case unicode::IdnaStatus::mapped:
                mapped += entry.mapping;
                break;
            case unicode::IdnaStatus::ignored:
                break;
            case unicode::IdnaStatus::valid:
            case unicode::IdnaStatus::disallowed:  // kept; the label check rejects it
                mapped += c;
                break;
        }
    }
    return mapped;
}

std::vector<std::u32string> split_labels(std::u32string_view domain) {
    std::vector<std::u32string> labels;
    labels.reserve(std::size_t(std::count(domain.begin(), domain.end(), U'.')) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t dot = domain.find(U'.', start);
        // On the last label dot is npos, and substr clamps the oversized count to the end. "a.b."
        // gives "a", "b" and ""; an empty domain gives one empty label.
        labels.emplace_back(domain.substr(start, dot - start));
        if (dot == std::u32string_view::npos) {
            return labels;
        }
        start = dot + 1;
    }
}

bool passes_hyphen_rules(std::u32string_view label, const Uts46Options& options) {
    if (!options.check_hyphens) {
        // The caller has already decoded labels with this prefix, so a match here means the
        // decoded text itself begins with "xn--".
        return !label.starts_with(ace_prefix);
    }
    if (label.size() >= 4 && label[2] == '-' && label[3] == '-') {
        return false;
    }
    // Empty labels pass here; only has_dns_lengths rejects them, when that option is on.
    return label.empty() || (label.front() != '-' && label.back() != '-');
}

bool passes_code_point_rules(std::u32string_view label, const Uts46Options& options) {
    for (char32_t c : label) {
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') {
                return false;  // mapped, so not in processed form
            }
            bool std3_valid = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
            if (c == '.' || (options.use_std3_ascii_rules && !std3_valid)) {
                return false;
            }
        } else if (unicode::idna_entry(c).status != unicode::IdnaStatus::valid) {
            return false;
        }
    }
    return true;
}

// The checks every label passes; a label decoded from Punycode must also be in NFC.
bool is_valid_label(std::u32string_view label, bool from_punycode, const Uts46Options& options) {
    // Other labels were normalized with the whole domain in process(), so only decoded text needs
    // this. The cheap test comes first to avoid a full normalization.
    if (from_punycode && !is_certainly_nfc(label) && to_nfc(label) != label) {
        return false;
    }
    if (!passes_hyphen_rules(label, options)) {
        return false;
    }
    if (!label.empty() && label.front() >= 0x80 && unicode::properties(label.front()).is_mark) {
        return false;
    }
    return passes_code_point_rules(label, options) && passes_joiner_rules(label);
}

// A label that begins "xn--": its decoded form, or false when it is not a valid encoding.
bool decode_label(std::u32string& label) {
    // Also makes the narrowing to char below lossless.
    if (!is_ascii(label)) {
        return false;
    }
    std::string encoded;
    for (char32_t c : label.substr(ace_prefix.size())) {
        encoded += char(c);
    }
    auto decoded = punycode_decode(encoded);
    // A decoded label without any non-ASCII character had no need of encoding: "xn--abc-" would be
    // a second spelling of "abc".
    if (!decoded || decoded->empty() || is_ascii(*decoded)) {
        return false;
    }
    label = std::move(*decoded);
    return true;
}

Processed process(std::string_view domain, const Uts46Options& options) {
    Processed result;
    std::u32string mapped = map_code_points(domain);
    if (!is_certainly_nfc(mapped)) {
        mapped = to_nfc(mapped);
    }
    result.labels = split_labels(mapped);
    bool is_bidi_domain = false;
    for (std::u32string& label : result.labels) {
        bool from_punycode = label.starts_with(ace_prefix);
        if (from_punycode && !decode_label(label)) {
            result.has_errors = true;
            // The label keeps its "xn--" form and skips the checks, but later labels are still
            // processed.
            continue;
        }
        if (!is_valid_label(label, from_punycode, options)) {
            result.has_errors = true;
        }
        is_bidi_domain = is_bidi_domain || has_right_to_left(label);
    }
    // One right-to-left label puts every label under the direction rules, including earlier ones,
    // so this waits until the loop has seen them all.
    if (is_bidi_domain) {
        result.has_errors =
            result.has_errors ||
            !std::all_of(result.labels.begin(), result.labels.end(),
                         [](const std::u32string& label) { return passes_bidi_rules(label); });
    }
    return result;
}

bool has_dns_lengths(std::string_view domain) {
    if (domain.ends_with('.')) {
        domain.remove_suffix(1);  // the root label
    }
    if (domain.empty() || domain.size() > max_domain_length) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t dot = domain.find('.', start);
        // For "ab.c" the lengths are 2 - 0 = 2, then 4 - 3 = 1. "a..b" gives a 0 and fails.
        std::size_t length = (dot == std::string_view::npos ? domain.size() : dot) - start;
        if (length == 0 || length > max_label_length) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

}  // namespace

Result<std::string> uts46_to_ascii(std::string_view domain, const Uts46Options& options) {
    Processed processed = process(domain, options);
    if (processed.has_errors) {
        return make_error("invalid domain");
    }
    std::string ascii;
    ascii.reserve(domain.size());
    for (std::size_t i = 0; i < processed.labels.size(); ++i) {
        if (i > 0) {
            ascii += '.';
        }
        const std::u32string& label = processed.labels[i];
        if (is_ascii(label)) {
            for (char32_t c : label) {
                ascii += char(c);
            }
            continue;
        }
        ascii += "xn--";
        // Labels are encoded afresh from their checked form: "BÜCHER" was mapped to "bücher" and
        // becomes "xn--bcher-kva".
        TRY(append_punycode(label, ascii));
    }
    // Measured on the encoded text, since Punycode changes a label's length.
    if (options.verify_dns_length && !has_dns_lengths(ascii)) {
        return make_error("domain or label too long or empty");
    }
    return ascii;
}

// Does not read verify_dns_length, so overlong or empty labels are not reported on that account.
Uts46Unicode uts46_to_unicode(std::string_view domain, const Uts46Options& options) {
    Processed processed = process(domain, options);
    Uts46Unicode result;
    result.has_errors = processed.has_errors;
    for (std::size_t i = 0; i < processed.labels.size(); ++i) {
        if (i > 0) {
            result.domain += '.';
        }
        result.domain += encode_utf8(processed.labels[i]);
    }
    return result;
}

}  // namespace tallyhop::url
