/*
 * Runs a table of module paths through MakeHelpPageTarget and checks that each gives the quoted
 * path of the help page in the Help folder beside the module.
 */
#include "ui/HelpPage.h"

#include <gtest/gtest.h>

TEST(HelpPage, FolderOfTheModuleWhateverItsNameQuoted)
{
    struct Case
    {
        const char* module;
        const char* target;
    };
    // Without a backslash the folder part is empty and the target stays relative. The quotes
    // belong to the expected text.
    const Case cases[] = {
        {"C:\\Hosts\\Plug-ins\\Clarivex.8bf", "\"C:\\Hosts\\Plug-ins\\Help\\clarivex.html\""},
        // Renamed by the host: the folder still ends at the last backslash.
        {"C:\\Program Files\\Editor\\Filters\\cx.8bf", "\"C:\\Program Files\\Editor\\Filters\\Help\\clarivex.html\""},
        {"D:\\a\\Clarivex.8bf.8bf", "\"D:\\a\\Help\\clarivex.html\""},
        {"C:\\Clarivex.8bf", "\"C:\\Help\\clarivex.html\""},
        {"Clarivex.8bf", "\"Help\\clarivex.html\""},
        {"", "\"Help\\clarivex.html\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.target, MakeHelpPageTarget(c.module)) << c.module;
}
