/*
 * Checks how a page's request becomes a call and how the call's result becomes the response. The
 * parsing tests start from one good request, alter its headers, body or URL, and compare the call
 * or the refusal text from parse_request. The transport tests send requests through a
 * RequestTransport whose key check records the calls that pass, then answer the recorded calls by
 * hand and look at the responses collected. A request refused before the hand-off is answered at
 * once with a status and plain text, except one with a wrong key, which gets no response at all.
 */
#include "bridge/request_transport.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/thread_name.h"
#include "transport_fixture.h"

namespace tallyhop::bridge {
namespace {

using platform::SchemeRequest;
using platform::SchemeResponse;

// %3A and %7C in the URL are the colon and the bar of plugin:opener|open_url. The ids differ, 12
// and 13, so a reader that swapped them would be caught.
SchemeRequest good_request() {
    SchemeRequest request;
    request.method = "POST";
    request.url = "ipc://localhost/plugin%3Aopener%7Copen_url";
    request.headers = {{"Content-Type", "application/json"},
                       {"Tallyhop-Invoke-Key", "0123456789abcdefghij"},
                       {"Origin", "https://tallyhop.app"},
                       {"Tallyhop-Callback", "12"},
                       {"Tallyhop-Error", "13"}};
    request.body = R"({"url":"https://example.com/"})";
    return request;
}

// Removes each header spelled exactly like name, then adds the value at the end of the list. No
// value leaves the header out, which is not the same as an empty one: without Tallyhop-Callback
// the refusal says missing, with "" it says the value must be a numeric string.
void set_header(SchemeRequest& request, std::string_view name, std::optional<std::string> value) {
    std::erase_if(request.headers, [&](const auto& h) { return h.name == name; });
    if (value) {
        request.headers.push_back({std::string(name), *value});
    }
}

std::optional<std::string> header(const SchemeResponse& response, std::string_view name) {
    for (const auto& h : response.headers) {
        if (h.name == name) {
            return std::string(h.value.view());
        }
    }
    return std::nullopt;
}

TEST(RequestParse, GoodRequest) {
    auto call = parse_request(good_request());
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:opener|open_url");
    EXPECT_EQ(call->callback, 12u);
    EXPECT_EQ(call->error, 13u);
    EXPECT_EQ(call->origin.href(), "https://tallyhop.app/");
    EXPECT_EQ(test::value_of(call->arguments), (nlohmann::json{{"url", "https://example.com/"}}));
    EXPECT_EQ(call->invoke_key, "0123456789abcdefghij");
    EXPECT_EQ(call->headers.at("tallyhop-callback"), "12");
}

TEST(RequestParse, HeaderFailuresInStepOrder) {
    struct Case {
        std::string header;
        std::optional<std::string> value;
        std::string message;
    };
    // Each case changes one header of a good request, so the refusal can come from that header
    // alone. The type application/ has no subtype and is unknown, whereas text/html is well formed
    // but not taken. An Origin of null is readable text but no URL, a lone + is a sign without
    // digits, and 4294967296 is one more than 32 bits hold.
    const Case cases[] = {
        {"Content-Type", "json", "unknown content type"},
        {"Content-Type", "application/", "unknown content type"},
        {"Content-Type", "text/html", "content type text/html is not implemented"},
        {"Tallyhop-Invoke-Key", std::nullopt, "missing Tallyhop-Invoke-Key header"},
        {"Tallyhop-Invoke-Key", "caf\xC3\xA9", "Tallyhop-Invoke-Key header value must be a string"},
        {"Origin", std::nullopt, "missing Origin header"},
        {"Origin", "https://t\xC3\xA9.app", "Origin header value must be a string"},
        {"Origin", "null", "Origin header is not a valid URL"},
        {"Tallyhop-Callback", std::nullopt, "missing Tallyhop-Callback header"},
        {"Tallyhop-Callback", "\x01", "Tallyhop-Callback header value must be a string"},
        {"Tallyhop-Callback", "4294967296",
         "Tallyhop-Callback header value must be a numeric string"},
        {"Tallyhop-Callback", "-1", "Tallyhop-Callback header value must be a numeric string"},
        {"Tallyhop-Callback", "5x", "Tallyhop-Callback header value must be a numeric string"},
        {"Tallyhop-Callback", "", "Tallyhop-Callback header value must be a numeric string"},
        {"Tallyhop-Callback", "+", "Tallyhop-Callback header value must be a numeric string"},
        {"Tallyhop-Error", std::nullopt, "missing Tallyhop-Error header"},
        {"Tallyhop-Error", "1.5", "Tallyhop-Error header value must be a numeric string"},
    };
    for (const auto& c : cases) {
        auto request = good_request();
        set_header(request, c.header, c.value);
        auto call = parse_request(request);
        ASSERT_FALSE(call) << c.message;
        EXPECT_EQ(call.error().message, c.message);
    }
}

// Headers are added in the order in which they are checked, so each refusal names the next step:
// content type, key, origin, callback, error id. The bad Tallyhop-Error is there from the third
// request on, yet is reported only once the steps before it pass. A request without Content-Type
// goes on to the key step.
TEST(RequestParse, FirstFailingStepWins) {
    auto request = good_request();
    request.headers = {{"Content-Type", "nonsense"}};
    EXPECT_EQ(parse_request(request).error().message, "unknown content type");
    request.headers = {};
    EXPECT_EQ(parse_request(request).error().message, "missing Tallyhop-Invoke-Key header");
    request.headers = {{"Tallyhop-Invoke-Key", "k"}, {"Tallyhop-Error", "x"}};
    EXPECT_EQ(parse_request(request).error().message, "missing Origin header");
    request.headers.push_back({"Origin", "https://a.b"});
    EXPECT_EQ(parse_request(request).error().message, "missing Tallyhop-Callback header");
    request.headers.push_back({"Tallyhop-Callback", "1"});
    EXPECT_EQ(parse_request(request).error().message,
              "Tallyhop-Error header value must be a numeric string");
}

// A header set kept elsewhere, as the Linux backend hands WebKit's own set over.
class ListHeaderSource final : public HeaderSource {
public:
    explicit ListHeaderSource(std::vector<platform::HttpHeader> headers)
        : m_headers(std::move(headers)) {}
    // The view returned points into m_headers, so it must not be used after this source is gone.
    std::optional<std::string_view> first(std::string_view name) const override {
        for (const auto& header : m_headers) {
            if (equals_ignoring_ascii_case(header.name, name)) {
                return header.value;
            }
        }
        return std::nullopt;
    }
    // Goes through the whole list and overwrites found at each match, where first stops at the
    // earliest. With callback headers 12 and 99 in that order, first gives 12 and this gives 99.
    std::optional<std::string_view> last(std::string_view name) const override {
        std::optional<std::string_view> found;
        for (const auto& header : m_headers) {
            if (equals_ignoring_ascii_case(header.name, name)) {
                found = header.value;
            }
        }
        return found;
    }
    std::size_t size() const override { return m_headers.size(); }

private:
    std::vector<platform::HttpHeader> m_headers;
};

SchemeRequest with_headers_in_place(SchemeRequest request) {
    // The request is this function's own copy, so moving its headers out leaves the caller's list
    // intact for the comparison. With the list cleared, the headers can be found through
    // headers_in_place alone.
    request.headers_in_place = std::make_shared<ListHeaderSource>(std::move(request.headers));
    request.headers.clear();
    return request;
}

// Headers read where the platform keeps them give the same calls and the same refusals as headers
// handed over as a list: the first of a name for the transport's own checks, the last for the
// call's headers.
TEST(RequestParse, HeadersReadInPlaceAsFromAList) {
    std::vector<SchemeRequest> requests;
    requests.push_back(good_request());
    // Without Content-Type the request still gives a call, its body taken as bytes; the other
    // three are refused. The comparison thus covers both outcomes.
    for (const char* name :
         {"Content-Type", "Origin", "Tallyhop-Callback", "Tallyhop-Invoke-Key"}) {
        auto request = good_request();
        set_header(request, name, std::nullopt);
        requests.push_back(request);
    }
    auto duplicated = good_request();
    duplicated.headers.push_back({"TALLYHOP-CALLBACK", "99"});
    duplicated.headers.push_back({"X-Extra", "a"});
    duplicated.headers.push_back({"x-extra", "b"});
    requests.push_back(duplicated);
    for (const SchemeRequest& request : requests) {
        auto from_list = parse_request(request);
        auto in_place = parse_request(with_headers_in_place(request));
        ASSERT_EQ(bool(from_list), bool(in_place));
        if (!from_list) {
            EXPECT_EQ(in_place.error().message, from_list.error().message);
            continue;
        }
        EXPECT_EQ(in_place->callback, from_list->callback);
        EXPECT_EQ(in_place->invoke_key, from_list->invoke_key);
        EXPECT_EQ(in_place->origin.href(), from_list->origin.href());
        EXPECT_EQ(in_place->headers.size(), from_list->headers.size());
        for (const char* name : {"tallyhop-callback", "X-EXTRA", "origin", "absent"}) {
            EXPECT_EQ(in_place->headers.find(name), from_list->headers.find(name)) << name;
        }
    }
    auto call = parse_request(with_headers_in_place(duplicated));
    EXPECT_EQ(call->callback, 12u);
    EXPECT_EQ(call->headers.at("tallyhop-callback"), "99");
    EXPECT_EQ(call->headers.at("x-extra"), "b");
}

TEST(RequestParse, CallbackIds) {
    const std::pair<std::string, std::uint32_t> accepted[] = {
        {"+5", 5}, {"0", 0}, {"007", 7}, {"4294967295", 4294967295u}};
    for (const auto& [text, id] : accepted) {
        auto request = good_request();
        set_header(request, "Tallyhop-Callback", text);
        auto call = parse_request(request);
        ASSERT_TRUE(call) << text;
        EXPECT_EQ(call->callback, id);
    }
}

TEST(RequestParse, Bodies) {
    auto request = good_request();
    request.body.clear();
    EXPECT_EQ(test::value_of(parse_request(request)->arguments), nlohmann::json::object());

    set_header(request, "Content-Type", std::nullopt);
    // The length is given because the text starts with a NUL: built from the literal alone, the
    // string would be empty.
    request.body = std::string("\x00\xff", 2);
    EXPECT_EQ(*parse_request(request)->arguments.bytes(), (ipc::Bytes{0, 255}));

    set_header(request, "Content-Type", "caf\xC3\xA9/x");  // not header text: read as bytes
    EXPECT_TRUE(parse_request(request)->arguments.is_bytes());

    set_header(request, "Content-Type", "Application/JSON; charset=utf-8");
    request.body = "[1]";
    EXPECT_EQ(test::value_of(parse_request(request)->arguments), nlohmann::json::array({1}));

    request.body = "{";
    auto bad = parse_request(request);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message.find("syntax error"), std::string::npos);
}

// Page bodies are bounded before they are read: too deep or too large is the parse failure.
TEST(RequestParse, BodiesAreBounded) {
    auto request = good_request();
    // Column 129 is the first bracket past 128 levels. The body of spaces is 67108864 + 2 bytes
    // long. The quoted text has 16777216 + 2 bytes, well within the body limit but over the one
    // for JSON text. The NUL is added as a character of its own, since it would end a literal, and
    // stands at column 3, right after {}.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'),
         "parse error at line 1, column 129: JSON nested deeper than 128 levels"},
        {"[" + std::string(platform::SchemeRequest::max_body_bytes, ' ') + "]",
         "request body is larger than the limit of 67108864 bytes"},
        {"\"" + std::string(16 * 1024 * 1024, 'a') + "\"",
         "JSON text of 16777218 bytes is larger than the limit of 16777216 bytes"},
        // Not an empty object: the JSON library alone would stop reading at the NUL.
        {std::string("{}") + '\0' + R"({"more":1})",
         "parse error at line 1, column 3: syntax error - unexpected NUL byte"},
    };
    for (const auto& entry : cases) {
        const std::string& body = entry.first;
        const std::string& message = entry.second;
        request.body = body;
        // A reader that went down to the innermost of the 100000 levels before refusing would
        // overrun this stack, so the depth has to be caught on the way.
        ASSERT_TRUE(run_on_thread_with_stack("small-stack", 256 * 1024, [&] {
            auto call = parse_request(request);
            ASSERT_FALSE(call);
            EXPECT_EQ(call.error().message, message);
        }));
    }
    // Without a Content-Type the body is bytes, so the smaller JSON limit does not apply. One byte
    // over the body limit is refused; after pop_back the body is exactly at the limit and
    // accepted.
    set_header(request, "Content-Type", std::nullopt);
    request.body = std::string(platform::SchemeRequest::max_body_bytes + 1, 'x');
    EXPECT_FALSE(parse_request(request));
    request.body.pop_back();
    EXPECT_TRUE(parse_request(request));

    set_header(request, "Content-Type", "application/json");
    request.body = R"({"a":"\ud800"})";
    EXPECT_EQ(test::value_of(parse_request(request)->arguments),
              (nlohmann::json{{"a", "\xEF\xBF\xBD"}}));
}

