/*
 * Checks that opening and deleting through the shell functions can be intercepted, and that the
 * host window follows nested scopes. A capture on the stack takes over while it lives: it records
 * requests, answers with the result it was built with and gives way to the capture outside it when
 * destroyed.
 */
#include "platform/OsShell.h"
#include "platform/OsOwnerWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

bool Exists(const std::string& path)
{
    // Opening for reading is the probe, so a file that exists but cannot be read counts as absent.
    std::ifstream file(path);
    return file.good();
}

std::string TempFile(const char* name)
{
    const std::string path = testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so no open handle stands in the
    // way of a later deletion.
    std::ofstream(path) << "x";
    return path;
}

TEST(OsShell, CaptureRecordsRequestsAndTouchesNothing)
{
    const std::string path = TempFile("clx_shell_keep.txt");
    int dummy = 0;
    {
        COsShellCapture capture(true);
        EXPECT_TRUE(OsShellOpen(&dummy, "\"C:\\Plug-ins\\Help\\clarivex.html\""));
        EXPECT_TRUE(OsShellOpen(nullptr, "https://example.invalid/"));
        EXPECT_TRUE(OsDeleteFile(path));
        ASSERT_EQ(capture.m_opened.size(), 2u);
        EXPECT_EQ(capture.m_opened[0].owner, &dummy);
        EXPECT_EQ(capture.m_opened[0].target, "\"C:\\Plug-ins\\Help\\clarivex.html\"");
        EXPECT_EQ(capture.m_opened[1].target, "https://example.invalid/");
        ASSERT_EQ(capture.m_deleted.size(), 1u);
        EXPECT_EQ(capture.m_deleted[0], path);
        {
            // A refused request is still recorded, and only by the innermost capture: the outer
            // list stays at one entry until this block ends.
            COsShellCapture refusing(false);
            EXPECT_FALSE(OsDeleteFile(path));
            EXPECT_EQ(refusing.m_deleted.size(), 1u);
        }
        EXPECT_TRUE(OsDeleteFile(path)) << "the outer capture is back";
        EXPECT_EQ(capture.m_deleted.size(), 2u);
    }
    EXPECT_TRUE(Exists(path)) << "captured deletions delete nothing";

    // Without a hook the system deletes; a missing file is reported.
    EXPECT_TRUE(OsDeleteFile(path));
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(OsDeleteFile(path));
    EXPECT_FALSE(OsDeleteFile(""));
}

TEST(OsShell, HostWindowScopesNest)
{
    int first = 0, second = 0;
    EXPECT_EQ(OsGetHostWindow(), nullptr);
    {
        COsHostWindowScope outer(&first);
        EXPECT_EQ(OsGetHostWindow(), &first);
        {
            COsHostWindowScope inner(&second);
            EXPECT_EQ(OsGetHostWindow(), &second);
        }
        EXPECT_EQ(OsGetHostWindow(), &first);
    }
    EXPECT_EQ(OsGetHostWindow(), nullptr);
}

}  // namespace
