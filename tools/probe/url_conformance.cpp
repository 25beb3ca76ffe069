// shell-probe url-test FILE: runs a file of URL parsing cases (the urltestdata.json schema) and
// prints "N passed, N failed"; mismatches are listed on standard error.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "probe.h"
#include "url/url.h"

namespace tallyhop::probe {
namespace {

using nlohmann::json;

// Maps a key of the test schema to the matching accessor. Anything not named falls through to the
// origin, so a new key needs its own branch, or it would be compared with the origin unnoticed.
std::string component(const url::Url& u, const std::string& key) {
    if (key == "href")
        return u.href();
    if (key == "protocol")
        return std::string(u.protocol());
    if (key == "username")
        return std::string(u.username());
    if (key == "password")
        return std::string(u.password());
    if (key == "host")
        return u.host();
    if (key == "hostname")
        return std::string(u.hostname());
    if (key == "port")
        return std::string(u.port());
    if (key == "pathname")
        return std::string(u.pathname());
    if (key == "search")
        return std::string(u.search());
    if (key == "hash")
        return std::string(u.hash());
    return u.origin();
}

// The first mismatch of one case, or "".
std::string check_case(const json& entry) {
    // The two layers separate three states: no base given, a base that failed to parse, and a
    // usable base. A base that is null or absent in the case leaves the optional empty, and the
    // input is parsed on its own.
    std::optional<Result<url::Url>> base;
    if (entry.contains("base") && entry["base"].is_string()) {
        base.emplace(url::parse(entry["base"].get<std::string>()));
        if (!*base)
            return "base does not parse";
    }
    auto parsed = url::parse(entry["input"].get<std::string>(), base ? &base->value() : nullptr);
    // For a case that expects failure the outcome of the parse is the whole test; no components
    // are compared.
    if (entry.value("failure", false))
        return parsed ? "expected failure" : "";
    if (!parsed)
        return "unexpected failure";
    // Components are compared in this order and the first difference ends the case, so one fault
    // that affects several of them is listed once, usually under href.
    for (const char* key : {"href", "protocol", "username", "password", "host", "hostname", "port",
                            "pathname", "search", "hash", "origin"}) {
        // A case need not state every component; those it leaves out are not checked.
        if (!entry.contains(key))
            continue;
        std::string actual = component(*parsed, key);
        if (entry[key] != actual)
            return std::string(key) + " is \"" + actual + "\"";
    }
    return "";
}

int url_conformance(const Arguments& arguments) {
    if (arguments.size() != 1) {
        std::fputs("usage: shell-probe url-test FILE\n", stderr);
        return 2;
    }
    std::ifstream file{std::string(arguments[0])};
    json cases;
    try {
        // A file that cannot be opened reads as empty input, which the parser rejects, so this one
        // catch covers both a missing file and malformed JSON.
        cases = json::parse(file);
    } catch (const json::exception& error) {
        std::fprintf(stderr, "cannot read %s: %s\n", std::string(arguments[0]).c_str(),
                     error.what());
        return 2;
    }
    int passed = 0;
    int failed = 0;
    for (const json& entry : cases) {
        // The schema mixes plain strings in as remarks between the cases. They are skipped and
        // count as neither passed nor failed.
        if (!entry.is_object() || !entry.contains("input"))
            continue;
        std::string problem;
        // Caught for each case separately: a field of the wrong type, such as an input that is a
        // number, fails that case and the run goes on.
        try {
            problem = check_case(entry);
        } catch (const json::exception& error) {
            problem = error.what();
        }
        if (problem.empty()) {
            ++passed;
        } else {
            ++failed;
            // Dumping the input escapes control characters, so tabs and newlines in it stay
            // visible and the report keeps to one line.
            std::fprintf(stderr, "%s: %s\n", entry["input"].dump().c_str(), problem.c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Status 1 means that cases failed, while 2 is kept for wrong usage or an unreadable file.
    return failed == 0 ? 0 : 1;
}

const Subcommand kUrlTest{"url-test", "FILE", url_conformance};

}  // namespace
}  // namespace tallyhop::probe
