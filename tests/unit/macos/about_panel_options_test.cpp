#include "platform/macos/about_panel_options.h"

#include <gtest/gtest.h>

namespace tallyhop::platform::macos {
namespace {

const BundleIdentity bundle{"Tallyhop", "1.0.0", "100"};

TEST(MacAboutPanel, WithoutValuesTheBundleSpeaks) {
    auto options = about_panel_options(nullptr, bundle);
    EXPECT_EQ(options.application_name, "Tallyhop");
    EXPECT_EQ(options.application_version, "1.0.0");
    EXPECT_EQ(options.version, "100");
    EXPECT_FALSE(options.copyright);
    EXPECT_FALSE(options.credits);
    EXPECT_FALSE(options.has_icon);
}

TEST(MacAboutPanel, VersionsShownAndTheirBuild) {
    struct Case {
        std::optional<std::string> version;
        std::optional<std::string> short_version;
        BundleIdentity bundle;
        std::string shown;
        std::string build;
    };
    const Case cases[] = {
        // Only a version: shown once (the build equals it, so the panel leaves it out).
        {"2.1.0", std::nullopt, bundle, "2.1.0", "2.1.0"},
        // A short version and a version: "2.1 (2.1.0-beta)".
        {"2.1.0-beta", "2.1", bundle, "2.1", "2.1.0-beta"},
        {std::nullopt, "2.1", bundle, "2.1", "2.1"},
        // A bundle without a short version.
        {std::nullopt, std::nullopt, {"Tallyhop", "", "7"}, "7", "7"},
        {std::nullopt, std::nullopt, {"Tallyhop", "1.0", ""}, "1.0", "1.0"},
    };
    for (const auto& c : cases) {
        platform::AboutInfo info;
        info.version = c.version;
        info.short_version = c.short_version;
        auto options = about_panel_options(&info, c.bundle);
        EXPECT_EQ(options.application_version, c.shown);
        EXPECT_EQ(options.version, c.build);
    }
}

TEST(MacAboutPanel, NameCopyrightCreditsAndIconFromTheMenuItem) {
    platform::AboutInfo info;
    info.name = "Tallyhop Beta";
    info.copyright = "Copyright 2026";
    info.credits = "Thanks";
    info.icon = platform::AboutIcon{std::vector<std::uint8_t>(2 * 3 * 4, 0xFF), 2, 3};
    auto options = about_panel_options(&info, bundle);
    EXPECT_EQ(options.application_name, "Tallyhop Beta");
    EXPECT_EQ(options.copyright, "Copyright 2026");
    EXPECT_EQ(options.credits, "Thanks");
    EXPECT_TRUE(options.has_icon);
}

TEST(MacAboutPanel, AnIconWithTooFewPixelsOrNoSizeIsNotShown) {
    struct Case {
        std::size_t bytes;
        std::uint32_t width;
        std::uint32_t height;
        bool usable;
    };
    const Case cases[] = {
        {16, 2, 2, true},  {15, 2, 2, false},
        {0, 0, 0, false},  {64, 0, 4, false},
        {64, 4, 0, false}, {16, 0x40000000u, 0x40000000u, false},  // the size overflows 32 bits
    };
    for (const auto& c : cases) {
        platform::AboutIcon icon{std::vector<std::uint8_t>(c.bytes), c.width, c.height};
        EXPECT_EQ(usable_icon(icon), c.usable) << c.bytes << " " << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace tallyhop::platform::macos
