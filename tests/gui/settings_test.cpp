/*
 * Checks that values saved by section and key read back, that the default is used only when a key
 * is missing, and that the store is an ini file in the folder set by redirectSettings.
 */
#include "GuiTestSupport.h"

#include <QFileInfo>

namespace {

using SettingsTest = GuiTest;

TEST_F(SettingsTest, SavedValuesReadBackPerSectionAndKey) {
    SaveSetting("Recent Files", "File 0", "C:\\Books\\alice.pdb");
    SaveSetting("LoadFile", "Directory", "/home/user/My Books");
    SaveSetting("FormPosition", "Left", "");
    SaveSetting("Settings", "FindWhole", "1");
    // A second save to the same key replaces the first.
    SaveSetting("Settings", "FindWhole", "0");

    EXPECT_EQ(GetSetting("Recent Files", "File 0"), "C:\\Books\\alice.pdb");
    EXPECT_EQ(GetSetting("LoadFile", "Directory"), "/home/user/My Books");
    EXPECT_EQ(GetSetting("FormPosition", "Left", "missing"), "") << "an empty value is a value, not a missing key";
    EXPECT_EQ(GetSetting("Settings", "FindWhole"), "0");
    EXPECT_EQ(GetSetting("Recent Files", "File 1", "none"), "none");
    // Keys belong to their section, so "File 0" saved under Recent Files is not found under
    // LoadFile.
    EXPECT_EQ(GetSetting("LoadFile", "File 0", "other section"), "other section");
    // Without a default, a missing key reads as an empty string.
    EXPECT_TRUE(GetSetting("LoadFile", "Max Size").isEmpty());
}

// Each test starts with no store at all: its folder is the test's own.
TEST_F(SettingsTest, StoreIsAnIniFileInTheRedirectedFolder) {
    EXPECT_FALSE(QFileInfo::exists(file("settings/Quillet/Quillet.ini")));
    EXPECT_EQ(GetSetting("LoadFile", "Max Size", "4"), "4");
    // The first save creates the ini file under settings/Quillet.
    SaveSetting("LoadFile", "Max Size", "7");
    EXPECT_TRUE(QFileInfo(file("settings/Quillet/Quillet.ini")).isFile());

    // Another folder has its own empty store, and redirecting back finds the saved 7 again.
    redirectSettings(file("elsewhere"));
    EXPECT_EQ(GetSetting("LoadFile", "Max Size", "4"), "4");
    redirectSettings(file("settings"));
    EXPECT_EQ(GetSetting("LoadFile", "Max Size", "4"), "7");
}

} // namespace
