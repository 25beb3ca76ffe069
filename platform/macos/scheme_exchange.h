// The "ipc" scheme's request and response in the shapes WKURLSchemeTask takes and gives, worked
// out without Foundation: the request's defaults, and a response AppKit can build an
// NSHTTPURLResponse from (one value per header name, a valid status, the MIME type).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tallyhop::platform::macos {

// A task's request as NSURLRequest gives it: a missing method is GET, a missing body is empty.
SchemeRequest scheme_request(std::string_view method, std::string url,
                             std::vector<HttpHeader> headers, std::string body);

struct HttpResponseParts {
    int status = 200;
    // One entry per header name (names compare case-insensitively; the first spelling is kept);
    // repeated headers are joined with ", " in order.
    std::vector<std::pair<std::string, std::string>> header_fields;
    std::string mime_type;      // Content-Type's essence, lower case; "" when none
    std::string text_encoding;  // its charset parameter; "" when none
};

// A status outside 100..599 becomes 500; a header whose name or value could split the header
// block (CR, LF, NUL, or an empty or non-token name) is left out.
HttpResponseParts http_response_parts(const SchemeResponse& response);

// The test build's trace line for an answered task (platform/harness_environment.h), so that the
// launch test on a Mac sees which calls took the scheme and what they were answered: "ipc scheme
// answered POST 200; Name: value; ..." with the header fields in order.
std::string scheme_answer_trace(std::string_view method, const HttpResponseParts& response);

}  // namespace tallyhop::platform::macos
