#include "GuiTestSupport.h"

#include <QFileInfo>

#include <climits>

namespace {

using SettingsTest = GuiTest;

TEST_F(SettingsTest, SavedValuesReadBackPerSectionAndKey) {
    SaveSetting("Recent Files", "File 0", "C:\\Books\\alice.pdb");
    SaveSetting("LoadFile", "Directory", "/home/user/My Books");
    SaveSetting("FormPosition", "Left", "");
    SaveSetting("Settings", "FindWhole", "1");
    SaveSetting("Settings", "FindWhole", "0");

    EXPECT_EQ(GetSetting("Recent Files", "File 0"), "C:\\Books\\alice.pdb");
    EXPECT_EQ(GetSetting("LoadFile", "Directory"), "/home/user/My Books");
    EXPECT_EQ(GetSetting("FormPosition", "Left", "missing"), "") << "an empty value is a value, not a missing key";
    EXPECT_EQ(GetSetting("Settings", "FindWhole"), "0");
    EXPECT_EQ(GetSetting("Recent Files", "File 1", "none"), "none");
    EXPECT_EQ(GetSetting("LoadFile", "File 0", "other section"), "other section");
    EXPECT_TRUE(GetSetting("LoadFile", "Max Size").isEmpty());
}

TEST_F(SettingsTest, StoreIsAnIniFileInTheRedirectedFolder) {
    SaveSetting("LoadFile", "Max Size", "7");
    EXPECT_TRUE(QFileInfo(file("settings/Quillet/Quillet.ini")).isFile());

    redirectSettings(file("elsewhere"));
    EXPECT_EQ(GetSetting("LoadFile", "Max Size", "4"), "4");
    redirectSettings(file("settings"));
    EXPECT_EQ(GetSetting("LoadFile", "Max Size", "4"), "7");
}

TEST_F(SettingsTest, ClearingEmptiesTheStore) {
    SaveSetting("Settings", "FindCase", "1");
    clearSettings();
    EXPECT_EQ(GetSetting("Settings", "FindCase", "0"), "0");
}

TEST(SettingsLeadingNumber, ReadsTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"4", 4},
        {"007", 7},
        {" 5", 5},
        {"\t 42 ", 42},
        {"-12px", -12},
        {"+7", 7},
        {"-", 0},
        {"- 3", 0},
        {"--3", 0},
        {"1 2", 1},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"\xd9\xa3", 0}, // an Arabic-Indic digit three is not a decimal digit here
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.expected) << "text \"" << c.text << '"';
}

} // namespace
