/*
 * Checks how a skin component fills itself from its section of a skin file and when it falls back
 * on its defaults. A test class derived from the generic skin notes each default setter it is
 * asked for as a letter, so one string shows both which defaults were used and in what order.
 * Select writes a skin folder and makes it current in the process-wide registry, where the skin
 * looks for its bitmap. TearDown has to undo that, or the next test would start with this skin.
 */
#include "ui/win32/EZGenericSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/EZSkinIni.h"
#include "ui/EZSkinRegistry.h"
#include "ui/SkinTestSupport.h"

namespace
{

// Records the default setters it is asked for, in order: B(itmap), F(ont),
// K (back colour), T(ext colour).
std::string g_defaults;

class CTestSkin : public CEZGenericSkin
{
    CLX_DECLARE_DYNCREATE(CTestSkin)

public:
    std::string GetSectionName() const override { return "TestSkin"; }
    void SetDefaultBitmap() override { g_defaults += 'B'; }
    // Unlike the bitmap setter, which only notes its letter, this one makes a real font, so tests
    // can check that a handle exists after Reset.
    void SetDefaultFont() override
    {
        g_defaults += 'F';
        CreateSkinFont("Tahoma", "", 9);
    }
    void SetDefaultBackColor() override
    {
        g_defaults += 'K';
        m_backColor = 0x00ABCDEFu;
    }
    void SetDefaultTextColor() override
    {
        g_defaults += 'T';
        m_textColor = 0x00010101u;
    }
};

// Gives the class a runtime entry, and the registration after it lets the registry create the skin
// from the text CTestSkin.
CLX_IMPLEMENT_DYNCREATE(CTestSkin, CEZGenericSkin)
CRuntimeClassRegistration g_testSkin{RUNTIME_CLASS(CTestSkin)};

// A 2 x 1 24-bit bitmap file.
std::string TinyBitmap()
{
    // One row of two 24-bit pixels takes 6 bytes and is padded to 8. The pixels stay black; the
    // tests look only at the size and at whether the file loaded.
    std::string b(54 + 8, '\0');
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 1);
    b[26] = 1;
    b[28] = 24;
    return b;
}

// A skin folder "Test" under a scratch base, selected in the process registry
// for the test's length (the generic skin finds its bitmap there).
class EZGenericSkin : public ::testing::Test
{
protected:
    void SetUp() override { g_defaults.clear(); }
    void TearDown() override
    {
        CEZSkinRegistry& registry = GetSkinRegistry();
        // Components are released first, while the skin they were loaded from is still selected.
        registry.ReleaseComponents();
        registry.ResetSkin();
        registry.SetBaseFolder("");
    }
    // Writes the skin file and selects the skin; the reader of the registry.
    IEZSkinIni* Select(const std::string& ini)
    {
        scratch.Write("Test", "skin.ini", ini);
        scratch.Write("Test", "pic.bmp", TinyBitmap());
        // Lies one level above the skin folder. It is a good bitmap, so when a name leading to it
        // fails, the name was refused and not the file.
        scratch.Write("", "outside.bmp", TinyBitmap());
        CEZSkinRegistry& registry = GetSkinRegistry();
        // Select is called several times in one test, so the previous choice is dropped before the
        // rewritten file is selected under the same name.
        registry.ResetSkin();
        registry.SetBaseFolder(scratch.Folder());
        EXPECT_TRUE(registry.SetIniClass("CEZSkinIni"));
        EXPECT_EQ(registry.SelectSkin("Test"), 1);
        return registry.GetIni();
    }
    static LOGFONTW Font(CEZGenericSkin& skin)
    {
        // Cleared first, so a failed read gives zeros and not leftover stack values.
        LOGFONTW font = {};
        EXPECT_TRUE(skin.GetFont().GetLogFont(&font));
        return font;
    }
    CScratchFolder scratch;
};

