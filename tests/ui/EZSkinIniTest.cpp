#include "ui/EZSkinIni.h"

#include <gtest/gtest.h>

#include "ui/SkinTestSupport.h"

namespace
{

const char kSkinFile[] =
    // clang-format off
    "  ; a skin file\n"
    // clang-format on
    "Bmp = before-any-section.bmp\n"
    "[A]\n"
    // clang-format off
    "  TextColor =  255, 0, 0   ; red\n"
    // clang-format on
    "Short = 255, 0\n"
    "Wrapped = 256, 300, -1\n"
    "Offset = 3, -4\n"
    "Lonely = 3\n"
    "Size = 12abc\n"
    "no equals sign here\n"
    "\r\n"
    "[b]\n"
    // clang-format off
    "  bMp=x.bmp  \r\n"
    // clang-format on
    "Draw = Stretch ; how\n"
    "Empty =\n";

struct CLoadedIni
{
    CLoadedIni()
    {
        folder = scratch.Write("Skin", "skin.ini", kSkinFile);
        loaded = ini.Load(folder);
    }
    CScratchFolder scratch;
    std::string folder;
    CEZSkinIni ini;
    bool loaded = false;
};

TEST(EZSkinIni, LoadTrimsAndCutsComments)
{
    CLoadedIni f;
    ASSERT_TRUE(f.loaded);
    const std::vector<std::string>& lines = f.ini.GetLines();
    ASSERT_EQ(lines.size(), 15u);  // empty lines are kept
    EXPECT_EQ(lines[0], "");
    // clang-format off
    EXPECT_EQ(lines[3], "TextColor =  255, 0, 0");
    // clang-format on
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[12], "bMp=x.bmp");

    // A folder without the file: false, and the lines read before are gone.
    EXPECT_FALSE(f.ini.Load(f.scratch.Folder() + "/missing"));
    EXPECT_TRUE(f.ini.GetLines().empty());
    std::string value;
    EXPECT_FALSE(f.ini.GetString("A", "TextColor", value));
}

TEST(EZSkinIni, StringLookupBySectionAndKey)
{
    CLoadedIni f;
    ASSERT_TRUE(f.loaded);
    const struct
    {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        // The search runs from the section header to the end of the file.
        {"A", "Bmp", true, "x.bmp"},
        {"a", "BMP", true, "x.bmp"},
        {"B", "Draw", true, "Stretch"},
        {"B", "Empty", true, ""},
        // A key above the section header is not in it; later sections do not see earlier keys.
        {"B", "TextColor", false, ""},
        {"C", "Bmp", false, ""},
        {"A", "no equals sign here", false, ""},
        {"A", "Missing", false, ""},
    };
    for (const auto& c : cases)
    {
        std::string value = "unchanged";
        EXPECT_EQ(f.ini.GetString(c.section, c.key, value), c.found) << c.section << "/" << c.key;
        EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.section << "/" << c.key;
    }
}

TEST(EZSkinIni, NumbersColoursAndPoints)
{
    CLoadedIni f;
    ASSERT_TRUE(f.loaded);
    uint32_t colour = 7;
    EXPECT_TRUE(f.ini.GetColor("A", "TextColor", colour));
    EXPECT_EQ(colour, 255u);
    EXPECT_TRUE(f.ini.GetColor("A", "Wrapped", colour));
    EXPECT_EQ(colour, 0x00u | 44u << 8 | 255u << 16);
    colour = 7;
    EXPECT_FALSE(f.ini.GetColor("A", "Short", colour));
    EXPECT_FALSE(f.ini.GetColor("A", "Missing", colour));
    EXPECT_EQ(colour, 7u);

    CSkinPoint point = {1, 1};
    EXPECT_TRUE(f.ini.GetPoint("A", "Offset", point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, -4);
    EXPECT_FALSE(f.ini.GetPoint("A", "Lonely", point));

    long number = 0;
    EXPECT_TRUE(f.ini.GetInt("A", "Size", number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(f.ini.GetInt("Nowhere", "Size", number));

    // The interface itself finds nothing.
    IEZSkinIni& base = f.ini;
    std::string text;
    EXPECT_FALSE(base.IEZSkinIni::GetString("B", "Draw", text));
    EXPECT_FALSE(base.IEZSkinIni::Load(f.folder));
}

TEST(EZSkinIni, TextHelpers)
{
    EXPECT_TRUE(SkinTextEquals("Stretch", "sTRETCH"));
    EXPECT_FALSE(SkinTextEquals("Stretch", "Stretc"));
    EXPECT_TRUE(SkinTextEquals("", ""));
    EXPECT_EQ(SkinTrim(" \t a b \r\n"), "a b");
    // clang-format off
    EXPECT_EQ(SkinTrim("   "), "");
    // clang-format on
}

}  // namespace
