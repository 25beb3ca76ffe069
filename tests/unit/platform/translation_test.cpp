// The texts the shell composes go through the user's catalogue as whole sentences, their parts
// filled in afterwards.
#include "platform/translation.h"

#include <gtest/gtest.h>

#include "platform/catalogue_fixture.h"
#include "platform/download_gate.h"
#include "platform/find_position.h"

namespace tallyhop::platform {
namespace {

// Filling goes over the text once and copies values in as they are. A brace group that names no
// given value stays, braces included, and so does an unclosed brace.
TEST(Translation, PlaceholdersAreFilledInOnePass) {
    struct Case {
        std::string_view text;
        std::string expected;
    };
    // In "{{current}}" the outer braces are plain text around a placeholder, so 3 lands between
    // them and gives "{3}".
    const Case cases[] = {
        {"{current} of {count}", "3 of 12"},
        {"{count} files, {count} again", "12 files, 12 again"},
        {"{unknown} stays", "{unknown} stays"},  // a catalogue's slip shows as it is
        {"{{current}}", "{3}"},
        {"unclosed {current", "unclosed {current"},
        {"} {current", "} {current"},
        {"", ""},
        {"{value}", "{current}"},  // a value is never searched for names
    };
    for (const Case& c : cases) {
        // The value of "value" looks like a placeholder itself. If filled-in text were scanned
        // again, the last case would end as "3" instead of "{current}".
        EXPECT_EQ(
            fill_placeholders(c.text, {{"current", "3"}, {"count", "12"}, {"value", "{current}"}}),
            c.expected)
            << c.text;
    }
}

TEST(Translation, UntranslatedIsTheEnglishSource) {
    EXPECT_EQ(untranslated().translate("&Copy"), "&Copy");
    // Only a count of 1 picks the singular; 0 and 10 both take the plural. The count just chooses
    // the form: {count} is still in the result for the caller to fill.
    EXPECT_EQ(untranslated().translate_plural("{count} file", "{count} files", 1), "{count} file");
    EXPECT_EQ(untranslated().translate_plural("{count} file", "{count} files", 0), "{count} files");
    EXPECT_EQ(untranslated().translate_plural("{count} file", "{count} files", 10),
              "{count} files");
}

TEST(Translation, FindCountIsTranslatedWhole) {
    const Catalogue german(
        {{"{current} of {count}", "{current} von {count}"}, {"No matches", "Keine Treffer"}});
    FindPosition position;
    position.start(false);
    // Counts above 1000 are shown as "1000+", so 5000 matches read "1 of 1000+".
    position.counted(5000);
    EXPECT_EQ(position.status_text(german), "1 von 1000+");
    EXPECT_EQ(position.status_text(), "1 of 1000+");
    // Zero matches switches to a sentence of its own instead of "0 of 0".
    position.counted(0);
    EXPECT_EQ(position.status_text(german), "Keine Treffer");
}

TEST(Translation, DownloadRefusalsInTheUserLanguageAndInEnglish) {
    // These are catalogue keys, so they must equal the English source letter for letter, {count}
    // included; otherwise the lookup finds nothing and the English text comes back.
    const std::string many =
        "The page wanted to download more than {count} files at once; the others were not saved.";
    const std::string no_gesture =
        "The page wanted to download a file without a click or key press; it was not saved.";
    const Catalogue german({{many, "Die Seite wollte mehr als {count} Dateien herunterladen."},
                            {no_gesture, "Die Seite wollte ohne Klick herunterladen."}});
    // The number goes in after translation, which is why the German entry carries {count} as well.
    EXPECT_EQ(refusal_notice(DownloadRefusal::too_many, german),
              "Die Seite wollte mehr als 10 Dateien herunterladen.");
    EXPECT_EQ(refusal_notice(DownloadRefusal::no_gesture, german),
              "Die Seite wollte ohne Klick herunterladen.");
    EXPECT_EQ(refusal_notice(DownloadRefusal::none, german), "");

    // The admission carries the reason, and its English notice for standard error.
    DownloadGate gate;
    // The gate has been told of no click or key press, so its first download is refused.
    const DownloadAdmission refused = gate.admit(DownloadGate::Clock::now());
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.refusal, DownloadRefusal::no_gesture);
    EXPECT_EQ(refused.notice, no_gesture);
    EXPECT_EQ(gate.admit(DownloadGate::Clock::now()).refusal, DownloadRefusal::none);  // told once
}

}  // namespace
}  // namespace tallyhop::platform