TEST_F(EZGenericSkin, ResetSetsEveryDefaultInOrder)
{
    CTestSkin skin;
    EXPECT_FALSE(skin.IsInitialised());
    EXPECT_TRUE(skin.Reset());
    // Reset goes through the bitmap, back colour, text colour and font. Loading from a file takes
    // another order, as the BFKT of a later test shows.
    EXPECT_EQ(g_defaults, "BKTF");
    EXPECT_TRUE(skin.IsInitialised());
    EXPECT_TRUE(skin.IsComplete());
    EXPECT_EQ(skin.GetBackColor(), 0x00ABCDEFu);
    EXPECT_NE(skin.GetFont().GetSafeHandle(), nullptr);
    skin.Free();
    EXPECT_FALSE(skin.IsInitialised());
    EXPECT_FALSE(skin.IsComplete());
    EXPECT_EQ(skin.GetFont().GetSafeHandle(), nullptr);
}

TEST_F(EZGenericSkin, SkinClassesAreCreatableByName)
{
    for (const char* name : {"CEZGenericSkin", "CEZDib", "CEZSkinIni", "CEZSkinRegistry"})
    {
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, name);
    }
    std::unique_ptr<CObject> skin(CRuntimeClass::CreateObject("CEZGenericSkin"));
    // The registry handles its parts as skin components, so the class made by name must derive
    // from that base.
    EXPECT_TRUE(skin->IsKindOf(RUNTIME_CLASS(IEZSkinComponent)));
}

TEST_F(EZGenericSkin, ParsesDrawModes)
{
    CEZGenericSkin skin;
    const struct
    {
        const char* text;
        int mode;
    } cases[] = {{"STRETCH", 2}, {"Stretch", 2}, {"normal", 0}, {"Normal", 0}, {"", 1}, {"Tile", 1}, {"Stretched", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(skin.ParseDrawMode(c.text), c.mode) << c.text;
}

TEST_F(EZGenericSkin, CreatesFontsFromStyleLetters)
{
    const struct
    {
        const char* style;
        int size;
        LONG weight;
        bool italic, underline;
    } cases[] = {{"BI", 12, 600, true, false},
                 {"bu", 14, 600, false, true},
                 {"", 9, 400, false, false},
                 {"iU", 11, 400, true, true}};
    for (const auto& c : cases)
    {
        CEZGenericSkin skin;
        ASSERT_TRUE(skin.CreateSkinFont("Verdana", c.style, c.size)) << c.style;
        const LOGFONTW font = Font(skin);
        // The size goes into the font as a positive height, without any conversion from points.
        EXPECT_EQ(font.lfHeight, c.size) << c.style;
        EXPECT_EQ(font.lfWeight, c.weight) << c.style;
        EXPECT_EQ(font.lfItalic != 0, c.italic) << c.style;
        EXPECT_EQ(font.lfUnderline != 0, c.underline) << c.style;
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfPitchAndFamily, 32);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Verdana");
        // A second font replaces the first.
        EXPECT_TRUE(skin.CreateSkinFont("Verdana", "", 20));
        // Creating again works on a skin that already has a font, and the new one takes its place.
        EXPECT_EQ(Font(skin).lfHeight, 20);
    }
}

TEST_F(EZGenericSkin, LoadsEveryValueFromItsSection)
{
    // The first section has the same key with a wrong file name, so a reader that ignored sections
    // would fail to load the bitmap.
    IEZSkinIni* ini = Select("[Other]\nBmp = wrong.bmp\n"
                             "[TestSkin]\nBmp = pic.bmp\nDraw = stretch\nBackColor = 1, 2, 3\n"
                             "TextFont = Verdana , BI, 12 ; bold italic\nTextColor = 255, 0, 0\n");
    ASSERT_NE(ini, nullptr);
    // Made by the registry from its name, loaded from the skin once.
    GetSkinRegistry().RegisterComponent("CTestSkin");
    // The registry keeps the component and releases it in TearDown, so the test must not delete
    // it.
    CTestSkin* skin = static_cast<CTestSkin*>(GetSkinRegistry().GetComponent("CTestSkin"));
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->IsInitialised());
    // Every value was present, so no default setter may have run.
    EXPECT_EQ(g_defaults, "");
    // Red goes into the low byte: 1, 2, 3 gives 0x00030201, and 255, 0, 0 gives plain 255.
    EXPECT_EQ(skin->GetBackColor(), 0x00030201u);
    EXPECT_EQ(skin->GetTextColor(), 255u);
    EXPECT_EQ(skin->GetBitmap().GetDrawMode(), keDrawStretched);
    EXPECT_TRUE(skin->GetBitmap().IsDib());
    EXPECT_EQ(skin->GetBitmap().GetImage().Width(), 2);
    const LOGFONTW font = Font(*skin);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 600);
    EXPECT_NE(font.lfItalic, 0);
    // The spaces around the name and the text after the semicolon are not part of the values.
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Verdana");
    EXPECT_TRUE(skin->LoadFromIni(ini, 0));
}