TEST(RequestParse, CommandIsPercentDecodedLossily) {
    auto request = good_request();
    request.url = "ipc://localhost/a%FFb%E2%82%AC";
    // %FF cannot occur in UTF-8 and becomes U+FFFD, while %E2%82%AC decodes to the euro sign. The
    // expected text is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one.
    EXPECT_EQ(parse_request(request)->command,
              "a\xEF\xBF\xBD"
              "b\xE2\x82\xAC");
}

// Members are built in the order declared. The transport is made from handoff and the caller from
// webview, so those two must stay above their users.
class RequestTransportTest : public ::testing::Test {
protected:
    test::RecordingHandoff handoff;
    RequestTransport transport{handoff.key_check()};
    // The number does not matter, only who owns it: resetting this pointer is how a test makes the
    // webview go away.
    std::shared_ptr<int> webview = std::make_shared<int>();
    platform::PageCaller caller{"main", "main-window", [](std::string) {}, webview};
    std::vector<SchemeResponse> responses;

    // Responses are kept in the order they arrive. For a call that was handed off, that is when
    // the test calls its respond, not when the request was sent.
    void send(const SchemeRequest& request) {
        transport.handle(caller, request, [this](SchemeResponse r) { responses.push_back(r); });
    }
};

TEST_F(RequestTransportTest, MethodsAndMissingWebview) {
    auto request = good_request();
    request.method = "OPTIONS";
    send(request);
    request.method = "GET";
    send(request);
    request.method = "POST";
    webview.reset();
    send(request);
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0].status, 200);
    EXPECT_EQ(responses[0].body, "");
    EXPECT_EQ(header(responses[0], "access-control-allow-headers"), "*");
    EXPECT_EQ(responses[1].status, 405);
    EXPECT_EQ(responses[1].body, "only POST and OPTIONS are allowed");
    EXPECT_EQ(header(responses[1], "Content-Type"), "text/plain");
    EXPECT_EQ(responses[2].status, 500);
    EXPECT_EQ(responses[2].body, "failed to acquire webview reference");
    // Refusals carry the cross-origin headers too; without access-control-allow-origin a browser
    // keeps a cross-origin response from the page's script. Tallyhop-Response is absent because no
    // command gave a result.
    for (const auto& response : responses) {
        EXPECT_EQ(header(response, "access-control-allow-origin"), "*");
        EXPECT_EQ(header(response, "access-control-expose-headers"), "Tallyhop-Response");
        EXPECT_FALSE(header(response, "Tallyhop-Response"));
    }
    EXPECT_TRUE(handoff.calls->empty());
}

