/*
 * Pins the values of the configuration record that build_shell_config makes from its default
 * sources, then drives the builder with hand-made sources to check its failures and overrides. The
 * tests of shipped values read one record through shipped(), built at first use and kept for the
 * whole process, so no test depends on another having run. The last two tests build their own
 * records through the three-argument overload, which takes the address and version text, the
 * embedded files and optional permission data.
 */
#include "config/shell_config.h"

#include <gtest/gtest.h>

#include "config/build_settings.h"

namespace tallyhop::config {
namespace {

// The static is initialised by the first caller, and later tests get a reference to the same const
// record. The check inside is EXPECT rather than ASSERT because ASSERT expands to a plain return,
// which does not compile in a lambda that returns a value.
const ShellConfig& shipped() {
    static const ShellConfig config = [] {
        auto built = build_shell_config(EmbeddedFiles{});
        EXPECT_TRUE(built) << built.error().message;
        return std::move(built).value();
    }();
    return config;
}

TEST(ShellConfig, IdentityAndPackageIdentity) {
    const auto& config = shipped();
    EXPECT_EQ(config.product_name(), "Tallyhop");
    EXPECT_EQ(config.identity().version, "1.0.0");
    EXPECT_EQ(config.identifier(), "app.tallyhop.desktop");

    const auto& package = config.package_identity();
    EXPECT_EQ(package.name, "Tallyhop");
    // The parse result is dereferenced unchecked because the literal has all three parts. A
    // two-part version such as 1.0 is refused, as ParseFailuresAreErrorsNotPartialRecords shows.
    EXPECT_EQ(package.version, *SemVer::parse("1.0.0"));
    EXPECT_TRUE(package.version.pre_release.empty());
    EXPECT_TRUE(package.version.build.empty());
    EXPECT_EQ(package.version.to_string(), "1.0.0");
    EXPECT_EQ(package.authors, "");  // empty, not absent
    EXPECT_EQ(package.description, "Tallyhop for Mac");
    EXPECT_EQ(package.package_name, "tallyhop-desktop");
}

TEST(ShellConfig, FrontEndAddressIsTheSiteRoot) {
    const auto& address = shipped().front_end_address();
    // Fatal, because the lines below dereference the address.
    ASSERT_TRUE(address);
    EXPECT_EQ(address->href(), build::site_url);
    EXPECT_EQ(address->scheme(), "https");
    EXPECT_FALSE(address->hostname().empty());
    // An https address on its default port reports an empty port, not 443.
    EXPECT_EQ(address->port(), "");
    EXPECT_EQ(address->username(), "");
    EXPECT_EQ(address->pathname(), "/");
    EXPECT_EQ(address->search(), "");
    EXPECT_EQ(address->hash(), "");
    EXPECT_TRUE(address->href().ends_with("/"));
}

TEST(ShellConfig, NeutralSettingsAreEmptyOrAbsent) {
    const auto& config = shipped();
    EXPECT_TRUE(config.windows().empty());
    const auto& security = config.page_security();
    EXPECT_FALSE(security.content_security_policy);
    EXPECT_FALSE(config.freeze_prototype());
    EXPECT_EQ(security.pattern, BridgePattern::plain);
    // The enumerator and its text form differ, so the text is pinned separately: renaming plain
    // must not change this string.
    EXPECT_EQ(to_string(security.pattern), "brownfield");
    EXPECT_TRUE(security.capabilities.empty());
    EXPECT_FALSE(security.extra_headers);
    EXPECT_FALSE(security.local_file_protocol.enabled);
    EXPECT_FALSE(config.tray_icon());
    EXPECT_FALSE(config.macos_private_api());
    EXPECT_TRUE(config.plugin_settings().empty());
    // With a name, the lookup returns a pointer that is null when the plugin has no settings;
    // without one it returns the whole collection.
    EXPECT_EQ(config.plugin_settings("opener"), nullptr);
    EXPECT_FALSE(config.plugin_global_scripts());
    EXPECT_TRUE(config.embedded_files().empty());
}

TEST(ShellConfig, PackagingSettings) {
    const auto& packaging = shipped().packaging();
    // The order of the icons counts in this comparison. The outer parentheses keep the
    // preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(packaging.icons, (std::vector<std::string>{"icons/icon.icns", "icons/icon.png"}));
    EXPECT_EQ(packaging.macos.minimum_system_version, "10.13");
    EXPECT_TRUE(packaging.macos.hardened_runtime);
    EXPECT_FALSE(packaging.macos.signing_identity);
    EXPECT_FALSE(packaging.macos.entitlements);
    EXPECT_TRUE(packaging.macos.frameworks.empty());
    EXPECT_TRUE(packaging.macos.files.empty());
    const auto& dmg = packaging.macos.disk_image;
    EXPECT_EQ(dmg.window_size.width, 660u);
    EXPECT_EQ(dmg.window_size.height, 400u);
    // Both icons sit at y 170, and the midpoint of x 180 and 480 is 330, half the 660 width, so
    // the pair is centred across the window.
    EXPECT_EQ(dmg.app_position.x, 180);
    EXPECT_EQ(dmg.app_position.y, 170);
    EXPECT_EQ(dmg.applications_folder_position.x, 480);
    EXPECT_EQ(dmg.applications_folder_position.y, 170);
    EXPECT_FALSE(dmg.background);
    EXPECT_EQ(packaging.ios.minimum_system_version, "14.0");
    // No copyright or publisher: the About panel shows no copyright line.
    EXPECT_FALSE(packaging.copyright);
    EXPECT_FALSE(packaging.publisher);
    EXPECT_FALSE(packaging.category);
    EXPECT_FALSE(packaging.short_description);
    EXPECT_FALSE(packaging.long_description);
    EXPECT_FALSE(packaging.homepage);
    EXPECT_FALSE(packaging.license);
}

TEST(ShellConfig, DefaultWindowIconIsRawPixels) {
    const auto& icon = shipped().default_window_icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 512u);
    EXPECT_EQ(icon->height, 512u);
    // 512 * 512 pixels of four bytes each make 1048576. The check is fatal because alpha() below
    // indexes without a bounds check.
    ASSERT_EQ(icon->rgba.size(), 1048576u);
    // The artwork: transparent corners, an opaque body.
    auto alpha = [&](std::size_t x, std::size_t y) { return icon->rgba[(y * 512 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    // This reads the very last byte: (511 * 512 + 511) * 4 + 3 = 1048575.
    EXPECT_EQ(alpha(511, 511), 0);
    EXPECT_EQ(alpha(256, 256), 255);
    EXPECT_EQ(alpha(256, 40), 255);
    // Borrowed from program data, not copied per record.
    EXPECT_EQ(icon->rgba.data(), default_window_icon().rgba.data());
}

TEST(ShellConfig, WindowIconSizesAreTheArtworkScaled) {
    // The 512 pixel default icon is not among these sizes. The list is compared as a whole after
    // the loop, so a missing, extra or reordered size fails.
    const std::vector<std::uint32_t> expected = {16, 24, 32, 48, 64, 128, 256};
    std::vector<std::uint32_t> sizes;
    for (const WindowIcon& icon : default_window_icon_sizes()) {
        sizes.push_back(icon.width);
        EXPECT_EQ(icon.height, icon.width);
        // Widening the first factor makes the whole product std::size_t. A failure here ends the
        // test before the list of sizes is compared.
        ASSERT_EQ(icon.rgba.size(), std::size_t{icon.width} * icon.width * 4);
        // The artwork at every size: transparent corners, an opaque middle.
        auto alpha = [&](std::size_t x, std::size_t y) {
            // Rows are stored one after another, with alpha as the fourth byte of a pixel. For
            // width 16, the middle (8, 8) is byte (8 * 16 + 8) * 4 + 3 = 547.
            return icon.rgba[(y * icon.width + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(0, 0), 0) << icon.width;
        EXPECT_EQ(alpha(icon.width / 2, icon.width / 2), 255) << icon.width;
    }
    EXPECT_EQ(sizes, expected);
}

TEST(ShellConfig, CarriesTheShippedPermissionData) {
    const auto& permissions = shipped().permissions();
    EXPECT_EQ(permissions.catalogue().size(), 11u);
    // A command without grants gives empty lists, not an error.
    EXPECT_TRUE(permissions.grants_for("plugin:opener|open_url").allowed.empty());
    EXPECT_TRUE(permissions.grants_for("plugin:opener|open_url").denied.empty());
    EXPECT_FALSE(permissions.has_app_manifest());
}

TEST(ShellConfig, ParseFailuresAreErrorsNotPartialRecords) {
    struct Case {
        const char* address;
        const char* version;
        const char* message_part;
    };
    // Each row has one fault: the first two pair a bad address with a good version, the last two
    // the reverse. The expected text is a fragment, found anywhere in the message.
    const Case cases[] = {
        {"not a url", "1.0.0", "invalid front-end address \"not a url\""},
        {"https://exa mple.com/", "1.0.0", "invalid front-end address"},
        {"https://example.com/", "1.0", "invalid semantic version \"1.0\""},
        {"https://example.com/", "01.0.0", "leading zero"},
    };
    for (const auto& c : cases) {
        // The std::string in the middle is needed, since two C strings cannot be added.
        SCOPED_TRACE(c.address + std::string(" ") + c.version);
        auto built =
            build_shell_config(ConfigSources{c.address, c.version}, EmbeddedFiles{}, std::nullopt);
        ASSERT_FALSE(built);
        EXPECT_NE(built.error().message.find(c.message_part), std::string::npos)
            << built.error().message;
    }
}

TEST(ShellConfig, TakesTheCallersFilesAndPermissionData) {
    // Static storage lets these bytes outlive the record, whether or not the table copies them.
    // The array has no terminator, hence the size of 3 below.
    static const std::uint8_t page[] = {'<', 'p', '>'};
    EmbeddedFiles files(EmbeddedFiles::Table{{"index.html", page}});
    GrantTables grants;
    grants.allowed["plugin:opener|open_url"] = {CommandGrant{}};
    auto built = build_shell_config(ConfigSources{"HTTPS://Example.COM", "2.1.0-rc.1"},
                                    std::move(files), CapabilityData({}, std::move(grants)));
    ASSERT_TRUE(built) << built.error().message;
    // Parsing lowercases the scheme and host and adds the root path, so the href differs from the
    // text passed in.
    EXPECT_EQ(built->front_end_address()->href(), "https://example.com/");
    EXPECT_EQ(built->package_identity().version.to_string(), "2.1.0-rc.1");
    ASSERT_NE(built->embedded_files().find("index.html"), nullptr);
    EXPECT_EQ(built->embedded_files().find("index.html")->size(), 3u);
    EXPECT_EQ(built->embedded_files().find("other.html"), nullptr);
    EXPECT_EQ(built->permissions().grants_for("plugin:opener|open_url").allowed.size(), 1u);
}

}  // namespace
}  // namespace tallyhop::config
