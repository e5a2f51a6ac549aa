/*
 * Checks the default reader settings, and that looking up a null pointer yields one shared default
 * record while a given record comes back itself and not as a copy.
 */
#include "core/ImageReaderSettings.h"

#include <gtest/gtest.h>

TEST(ImageReaderSettings, DefaultsAndNullLookup)
{
    const CImageReaderSettings fresh;
    const CImageReaderSettings* defaults = GetImageReaderSettings(nullptr);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(GetImageReaderSettings(nullptr), defaults);  // one shared record
    // A freshly built record and the shared one must agree.
    for (const CImageReaderSettings* s : {&fresh, defaults})
    {
        EXPECT_EQ(s->samplerKind, keSamplerBilinear);
        EXPECT_EQ(s->wrapMode, keWrapRepeat);
        EXPECT_EQ(s->background, 0u);
        EXPECT_EQ(s->invert, 0);
    }

    CImageReaderSettings mine;
    mine.samplerKind = keSamplerNearest;
    mine.wrapMode = keWrapBackground;
    mine.background = 0x80FF0000u;  // opaque-ish blue: red in the low byte
    EXPECT_EQ(GetImageReaderSettings(&mine), &mine);
}