TEST_F(RequestTransportTest, ParseFailureIs500Text) {
    auto request = good_request();
    set_header(request, "Origin", std::nullopt);
    send(request);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, 500);
    EXPECT_EQ(responses[0].body, "missing Origin header");
    EXPECT_EQ(header(responses[0], "Content-Type"), "text/plain");
}

TEST_F(RequestTransportTest, ResultsBecomeResponses) {
    send(good_request());
    send(good_request());
    send(good_request());
    // All three calls are waiting before any is answered, so the checks below also show that each
    // has a responder of its own.
    ASSERT_EQ(handoff.calls->size(), 3u);
    EXPECT_EQ((*handoff.calls)[0].webview_label, "main");
    EXPECT_EQ((*handoff.calls)[0].window_label, "main-window");
    (*handoff.calls)[0].respond(ipc::CallResult::json(R"({"a":1})"));
    (*handoff.calls)[1].respond(ipc::CallResult::bytes({1, 2}));
    (*handoff.calls)[2].respond(ipc::CallResult::error_message("Command x not found"));
    ASSERT_EQ(responses.size(), 3u);
    const std::tuple<std::string, std::string, std::string> expected[] = {
        {"application/json", "ok", R"({"a":1})"},
        {"application/octet-stream", "ok", "\x01\x02"},
        {"application/json", "error", R"("Command x not found")"},
    };
    // A failed command still has status 200. Tallyhop-Response tells error from ok, and the
    // message comes as a JSON string, quotes included.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(responses[i].status, 200);
        EXPECT_EQ(header(responses[i], "Content-Type"), std::get<0>(expected[i]));
        EXPECT_EQ(header(responses[i], "Tallyhop-Response"), std::get<1>(expected[i]));
        EXPECT_EQ(responses[i].body, std::get<2>(expected[i]));
        EXPECT_EQ(header(responses[i], "access-control-allow-origin"), "*");
    }
}

TEST_F(RequestTransportTest, WrongKeyGetsNoResponseAndOneLine) {
    auto request = good_request();
    // This has the length of the right key and differs in the last character alone, so comparing
    // lengths or a prefix would not be enough to refuse it.
    set_header(request, "Tallyhop-Invoke-Key", "0123456789abcdefghiX");
    ::testing::internal::CaptureStderr();
    send(request);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(responses.empty());
    EXPECT_TRUE(handoff.calls->empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_NE(err.find("wrong invoke key"), std::string::npos);
    // Looks for the 19 characters that the right key and the sent one share, so neither can stand
    // whole in the logged line.
    EXPECT_EQ(err.find("0123456789abcdefghi"), std::string::npos);
}

}  // namespace
}  // namespace tallyhop::bridge
