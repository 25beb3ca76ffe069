// The desktop style: the portal's preference first, GTK's setting otherwise.
#include "platform/color_scheme.h"

#include <gtest/gtest.h>

namespace tallyhop::platform {
namespace {

TEST(ColorScheme, PortalPreferenceElseTheGtkSetting) {
    struct Case {
        std::optional<std::uint32_t> portal;
        Theme gtk;
        Theme shown;
    };
    const Case cases[] = {
        {1, Theme::light, Theme::dark},
        {2, Theme::dark, Theme::light},
        {0, Theme::dark, Theme::dark},
        {0, Theme::light, Theme::light},
        {std::nullopt, Theme::dark, Theme::dark},  // no portal
        {7, Theme::dark, Theme::dark},             // a value not known yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktop_theme(c.portal, c.gtk), c.shown) << c.portal.value_or(99);
    }
}

}  // namespace
}  // namespace tallyhop::platform
