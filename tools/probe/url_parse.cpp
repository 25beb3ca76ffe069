// shell-probe url-parse INPUT [BASE]: the URL's components, or {"failure":true}.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "probe.h"
#include "url/url.h"

namespace tallyhop::probe {
namespace {

int url_parse(const Arguments& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        std::fputs("usage: shell-probe url-parse INPUT [BASE]\n", stderr);
        return 2;
    }
    nlohmann::ordered_json out;
    // Empty when no base was given, which is different from a base that was given and did not
    // parse.
    std::optional<Result<url::Url>> base;
    if (arguments.size() == 2)
        base.emplace(url::parse(arguments[1]));
    // A bad base is reported as a failure without looking at the input, even if the input is an
    // absolute URL that would parse alone.
    if (base && !*base) {
        out["failure"] = true;
    } else if (auto parsed = url::parse(arguments[0], base ? &base->value() : nullptr)) {
        const url::Url& u = *parsed;
        // Each inner pair starts with a string, so the list becomes an object with its keys in
        // this order.
        out = {
            {"href", u.href()},         {"protocol", u.protocol()}, {"username", u.username()},
            {"password", u.password()}, {"host", u.host()},         {"hostname", u.hostname()},
            {"port", u.port()},         {"pathname", u.pathname()}, {"search", u.search()},
            {"hash", u.hash()},         {"origin", u.origin()},
        };
    } else {
        out["failure"] = true;
    }
    // Bytes that are not valid UTF-8 are replaced instead of making dump throw.
    std::puts(out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    // A URL that does not parse is a result, not an error, so the status is 0 here too.
    return 0;
}

const Subcommand kUrlParse{"url-parse", "INPUT [BASE]", url_parse};

}  // namespace
}  // namespace tallyhop::probe
