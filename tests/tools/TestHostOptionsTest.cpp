/*
 * Runs ParseHostOptions on argument lists built in memory and checks the CHostOptions it fills,
 * including the nested session options. The tests go through Parse, which puts a program name in
 * front so that the list looks like a real argv. One test sets nearly all options at once, one
 * checks the values left when options are absent, and one matches each refusal against a fragment
 * of its message.
 */
#include "tools/testhost/HostOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Takes the list by value, so inserting the program name changes only this copy. The strings
// themselves are not copied; the pointers must stay valid during the call, which string literals
// do.
bool Parse(std::vector<const char*> args, CHostOptions& options, std::string& error)
{
    // Slot 0 of argv is the program name. Without this line the first real argument would sit
    // there, and an empty list would give argc 0 instead of 1.
    args.insert(args.begin(), "testhost");
    return ParseHostOptions(int(args.size()), args.data(), options, error);
}

TEST(TestHostOptions, EveryOptionReachesTheSession)
{
    CHostOptions o;
    std::string error;
    // keyR is set twice on purpose, with keyS between, to pin down what a repeated key does. The
    // -5 after --result-word checks that a value may begin with a dash and is not taken for an
    // option.
    ASSERT_TRUE(Parse({"f.8bf",
                       "--input",
                       "in.png",
                       "--mask",
                       "m.png",
                       "--output",
                       "out.png",
                       "--set",
                       "keyR=long:3",
                       "--set",
                       "keyS=doub:2.5",
                       "--set",
                       "keyR=long:9",
                       "--play",
                       "1",
                       "--record",
                       "2",
                       "--read-procs",
                       "17",
                       "--write-procs",
                       "15",
                       "--handle-procs-7",
                       "--blank-output",
                       "--overwrite-keys",
                       "--floating",
                       "--case",
                       "7",
                       "--mode",
                       "11",
                       "--result-word",
                       "-5",
                       "--strict",
                       "--verbose",
                       "--fail-new-handle",
                       "--fail-lock-handle",
                       "--reserve-mb",
                       "900",
                       "--dialog",
                       "key:3023:39,ok"},
                      o, error))
        << error;
    EXPECT_EQ(o.plugin, "f.8bf");
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.mask, "m.png");
    EXPECT_EQ(o.output, "out.png");
    const CSessionOptions& s = o.session;
    // Three --set options leave two items: the second keyR replaces the value 3 by 9 and keeps its
    // place at index 0, ahead of keyS.
    ASSERT_EQ(s.settings.Items().size(), 2u);
    EXPECT_EQ(s.settings.Items()[0], CDescriptorItem::Integer(MakeCode("keyR"), 9));
    EXPECT_EQ(s.playInfo, 1);
    EXPECT_EQ(s.recordInfo, 2);
    EXPECT_EQ(s.readProcs, 17);
    EXPECT_EQ(s.writeProcs, 15);
    EXPECT_EQ(s.handleProcs, 7);
    EXPECT_TRUE(s.blankOutput);
    EXPECT_TRUE(s.overwriteKeys);
    EXPECT_TRUE(s.floating);
    EXPECT_EQ(s.filterCase, 7);
    EXPECT_EQ(s.imageMode, 11);
    EXPECT_EQ(s.resultWord, -5);
    // No argument above touches this one; it is on unless --no-descriptor is given.
    EXPECT_TRUE(s.descriptor);
    EXPECT_TRUE(o.strict);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.hasSelector);
    EXPECT_TRUE(s.failNewHandle);
    EXPECT_TRUE(s.failLockHandle);
    EXPECT_EQ(o.reserveMegabytes, 900);
    ASSERT_EQ(2u, o.dialog.size());
    EXPECT_EQ(EDialogStep::Key, o.dialog[0].kind);
    EXPECT_EQ(EDialogStep::Ok, o.dialog[1].kind);
}

TEST(TestHostOptions, DefaultsAreThoseOfAPlainHost)
{
    CHostOptions o;
    std::string error;
    // The plug-in comes last here and first elsewhere, so its position among the options must not
    // matter.
    ASSERT_TRUE(Parse({"--input", "in.png", "f.8bf"}, o, error)) << error;
    EXPECT_EQ(o.session.handleProcs, kHandleProcsCount);
    EXPECT_EQ(o.session.readProcs, kReadDescriptorProcsCount);
    EXPECT_EQ(o.session.writeProcs, kWriteDescriptorProcsCount);
    EXPECT_EQ(o.session.playInfo, kPlayDontDisplay);
    EXPECT_EQ(o.session.filterCase, -1);
    EXPECT_EQ(o.session.imageMode, -1);
    EXPECT_EQ(o.session.resultWord, 0);
    EXPECT_FALSE(o.session.failNewHandle || o.session.failLockHandle);
    EXPECT_EQ(o.reserveMegabytes, 0);
    EXPECT_TRUE(o.session.settings.IsEmpty());

    // The same object is parsed into again. The empty input checked at the end shows that values
    // from the earlier parse do not carry over. This line also has no --input, which is accepted
    // because --selector is given.
    ASSERT_TRUE(Parse({"f.8bf", "--selector", "-1", "--no-descriptor", "--no-handle-procs", "--null-descriptor-procs"},
                      o, error))
        << error;
    EXPECT_TRUE(o.hasSelector);
    EXPECT_EQ(o.selector, -1);
    EXPECT_FALSE(o.session.descriptor);
    EXPECT_TRUE(o.session.nullDescriptorProcs);
    EXPECT_EQ(o.session.handleProcs, 0);
    EXPECT_TRUE(o.input.empty());
}

TEST(TestHostOptions, BadCommandLinesAreRefusedWithAMessage)
{
    // The messages are fragments, so the wording around them may change but the option name, range
    // or offending text must remain. Case 8 is one past the range 0..7. The --mask row includes
    // --selector, which lifts the need for --input, so that the mask rule is the one that fails.
    const struct
    {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{}, "no plug-in"},
        {{"f.8bf"}, "no --input"},
        {{"f.8bf", "--mask", "m.png", "--selector", "1"}, "--mask needs --input"},
        {{"f.8bf", "--input"}, "--input needs a file name"},
        {{"f.8bf", "--input", "i.png", "--case", "8"}, "--case takes a number in 0..7"},
        {{"f.8bf", "--input", "i.png", "--case", "x"}, "not 'x'"},
        {{"f.8bf", "--input", "i.png", "--play", "40000"}, "--play takes"},
        {{"f.8bf", "--input", "i.png", "--set", "keyR=long:x"}, "not a 32-bit integer"},
        {{"f.8bf", "--input", "i.png", "--frobnicate"}, "unknown option --frobnicate"},
        {{"f.8bf", "g.8bf", "--input", "i.png"}, "unexpected argument 'g.8bf'"},
        {{"f.8bf", "--input", "i.png", "--selector"}, "--selector needs a number"},
    };
    for (const auto& c : cases)
    {
        CHostOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    CHostOptions o;
    std::string error;
    // Help alone is a valid command line: neither the missing plug-in nor the missing --input
    // counts as an error.
    EXPECT_TRUE(Parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_NE(std::string(HostUsage()).find("--overwrite-keys"), std::string::npos);
}

}  // namespace
