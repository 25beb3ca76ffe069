/*
 * Serves page calls that arrive as requests: the request is read into a bridge call, the call goes
 * through the key check, and its result comes back as a response. handle_request is the one path
 * behind both handle overloads; it answers OPTIONS, other methods, a gone web view and unreadable
 * requests itself. Only a call that was read whole reaches the key check, with a responder that
 * builds the response from the result. The overloads differ in whether body and headers are copied
 * or may be moved out.
 */
#include "bridge/request_transport.h"

#include <optional>

#include "base/text.h"
#include "bridge/header_text.h"
#include "ipc/page_json_scanner.h"
#include "ipc/protocol_names.h"
#include "ipc/respond.h"
#include "url/percent_encoding.h"
#include "url/url.h"

namespace tallyhop::bridge {

namespace {

// Also the type assumed when a request has no Content-Type header, or one that is not readable
// text.
constexpr std::string_view octet_stream = "application/octet-stream";
constexpr std::string_view json_type = "application/json";

// The first header of that name.
std::optional<std::string_view> find_header(const platform::SchemeRequest& request,
                                            std::string_view name) {
    // With headers in place, the plain list is not consulted at all; the two sources are never
    // merged.
    if (request.headers_in_place) {
        return request.headers_in_place->first(name);
    }
    for (const auto& header : request.headers) {
        if (equals_ignoring_ascii_case(header.name, name)) {
            return header.value;
        }
    }
    return std::nullopt;
}

bool is_http_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters HTTP allows in a token. Empty text fails, so "/json" and "text/" have no essence.
bool is_token(std::string_view text) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Both parts are views into the text given to mime_essence, which must outlive them.
struct MimeEssence {
    std::string_view type;
    std::string_view subtype;

