// shell-probe event-filter: whether a listener with a given target receives an emission.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/event_filter.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

// Errors go to standard output as a JSON object, like results do, so a caller can parse the output
// in both cases and tell them apart by the "error" key or by exit status 2.
int fail(const std::string& message) {
    std::printf("%s\n", nlohmann::json{{"error", message}}.dump().c_str());
    return 2;
}

int run(const Arguments& arguments) {
    std::string emit = "all";
    std::string target_text;
    std::string listener_text;
    std::string window;
    // The condition i + 1 < size keeps arguments[i + 1] in range when the count is odd. With three
    // arguments the pair at 0 is read, the loop stops at 2, and the check after it reports the
    // missing value. An unknown option in an earlier pair is therefore reported first.
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const auto name = arguments[i];
        const std::string value(arguments[i + 1]);
        if (name == "--emit") {
            emit = value;
        } else if (name == "--target") {
            target_text = value;
        } else if (name == "--listener") {
            listener_text = value;
        } else if (name == "--window") {
            window = value;
        } else {
            return fail("unknown option " + std::string(name));
        }
    }
    if (arguments.size() % 2 != 0) {
        return fail("every option takes a value");
    }
    // Parsing with exceptions turned off yields a discarded value for malformed text, so bad JSON
    // and a bad target both come back as an error Result. The caller prefixes the option name.
    auto read_target = [](const std::string& text) -> Result<bridge::EventTarget> {
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded()) {
            return make_error("not JSON: " + text);
        }
        return bridge::EventTarget::from_json(json);
    };
    // The listener is needed for every kind of emission. Leaving the option out leaves the text
    // empty, which is not JSON and ends here.
    auto listener = read_target(listener_text);
    if (!listener) {
        return fail("--listener: " + listener.error().message);
    }
    // Starts as the filter for "all", which is why the branches below only need to reject other
    // words and have no case that sets it.
    bridge::EventFilter filter = bridge::EmitToAll{};
    if (emit == "target") {
        // --target is read only for this kind of emission; with "all" or "window" its text is
        // never parsed.
        auto target = read_target(target_text);
        if (!target) {
            return fail("--target: " + target.error().message);
        }
        filter = bridge::filter_for_target(*target);
    } else if (emit == "window") {
        // The window label is taken as plain text, unlike the two targets, which are JSON.
        filter = bridge::EmitToWindow{window};
    } else if (emit != "all") {
        return fail("--emit must be all, target or window");
    }
    std::printf("%s\n",
                nlohmann::json{{"passes", bridge::passes(filter, *listener)}}.dump().c_str());
    return 0;
}

const Subcommand subcommand{
    "event-filter",
    "--listener TARGET_JSON [--emit all|target|window] [--target TARGET_JSON] [--window LABEL]\n"
    "      whether a listener with that target receives the emission: {\"passes\": bool}\n"
    "      e.g. --emit target --target '{\"kind\":\"Window\",\"label\":\"main\"}' "
    "--listener '{\"kind\":\"AnyLabel\",\"label\":\"main\"}'",
    run};

}  // namespace
}  // namespace tallyhop::probe
