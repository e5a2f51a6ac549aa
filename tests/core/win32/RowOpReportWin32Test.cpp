// The Windows build reports a missing row operation in a message box.
#include <gtest/gtest.h>

#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "platform/win32/Framework.h"

TEST(RowOpReportWin32Test, NonQuietBindViaShowsAMessageBox)
{
    CMessageBoxCapture capture;
    CRowOpCopy copy;
    CRowPair pair{};
    pair.dst.format = keFormatGrey_f32;
    pair.src.format = keFormatBGR;
    CRowOpExecutor executor;
    EXPECT_FALSE(executor.BindVia(keFormatBGRA, &copy, &pair, keRowFnAuto, false));
    ASSERT_EQ(capture.GetCount(), 1);
    EXPECT_EQ(capture.GetRequest(0).title, "Missing Row Operation");
    EXPECT_EQ(capture.GetRequest(0).text, "Type = keRoRowCopy\nDst = keFormatGrey_f32\nSrc = keFormatBGR");

    // Binding tries its working formats quietly.
    EXPECT_FALSE(executor.Bind(&copy, &pair, keRowFnAuto));
    EXPECT_EQ(capture.GetCount(), 1);
}