TEST_F(EZGenericSkin, MissingValuesFallBackOnlyWithTheFlag)
{
    // The font has a name but no size, and the bitmap a file but no draw mode, so both are only
    // partly given.
    IEZSkinIni* ini = Select("[TestSkin]\nTextFont = Verdana\nBmp = pic.bmp\n");
    ASSERT_NE(ini, nullptr);
    CTestSkin skin;
    // No Draw, BackColor or TextColor: defaults for the bitmap, the back
    // and text colours; the font's size is the flag's value.
    EXPECT_FALSE(skin.LoadFromIni(ini, 7));
    // There is no F, because the font could still be made from its name and the flag. The bitmap
    // has its letter although its file exists, since the draw mode is missing.
    EXPECT_EQ(g_defaults, "BKT");
    EXPECT_EQ(Font(skin).lfHeight, 7);
    // The result only says that something was missing; with the fallbacks in place the skin still
    // counts as initialised.
    EXPECT_TRUE(skin.IsInitialised());
    EXPECT_EQ(skin.GetBitmap().GetDrawMode(), keDrawTiled);  // from an empty Draw

    g_defaults.clear();
    // With 0 as the flag the missing values are reported but no setter is called, and the skin
    // stays initialised.
    EXPECT_FALSE(skin.LoadFromIni(ini, 0));
    EXPECT_EQ(g_defaults, "");
    EXPECT_TRUE(skin.IsInitialised());

    // No section at all, and no reader: everything falls back.
    g_defaults.clear();
    EXPECT_FALSE(skin.LoadFromIni(nullptr, 1));
    EXPECT_EQ(g_defaults, "BFKT");
}

TEST_F(EZGenericSkin, BitmapNamesStayInsideTheSkinFolder)
{
    // The first two names climb out of the folder, the next two carry a folder or a drive, and the
    // last is a plain name without a file behind it.
    const char* names[] = {"..\\outside.bmp", "../outside.bmp", "sub\\pic.bmp", "C:pic.bmp", "missing.bmp"};
    for (const char* name : names)
    {
        IEZSkinIni* ini =
            Select(std::string("[TestSkin]\nBmp = ") + name +
                   "\nDraw = Normal\nBackColor = 1, 2, 3\nTextFont = Verdana, , 10\nTextColor = 0, 0, 0\n");
        ASSERT_NE(ini, nullptr);
        g_defaults.clear();
        CTestSkin skin;
        EXPECT_FALSE(skin.LoadFromIni(ini, 0)) << name;
        // Only the bitmap falls back, since all other values are given. A named bitmap that cannot
        // be used calls its default setter even with the flag at 0, unlike a value that is simply
        // missing.
        EXPECT_EQ(g_defaults, "B") << name;
        EXPECT_FALSE(skin.GetBitmap().IsDib()) << name;
    }
}

}  // namespace
