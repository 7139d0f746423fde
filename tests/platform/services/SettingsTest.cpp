/*
 * Checks the table of named settings: their defaults, overrides written as name=value, and the
 * errors for bad input. The values are shared by the whole process, so the fixture resets them
 * after each test. A refused override must leave the old value in place.
 */
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tenpin {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void TearDown() override { Settings::reset(); }
};

TEST_F(SettingsTest, EverySettingHasADefaultAndTheFoldersAreTheOnlyOptionalOnes) {
    for (const std::string& name : Settings::names()) {
        // The data folder is the one setting allowed to be empty; any other must come with a
        // usable default.
        if (name == Settings::kDataFolder) {
            EXPECT_EQ(Settings::get(name), "") << "an empty data folder means the platform's own";
        } else {
            EXPECT_FALSE(Settings::get(name).empty()) << name;
        }
    }
    // Adding or removing a setting fails here until the count is changed too, and a new one must
    // also pass the loop above.
    EXPECT_EQ(Settings::names().size(), 13u);
}

TEST_F(SettingsTest, OverridesByNameAndBackToTheDefaultOnReset) {
    const std::string before = Settings::get(Settings::kProbeUrl);
    ASSERT_TRUE(Settings::applyOverride("probe.url=https://example.org/"));
    EXPECT_EQ(Settings::get(Settings::kProbeUrl), "https://example.org/");
    ASSERT_TRUE(Settings::applyOverride("store.developerId="));  // an empty value is a value
    EXPECT_EQ(Settings::get(Settings::kDeveloperId), "");
    Settings::reset();
    EXPECT_EQ(Settings::get(Settings::kProbeUrl), before);
}

TEST_F(SettingsTest, UnknownOrMalformedAssignmentsAreRefusedAndChangeNothing) {
    struct Case {
        const char* assignment;
        const char* error;
    };
    // The three cases are a well-formed assignment to an unknown name, one without an equals sign,
    // and one with nothing before it.
    const Case cases[] = {
        {"probe.urll=https://x/", "no setting named \"probe.urll\""},
        {"probe.url", "expected name=value"},
        {"=https://x/", "expected name=value"},
    };
    const std::string before = Settings::get(Settings::kProbeUrl);
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Settings::applyOverride(c.assignment)) << c.assignment;
        EXPECT_TRUE(log.containsError(c.error)) << c.assignment;
        EXPECT_EQ(Settings::get(Settings::kProbeUrl), before) << c.assignment;
    }
    LogCapture log;
    // Reading an unknown name gives an empty string, just as a setting with an empty value does,
    // so only the log tells them apart.
    EXPECT_EQ(Settings::get("nope"), "");
    EXPECT_TRUE(log.containsError("no setting named \"nope\""));
}

}  // namespace
}  // namespace tenpin
