/*
 * Fills a header list past its inline room, moves it, and compares it with a plain vector filled
 * alongside. Then it checks who holds the bytes of a header's text. Text from a std::string must
 * survive changes to that string, while text from a constant array must still point at the array,
 * even in a copy.
 */
#include "platform/response_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tallyhop::platform {
namespace {

// Copies names and values into owned strings, so a whole list compares in one expectation, order
// and duplicates included.
std::vector<std::pair<std::string, std::string>> listed(const ResponseHeaders& headers) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ResponseHeader& header : headers) {
        out.emplace_back(header.name.view(), header.value.view());
    }
    return out;
}

TEST(ResponseHeaders, KeepTheirOrderPastTheInlineRoom) {
    ResponseHeaders headers = {{"A", "1"}, {"B", "2"}};
    std::vector<std::pair<std::string, std::string>> expected = {{"A", "1"}, {"B", "2"}};
    // With the two initial entries this makes inline_room + 5 headers, so the list must outgrow
    // its inline storage.
    for (std::size_t i = 0; i < ResponseHeaders::inline_room + 3; ++i) {
        headers.push_back({"X", std::to_string(i)});
        expected.emplace_back("X", std::to_string(i));
    }
    EXPECT_EQ(headers.size(), expected.size());
    EXPECT_EQ(listed(headers), expected);
    ResponseHeaders moved = std::move(headers);
    EXPECT_EQ(listed(moved), expected);
}

// Text made at run time is the header's own: copies and moves keep it, whatever becomes of the
// string it came from; constants stay views of the literal.
TEST(HttpText, RunTimeTextIsOwnedAndConstantsAreViewed) {
    std::string made = "made at run time, longer than any small buffer";
    HttpText owned = made;
    // Overwrites the source at its own length; a view of it would now read question marks.
    made.assign(made.size(), '?');
    HttpText copy = owned;
    HttpText moved = std::move(owned);
    owned = "reused";
    EXPECT_EQ(copy.view(), "made at run time, longer than any small buffer");
    EXPECT_EQ(moved.view(), copy.view());
    EXPECT_STREQ(moved.c_str(), copy.c_str());
    EXPECT_EQ(owned.view(), "reused");

    static constexpr char literal[] = "access-control-allow-origin";
    HttpText constant = literal;
    HttpText constant_copy = constant;
    // Compares addresses, not characters: equal text in a new buffer would fail.
    EXPECT_EQ(constant_copy.view().data(), literal);
    EXPECT_EQ(HttpText::constant("Tallyhop-Response").view(), "Tallyhop-Response");
    HttpText short_text = std::string("ok");
    HttpText short_moved = std::move(short_text);
    EXPECT_STREQ(short_moved.c_str(), "ok");
}

}  // namespace
}  // namespace tallyhop::platform
