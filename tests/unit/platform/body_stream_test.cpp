/*
 * Checks the loop that gathers a request body from a pull-style stream. The stream fills a buffer
 * and returns the number of bytes, 0 at the end or a negative number on failure. The reader joins
 * the pieces until the end, an error or its bound, and gives back either the bytes or an error.
 */
#include "platform/body_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tallyhop::platform {
namespace {

// A stream that gives `text` in pieces of at most `piece` bytes, then the end (or an error).
StreamRead stream_of(std::string text, std::size_t piece, bool fails_at_end = false) {
    // The position is shared through a pointer because the lambda is not mutable and the reader
    // may hold a copy; all copies then go on from the same place.
    auto offset = std::make_shared<std::size_t>(0);
    return [text = std::move(text), piece, fails_at_end, offset](char* buffer,
                                                                 std::size_t capacity) -> long {
        if (*offset == text.size()) {
            return fails_at_end ? -1 : 0;
        }
        // The last piece may be short: 100 bytes in pieces of 33 come as 33, 33, 33 and 1.
        const std::size_t n = std::min({piece, capacity, text.size() - *offset});
        std::memcpy(buffer, text.data() + *offset, n);
        *offset += n;
        return static_cast<long>(n);
    };
}

TEST(BodyStream, ReadsTheWholeBodyWhateverThePieces) {
    const std::string json = R"({"cmd":"ping","args":{"text":"a\u00e9"}})";
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, json.size(), std::size_t{1} << 20}) {
        auto body = read_body_stream(stream_of(json, piece));
        ASSERT_TRUE(body) << piece;
        EXPECT_EQ(*body, json) << piece;
    }
    EXPECT_EQ(read_body_stream(stream_of("", 8)).value(), "");
}

// The extra byte lets a caller tell a body of exactly 100 bytes from a longer one: 5000 bytes give
// 101, which is over the limit, without the rest being read into the result.
TEST(BodyStream, StopsOneBytePastTheBound) {
    struct Case {
        std::size_t length;
        std::size_t expected;
    };
    const std::size_t limit = 100;
    for (const Case& c : std::vector<Case>{{99, 99}, {100, 100}, {101, 101}, {5000, 101}}) {
        auto body = read_body_stream(stream_of(std::string(c.length, 'x'), 33), limit);
        ASSERT_TRUE(body) << c.length;
        EXPECT_EQ(body->size(), c.expected) << c.length;
    }
}

TEST(BodyStream, AnEndlessStreamStopsAtTheShellsBound) {
    long calls = 0;
    // It fills whatever room it is offered and never returns 0, so only the default bound can end
    // the read.
    auto endless = [&calls](char* buffer, std::size_t capacity) -> long {
        ++calls;
        std::memset(buffer, ' ', capacity);
        return static_cast<long>(capacity);
    };
    auto body = read_body_stream(endless);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), SchemeRequest::max_body_bytes + 1);
    EXPECT_LT(calls, 2000);  // large pieces, not a byte at a time
}

// Seven bytes arrive as 4 and 3 before the failure. They must not be returned, or a cut-off body
// would pass for a complete one.
TEST(BodyStream, AnErrorIsAnErrorNotAShortBody) {
    auto body = read_body_stream(stream_of("{\"cmd\":", 4, /*fails_at_end=*/true));
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().message, "the request body could not be read");
}

}  // namespace
}  // namespace tallyhop::platform
