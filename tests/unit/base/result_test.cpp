#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tallyhop {
namespace {

Result<int> parse_digit(char c) {
    if (c < '0' || c > '9')
        return make_error(std::string("not a digit: ") + c);
    return c - '0';
}

Result<void> check_even(int value) {
    if (value % 2 != 0)
        return make_error("odd: " + std::to_string(value));
    return {};
}

// Passes errors of two other Result types up through a third, and uses TRY inside an expression.
Result<std::string> even_sum(const std::string& digits, std::vector<std::string>& steps) {
    int sum = 0;
    for (char c : digits) {
        sum += TRY(parse_digit(c));
        steps.push_back("parsed " + std::string(1, c));
    }
    TRY(check_even(sum));
    steps.push_back("checked");
    return std::to_string(sum);
}

TEST(Result, TryYieldsValuesAndPassesTheFirstErrorUpUnchanged) {
    struct Case {
        std::string digits;
        std::string value_or_error;
        size_t steps;
    };
    const Case cases[] = {
        {"24", "6", 3},
        {"", "0", 1},
        {"2x4", "not a digit: x", 1},  // stops at the first error: 4 is never parsed
        {"23", "odd: 5", 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> steps;
        auto result = even_sum(c.digits, steps);
        EXPECT_EQ(result ? *result : result.error().message, c.value_or_error) << c.digits;
        EXPECT_EQ(steps.size(), c.steps) << c.digits;
    }
}

Result<std::unique_ptr<int>> boxed(int value) {
    return std::make_unique<int>(value);
}

Result<int> unboxed(int value) {
    std::unique_ptr<int> box = TRY(boxed(value));  // a value that can only be moved
    return *box;
}

TEST(Result, TryMovesTheValueOut) {
    EXPECT_EQ(*unboxed(7), 7);
}

}  // namespace
}  // namespace tallyhop
