// shell-probe opener-scope: the opener's scope decision for one URL or path, without launching.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/task_runner.h"
#include "probe.h"
#include "services/opener/opener_service.h"

namespace tallyhop::probe {
namespace {

using services::opener::OpenerScopeEntry;

// The error goes to standard output as JSON, like a decision does, so a caller parses one stream
// in both cases. Status 2 tells a failed run from a refusal, which exits with 0.
int fail(const std::string& message) {
    std::printf("%s\n", nlohmann::json{{"error", message}}.dump().c_str());
    return 2;
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and gets the
// same message as JSON that is no array. The first entry that from_json rejects ends the whole
// read with its error; "[]" gives an empty list.
Result<std::vector<std::shared_ptr<const OpenerScopeEntry>>> read_entries(const std::string& text) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_array()) {
        return make_error("expected a JSON array of scope entries: " + text);
    }
    std::vector<std::shared_ptr<const OpenerScopeEntry>> entries;
    for (const auto& value : json) {
        auto entry = TRY(OpenerScopeEntry::from_json(value));
        entries.push_back(std::make_shared<const OpenerScopeEntry>(std::move(entry)));
    }
    return entries;
}

int run(const Arguments& arguments) {
    std::string command = "open_url";
    std::string allow_text = "[]";
    std::string deny_text = "[]";
    std::string target;
    std::optional<std::string> with;
    std::string settings_text = "null";
    // Options are read as name and value pairs. An even count is what keeps arguments[i + 1] below
    // in range.
    if (arguments.size() % 2 != 0) {
        return fail("every option takes a value");
    }
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const auto name = arguments[i];
        const std::string value(arguments[i + 1]);
        if (name == "--command") {
            command = value;
        } else if (name == "--allow") {
            allow_text = value;
        } else if (name == "--deny") {
            // A repeated option overwrites the earlier value, so the last one counts.
            deny_text = value;
        } else if (name == "--url" || name == "--path") {
            // Both names fill the same target. Which check runs depends on --command alone, so
            // --path without "--command open_path" is still checked as a URL.
            target = value;
        } else if (name == "--with") {
            with = value;
        } else if (name == "--settings") {
            settings_text = value;
        } else {
            return fail("unknown option " + std::string(name));
        }
    }
    ipc::ScopeLists<OpenerScopeEntry> scope;
    auto allow = read_entries(allow_text);
    auto deny = read_entries(deny_text);
    // When both lists are bad, the error of the allow list is the one reported.
    if (!allow || !deny) {
        return fail(!allow ? allow.error().message : deny.error().message);
    }
    scope.allow = std::move(allow).value();
    scope.deny = std::move(deny).value();

    auto settings = nlohmann::json::parse(settings_text, nullptr, false);
    TaskRunner tasks(1);
    services::opener::OpenerService service;
    auto set_up =
        service.setup_with(&settings, tasks, nullptr,
                           services::DirectoryEnvironment::from_process("app.tallyhop.desktop"));
    if (!set_up) {
        return fail(set_up.error().message);
    }
    // Every command but open_path takes the URL check here. An unknown name is turned into an
    // error just below, before the decision can be printed.
    Result<void> decision = command == "open_path" ? service.check_path(scope, target, with)
                                                   : service.check_url(scope, target, with);
    if (command != "open_url" && command != "open_path") {
        return fail("--command must be open_url or open_path");
    }
    // A refusal is a normal result: "allowed" is false, the message is added, and the exit status
    // stays 0.
    nlohmann::json out{{"allowed", decision.has_value()}};
    if (!decision) {
        out["message"] = decision.error().message;
    }
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

const Subcommand subcommand{
    "opener-scope",
    "[--command open_url|open_path] [--allow ENTRIES_JSON] [--deny ENTRIES_JSON]\n"
    "      (--url URL | --path PATH) [--with APP] [--settings OPENER_SETTINGS_JSON]\n"
    "      the opener's scope decision, nothing launched: {\"allowed\": true} or\n"
    "      {\"allowed\": false, \"message\": \"Not allowed to open ...\"}",
    run};

}  // namespace
}  // namespace tallyhop::probe