    bool is(std::string_view essence) const {
        auto slash = essence.find('/');
        return equals_ignoring_ascii_case(type, essence.substr(0, slash)) &&
               equals_ignoring_ascii_case(subtype, essence.substr(slash + 1));
    }
};

// A MIME type's essence ("type/subtype", compared without regard to case); parameters are read
// past and ignored, so "application/json; charset=utf-8" counts as JSON.
std::optional<MimeEssence> mime_essence(std::string_view text) {
    while (!text.empty() && is_http_whitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_http_whitespace(text.back())) {
        text.remove_suffix(1);
    }
    // The first slash splits the text; a second one lands in the subtype and fails the token
    // check. For " Application/JSON ; charset=utf-8" the type is "Application" and the subtype
    // shrinks from "JSON ; charset=utf-8" to "JSON " to "JSON".
    auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view type = text.substr(0, slash);
    std::string_view subtype = text.substr(slash + 1);
    subtype = subtype.substr(0, subtype.find(';'));
    while (!subtype.empty() && is_http_whitespace(subtype.back())) {
        subtype.remove_suffix(1);
    }
    if (!is_token(type) || !is_token(subtype)) {
        return std::nullopt;
    }
    return MimeEssence{type, subtype};
}

// The view points into the request's own header storage, so it is good only while that header is
// neither moved nor changed.
Result<std::string_view> header_value(const platform::SchemeRequest& request,
                                      std::string_view name) {
    auto value = find_header(request, name);
    if (!value) {
        return make_error("missing " + std::string(name) + " header");
    }
    if (!is_header_text(*value)) {
        return make_error(std::string(name) + " header value must be a string");
    }
    return *value;
}

// "7" and "+7" both read as 7; "-1", "7a" and an empty value are errors.
Result<std::uint32_t> callback_id(const platform::SchemeRequest& request, std::string_view name) {
    auto value = TRY(header_value(request, name));
    auto id = parse_u32_decimal(value);
    if (!id) {
        return make_error(std::string(name) + " header value must be a numeric string");
    }
    return *id;
}

// Every response starts here, failures included: without the first header a page of another origin
// could not read the response, and without the second its script could not see the response
// header.
platform::SchemeResponse base_response(int status) {
    platform::SchemeResponse response;
    response.status = status;
    response.headers.push_back({"access-control-allow-origin", "*"});
    response.headers.push_back({"access-control-expose-headers",
                                platform::HttpText::constant(ipc::names::response_header)});
    return response;
}

// Carries no response header, which sets a failure of the transport apart from a call that ran and
// returned an error.
platform::SchemeResponse text_response(int status, std::string body) {
    auto response = base_response(status);
    response.headers.push_back({"Content-Type", "text/plain"});
    response.body = std::move(body);
    return response;
}

}  // namespace

namespace {

// Reads the request into a call; with `owned` (the same request, the caller's to give up), its
// body and headers are moved into the call rather than copied.
Result<ipc::BridgeCall> read_request(const platform::SchemeRequest& request,
                                     platform::SchemeRequest* owned) {
    ipc::BridgeCall call;
    // The command is the path without its leading slash, percent-decoded: "/a%20b" gives "a b". A
    // URL that does not parse is no error here; the command just stays empty.
    if (auto url = url::parse(request.url); url && !url->pathname().empty()) {
        std::string command = url::percent_decode(url->pathname().substr(1));
        // Decoding can yield bytes that are not UTF-8, as "%FF" does; they are repaired, not
        // refused.
        call.command = is_valid_utf8(command) ? std::move(command) : repair_utf8(command);
    }

    std::string_view content_type = octet_stream;
    if (auto header = find_header(request, "Content-Type"); header && is_header_text(*header)) {
        content_type = *header;
    }
    // A malformed type fails here, before the key is looked at; a well-formed but unsupported one
    // fails only after the key, origin and ids have been read.
    auto essence = mime_essence(content_type);
    if (!essence) {
        return make_error("unknown content type");
    }

    call.invoke_key = TRY(header_value(request, ipc::names::invoke_key_header));

    auto origin = find_header(request, "Origin");
    if (!origin) {
        return make_error("missing Origin header");
    }
    if (!is_header_text(*origin)) {
        return make_error("Origin header value must be a string");
    }
    auto origin_url = url::parse(*origin);
    if (!origin_url) {
        return make_error("Origin header is not a valid URL");
    }
    call.origin = std::move(*origin_url);

    call.callback = TRY(callback_id(request, ipc::names::callback_header));
    call.error = TRY(callback_id(request, ipc::names::error_header));

    // Checked before the body is copied or scanned; a body of exactly the limit passes.
    if (request.body.size() > platform::SchemeRequest::max_body_bytes) {
        return make_error("request body is larger than the limit of " +
                          std::to_string(platform::SchemeRequest::max_body_bytes) + " bytes");
    }
    if (essence->is(octet_stream)) {
        call.arguments =
            ipc::CallArguments::from_bytes(ipc::Bytes(request.body.begin(), request.body.end()));
    } else if (essence->is(json_type)) {
        // Empty text is not valid JSON, so an empty body stands for a call without arguments and
        // becomes {}.
        if (request.body.empty()) {
            call.arguments = ipc::CallArguments::from_value(nlohmann::json::object());
        } else {
            // Must come before from_checked_text, which takes text that has already passed this
            // check. On failure the body has not been moved yet.
            TRY(ipc::check_page_json(request.body));
            // Kept as text: a refused call, or a command that passes its arguments on, never
            // decodes them.
            call.arguments = ipc::CallArguments::from_checked_text(owned ? std::move(owned->body)
                                                                         : request.body);
        }
    } else {
        return make_error("content type " + std::string(content_type) + " is not implemented");
    }

    if (request.headers_in_place) {
        call.headers = ipc::CallHeaders(request.headers_in_place);
        return call;
    }
    call.headers.reserve(request.headers.size());
    // Headers are moved out last because content_type, essence and the origin text are views into
    // them.
    if (owned) {
        for (auto& header : owned->headers) {
            call.headers.add(std::move(header.name), std::move(header.value));
        }
    } else {
        for (const auto& header : request.headers) {
            call.headers.add(header.name, header.value);
        }
    }
    return call;
}

}  // namespace

Result<ipc::BridgeCall> parse_request(const platform::SchemeRequest& request) {
    return read_request(request, nullptr);
}

platform::SchemeResponse response_for(const ipc::CallResult& result) {
    // The explicit copy selects the overload below, which may empty its argument; passing result
    // itself would call this function again without end.
    return response_for(ipc::CallResult(result));
}

platform::SchemeResponse response_for(ipc::CallResult&& result) {
    // A failed call is also status 200: the page tells the outcomes apart by the response header,
    // "ok" or "error". JSON stays the content type for errors too, and only a bytes result changes
    // it.
    auto response = base_response(200);
    platform::HttpText content_type = platform::HttpText::constant(json_type);
    bool ok = true;
    switch (result.kind()) {
        case ipc::CallResult::Kind::success_json:
            response.body = std::move(result).take_json_text();
            break;
        case ipc::CallResult::Kind::success_bytes:
            content_type = platform::HttpText::constant(octet_stream);
            response.body.assign(result.byte_body().begin(), result.byte_body().end());
            break;
        case ipc::CallResult::Kind::error:
            ok = false;
            response.body = ipc::json_text(result.error_value());
            break;
    }
    response.headers.push_back({"Content-Type", std::move(content_type)});
    response.headers.push_back({platform::HttpText::constant(ipc::names::response_header),
                                ok ? platform::HttpText("ok") : platform::HttpText("error")});
    return response;
}

RequestTransport::RequestTransport(KeyCheck key_check) : m_key_check(std::move(key_check)) {}

void RequestTransport::handle(const platform::PageCaller& caller,
                              const platform::SchemeRequest& request,
                              platform::SchemeResponder respond) const {
    handle_request(caller, request, nullptr, std::move(respond));
}

void RequestTransport::handle(const platform::PageCaller& caller, platform::SchemeRequest&& request,
                              platform::SchemeResponder respond) const {
    // owned points to the same object as request, so once the call is read, the request's body and
    // headers may be empty.
    handle_request(caller, request, &request, std::move(respond));
}

void RequestTransport::handle_request(const platform::PageCaller& caller,
                                      const platform::SchemeRequest& request,
                                      platform::SchemeRequest* owned,
                                      platform::SchemeResponder respond) const {
    // The browser's preflight, answered before the web view is checked. Allowing all headers lets
    // the page send the key and callback id headers.
    if (request.method == "OPTIONS") {
        auto response = base_response(200);
        response.headers.push_back({"access-control-allow-headers", "*"});
        respond(std::move(response));
        return;
    }
    if (request.method != "POST") {
        respond(text_response(405, "only POST and OPTIONS are allowed"));
        return;
    }
    if (caller.webview_gone()) {
        respond(text_response(500, "failed to acquire webview reference"));
        return;
    }
    auto call = read_request(request, owned);
    if (!call) {
        respond(text_response(500, call.error().message));
        return;
    }
    // The closure owns the scheme responder and refers to nothing in the request, so the answer
    // may come after this method returns. For a wrong key the check returns false and no response
    // is built here.
    m_key_check(std::move(*call), caller,
                ipc::Responder([respond = std::move(respond)](ipc::CallResult result) {
                    respond(response_for(std::move(result)));
                }));
}

}  // namespace tallyhop::bridge
