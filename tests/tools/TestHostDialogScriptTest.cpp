/*
 * Feeds comma-separated step texts to ParseDialogScript and compares the resulting steps field by
 * field, then checks that malformed texts fail and leave a message.
 */
#include "tools/testhost/DialogScript.h"

#include <gtest/gtest.h>

TEST(TestHostDialogScript, StepsAreReadInOrder)
{
    std::vector<CDialogStep> steps;
    std::string error;
    // The numbers of a key step become id, value and count, and the value may be hexadecimal:
    // key:3023:0x27:3 gives id 3023, value 0x27, count 3.
    ASSERT_TRUE(ParseDialogScript("wait:250,key:3023:0x27:3,click:3032,preset:2,ok,close", steps, error)) << error;
    ASSERT_EQ(6u, steps.size());
    EXPECT_EQ(EDialogStep::Wait, steps[0].kind);
    EXPECT_EQ(250, steps[0].value);
    EXPECT_EQ(EDialogStep::Key, steps[1].kind);
    EXPECT_EQ(3023, steps[1].id);
    EXPECT_EQ(0x27, steps[1].value);
    EXPECT_EQ(3, steps[1].count);
    EXPECT_EQ(EDialogStep::Click, steps[2].kind);
    EXPECT_EQ(3032, steps[2].id);
    EXPECT_EQ(EDialogStep::Preset, steps[3].kind);
    EXPECT_EQ(2, steps[3].id);
    EXPECT_EQ(EDialogStep::Ok, steps[4].kind);
    EXPECT_EQ(EDialogStep::Close, steps[5].kind);
    // The vector still holds six steps here, so a size of 2 shows that a parse replaces them. The
    // colon after C belongs to the path.
    ASSERT_TRUE(ParseDialogScript("shot:C:\\out\\dialog.png,cancel", steps, error)) << error;
    ASSERT_EQ(2u, steps.size());
    EXPECT_EQ(EDialogStep::Shot, steps[0].kind);
    EXPECT_EQ("C:\\out\\dialog.png", steps[0].file);
    // Without a third number the count is 1.
    ASSERT_TRUE(ParseDialogScript("key:3022:13", steps, error)) << error;
    EXPECT_EQ(1, steps[0].count);
}

TEST(TestHostDialogScript, BadStepsAreRefusedWithAMessage)
{
    // Covers an empty step after a trailing comma, missing or surplus arguments, letters in a
    // number, a zero id and a zero count.
    const char* const bad[] = {"",           "ok,",      "press",         "wait",   "wait:-1",  "wait:10x",
                               "key:3023",   "key:0:37", "key:3023:37:0", "click:", "preset:a", "ok:1",
                               "cancel:2:3", "close:1",  "shot",          "shot:"};
    for (const char* text : bad)
    {
        std::vector<CDialogStep> steps;
        std::string error;
        EXPECT_FALSE(ParseDialogScript(text, steps, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
