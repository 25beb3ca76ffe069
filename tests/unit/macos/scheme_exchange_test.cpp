/*
 * Checks the conversions on both sides of a custom scheme exchange: raw request parts become a
 * request, and a response becomes the status, header fields, MIME type and encoding to send. The
 * response tests go through http_response_parts, which joins, filters and corrects what it is
 * given instead of reporting an error. The trace line is built from those finished parts, so it
 * shows what is sent and not what the handler first supplied.
 */
#include "platform/macos/scheme_exchange.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Only an empty method is replaced; a given one such as POST stays as it is.
TEST(MacSchemeExchange, RequestDefaultsToGetAndKeepsEverythingElse) {
    auto request = scheme_request("", "ipc://localhost/cmd", {{"Tallyhop-Callback", "1"}}, "");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "ipc://localhost/cmd");
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].name, "Tallyhop-Callback");

    // The length is passed because the body holds a zero byte: built from the literal alone, the
    // string would end after "a" and have size 1, not 3.
    auto post = scheme_request("POST", "ipc://localhost/x", {}, std::string("a\0b", 3));
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body.size(), 3u);
}

// Names are matched without regard to case. "VARY: Accept" is added to the earlier "Vary" as
// "Origin, Accept", which keeps that field's place and spelling, so the order of first appearance
// is preserved.
TEST(MacSchemeExchange, RepeatedHeadersJoinUnderTheFirstSpelling) {
    SchemeResponse response;
    response.headers = {{"access-control-allow-origin", "*"},
                        {"Vary", "Origin"},
                        {"VARY", "Accept"},
                        {"Content-Type", "application/json"}};
    auto parts = http_response_parts(response);
    EXPECT_EQ(parts.header_fields, (Fields{{"access-control-allow-origin", "*"},
                                           {"Vary", "Origin, Accept"},
                                           {"Content-Type", "application/json"}}));
    EXPECT_EQ(parts.mime_type, "application/json");
    EXPECT_EQ(parts.text_encoding, "");
}

// 100 and 599 are the outermost values that pass unchanged; 99, 600, zero and negative numbers
// turn into 500.
TEST(MacSchemeExchange, StatusOutsideTheHttpRangeBecomes500) {
    struct Case {
        int given;
        int sent;
    };
    const Case cases[] = {{200, 200}, {100, 100}, {599, 599}, {404, 404},
                          {0, 500},   {99, 500},  {600, 500}, {-1, 500}};
    for (const auto& c : cases) {
        SchemeResponse response;
        response.status = c.given;
        EXPECT_EQ(http_response_parts(response).status, c.sent) << c.given;
    }
}

// A bad field is dropped whole, not repaired, and the good one beside it still goes out. A line
// break or zero byte in the value is enough, as is a name that is empty or holds a space or colon.
TEST(MacSchemeExchange, HeadersThatCouldSplitTheHeaderBlockAreLeftOut) {
    SchemeResponse response;
    response.headers = {{"X-Good", "yes"},
                        {"X-Bad", "a\r\nSet-Cookie: stolen=1"},
                        {"X-Nul", std::string("a\0b", 3)},
                        {"Bad Name", "x"},
                        {"", "x"},
                        {"X:Colon", "x"}};
    EXPECT_EQ(http_response_parts(response).header_fields, (Fields{{"X-Good", "yes"}}));
}

// The MIME type is put in lower case, while the charset keeps its case and loses its quotes. Other
// parameters are passed over, so "; q=1" after the charset changes nothing.
TEST(MacSchemeExchange, ContentTypeGivesMimeTypeAndCharset) {
    struct Case {
        const char* content_type;
        const char* mime;
        const char* charset;
    };
    const Case cases[] = {
        {"text/plain", "text/plain", ""},
        {"Text/Plain; charset=UTF-8", "text/plain", "UTF-8"},
        {"application/json ;  CHARSET=\"utf-8\" ; q=1", "application/json", "utf-8"},
        {"application/octet-stream; boundary=x", "application/octet-stream", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SchemeResponse response;
        // The lower-case name shows that the lookup ignores case, as the earlier test finds the
        // same field as "Content-Type".
        response.headers = {{"content-type", std::string(c.content_type)}};
        auto parts = http_response_parts(response);
        EXPECT_EQ(parts.mime_type, c.mime) << c.content_type;
        EXPECT_EQ(parts.text_encoding, c.charset) << c.content_type;
    }
}

TEST(MacSchemeExchange, TheTraceLineNamesMethodStatusAndHeaders) {
    SchemeResponse response{
        200, {{"Content-Type", "application/json"}, {"Tallyhop-Response", "ok"}}, "{}"};
    EXPECT_EQ(
        scheme_answer_trace("POST", http_response_parts(response)),
        "ipc scheme answered POST 200; Content-Type: application/json; Tallyhop-Response: ok");
    // With no headers the line ends at the status, since each separator belongs to the header
    // after it.
    EXPECT_EQ(scheme_answer_trace("GET", http_response_parts(SchemeResponse{405, {}, ""})),
              "ipc scheme answered GET 405");
}

}  // namespace
}  // namespace tallyhop::platform::macos
