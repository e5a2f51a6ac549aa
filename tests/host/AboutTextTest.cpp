/*
 * Checks how the four lines of the About text are put together from the strings of a version
 * block. A map stands in for the block: Block turns it into a lookup by full path, and
 * MergeVersionStrings applies what the lookup finds to a text that starts with the defaults. Some
 * keys replace a line and others append to it, so the tests look at the keys together, alone,
 * absent and spread over two translations.
 */
#include "host/AboutText.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// A version block's string values by full path.
VersionValueLookup Block(const std::map<std::string, std::string>& values)
{
    // The map is captured by value, so the lookup outlives the temporary it was built from. A
    // missing path answers false and leaves value as it was.
    return [values](const std::string& path, std::string& value) {
        const auto found = values.find(path);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    };
}

const CVersionTranslation kUs{0x0409, 0x04B0};
const CVersionTranslation kDe{0x0407, 0x04E4};

TEST(AboutTextTest, PathsSpellLanguageAndCodePageInLowerCaseHex)
{
    // Both numbers take four digits with leading zeros: 0x0409 and 0x04B0 become 040904b0.
    EXPECT_EQ(VersionStringPath(kUs, "ProductName"), "\\StringFileInfo\\040904b0\\ProductName");
    EXPECT_EQ(VersionStringPath(kDe, "Comments"), "\\StringFileInfo\\040704e4\\Comments");
}

TEST(AboutTextTest, NoBlockKeepsTheDefaults)
{
    const CAboutText defaults = DefaultAboutText();
    for (const std::string& line : defaults.lines)
        EXPECT_FALSE(line.empty());
    CAboutText text = defaults;
    MergeVersionStrings(text, {}, Block({}));
    MergeVersionStrings(text, {kUs}, Block({}));
    // An empty std::function throws when it is called, so the merge has to test the lookup before
    // using it.
    MergeVersionStrings(text, {kUs}, VersionValueLookup());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text.lines[i], defaults.lines[i]);
}

TEST(AboutTextTest, EachKeyChangesItsLine)
{
    CAboutText text = DefaultAboutText();
    MergeVersionStrings(text, {kUs},
                        Block({{"\\StringFileInfo\\040904b0\\ProductName", "Clarivex"},
                               {"\\StringFileInfo\\040904b0\\ProductVersion", "2.1"},
                               {"\\StringFileInfo\\040904b0\\LegalCopyright", "(C) 2024 "},
                               {"\\StringFileInfo\\040904b0\\CompanyName", "Corvane"},
                               {"\\StringFileInfo\\040904b0\\LegalTrademarks", "Clarivex is a mark"},
                               {"\\StringFileInfo\\040904b0\\Comments", "Sharpens"}}));
    EXPECT_EQ(text.lines[0], "Clarivex Version 2.1");
    // The notice and the company are joined without a separator. The space between them is the one
    // that ends the LegalCopyright value.
    EXPECT_EQ(text.lines[1], "(C) 2024 Corvane");
    EXPECT_EQ(text.lines[2], "Clarivex is a mark");
    EXPECT_EQ(text.lines[3], "Sharpens");
}

TEST(AboutTextTest, CompanyWithoutLegalNoticeIsAppendedToTheDefaultNotice)
{
    const CAboutText defaults = DefaultAboutText();
    CAboutText text = defaults;
    MergeVersionStrings(text, {kUs}, Block({{"\\StringFileInfo\\040904b0\\CompanyName", "Corvane"}}));
    EXPECT_EQ(text.lines[0], defaults.lines[0]);
    // The company is appended even when no notice was found, so the default line stays in front of
    // it.
    EXPECT_EQ(text.lines[1], defaults.lines[1] + "Corvane");
    EXPECT_EQ(text.lines[2], defaults.lines[2]);
    EXPECT_EQ(text.lines[3], defaults.lines[3]);
}

TEST(AboutTextTest, LaterTranslationsChangeWhatEarlierOnesSet)
{
    CAboutText text = DefaultAboutText();
    MergeVersionStrings(text, {kUs, kDe},
                        Block({{"\\StringFileInfo\\040904b0\\ProductName", "Clarivex"},
                               {"\\StringFileInfo\\040904b0\\ProductVersion", "1.0"},
                               {"\\StringFileInfo\\040704e4\\ProductVersion", "1.1"},
                               {"\\StringFileInfo\\040704e4\\Comments", "Schärfen"}}));
    // The second translation has no ProductName, so nothing resets the line and its version is
    // added after the first one. Comments replaces its line instead.
    EXPECT_EQ(text.lines[0], "Clarivex Version 1.0 Version 1.1");
    EXPECT_EQ(text.lines[3], "Schärfen");
}

}  // namespace
