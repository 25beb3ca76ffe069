// Loading the web-platform-tests JSON data files the URL tests run as data.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace tallyhop::url::testing {

// JSON text may hold lone UTF-16 surrogate escapes (the data tests how they are replaced);
// the JSON reader rejects them, so they become U+FFFD as a browser's string conversion does.
inline std::string replace_lone_surrogates(const std::string& text) {
    auto surrogate_at = [&](std::size_t i, bool high) {
        if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u')) {
            return false;
        }
        unsigned value = std::stoul(text.substr(i + 2, 4), nullptr, 16);
        return high ? (value >= 0xD800 && value <= 0xDBFF) : (value >= 0xDC00 && value <= 0xDFFF);
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] != 'u') {
            out += text.substr(i, 2);  // another escape, e.g. "\\\\"
            ++i;
            continue;
        }
        if (surrogate_at(i, true) && surrogate_at(i + 6, false)) {
            out += text.substr(i, 12);
            i += 11;
        } else if (surrogate_at(i, true) || surrogate_at(i, false)) {
            out += "\\uFFFD";
            i += 5;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline nlohmann::json load_json(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(replace_lone_surrogates(text.str()));
}

}  // namespace tallyhop::url::testing
