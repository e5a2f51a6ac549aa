/*
 * Checks the error result: a CJResult is empty for success or shares a counted CJException, and an
 * error that nobody read is thrown when its last holder goes. ThrownCode turns such a throw into a
 * number, so a test puts the holders into a lambda and compares the code. GetCode and the
 * comparisons count as reading, PeekError does not, and copying or assigning arms the shared error
 * again. Further tests cover the message text with its inline and heap storage, and the registry
 * that finds resource modules by name.
 */
#include "core/JResult.h"

#include "platform/ModuleResources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Hands the error out unread, so the caller has to read it or see it thrown.
CJResult Fail(int code)
{
    return CJResult(code);
}

// Reads its result before handing it back, as a caller that logs codes would.
CJResult FailAfterLooking(int code)
{
    CJResult result(code);
    if (result.GetCode() == 0)
        return CJResult();
    // The GetCode above marked the error as read. Without arming it again, a caller could drop the
    // returned result and the error would vanish silently.
    return result.Rearm();
}

// Runs statement and returns the code of the CJException it throws (0 for none).
template <class F>
int ThrownCode(F statement)
{
    try
    {
        // Locals and temporaries of the lambda are destroyed within this call, so what their
        // destructors throw is caught here. Exceptions of other types pass through.
        statement();
    }
    catch (const CJException& e)
    {
        return e.GetCode();
    }
    return 0;
}
}  // namespace

TEST(JResultTest, EmptyResultsAreSuccess)
{
    CJResult empty;
    // Code 0 creates no error object, so the extras 7, 8 and 9 are not kept.
    CJResult zero(0, 7, 8, 9);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_TRUE(zero == 0);
    EXPECT_EQ(empty.GetCode(), 0);
    EXPECT_EQ(ThrownCode([] { CJResult r(0); }), 0);
}

TEST(JResultTest, UnreadErrorThrowsWhenLastHolderGoes)
{
    // The ignored temporary throws at the end of its statement.
    EXPECT_EQ(ThrownCode([] { Fail(101); }), 101);
    EXPECT_EQ(ThrownCode([] { CJResult r = Fail(110); }), 110);
    // Read once: destroyed quietly.
    const auto readOnce = [] { EXPECT_EQ(Fail(102).GetCode(), 102); };
    EXPECT_EQ(ThrownCode(readOnce), 0);
    // Comparing with a code counts as reading, whether by == or by != and whatever the outcome.
    EXPECT_EQ(ThrownCode([] { EXPECT_TRUE(Fail(201) == 201); }), 0);
    EXPECT_EQ(ThrownCode([] { EXPECT_TRUE(Fail(201) != 100); }), 0);
}

TEST(JResultTest, ThrownCopyCarriesCodeAndExtras)
{
    try
    {
        // Never read, so it throws at the closing brace of the try block.
        CJResult r(801, 1, 2, 3);
    }
    catch (const CJException& e)
    {
        EXPECT_EQ(e.GetCode(), 801);
        EXPECT_EQ(e.GetExtra1(), 1);
        EXPECT_EQ(e.GetExtra2(), 2);
        EXPECT_EQ(e.GetExtra3(), 3);
        // What arrives is a plain copy, not the counted heap error: it is unarmed and has no
        // holders.
        EXPECT_FALSE(e.IsHeap());
        EXPECT_FALSE(e.IsPending());
        EXPECT_EQ(e.GetRefCount(), 0);
        return;
    }
    FAIL() << "no exception";
}

TEST(JResultTest, NoThrowWhileAnotherExceptionUnwinds)
{
    // Unread results, one sharing an error with a second holder, are dropped
    // (and freed: the leak checker would see them) while unwinding.
    bool caughtRuntimeError = false;
    try
    {
        CJResult unread(101);
        CJResult shared = Fail(102);
        CJResult second = shared;
        // The three results are destroyed while this exception is in flight. A destructor that let
        // a second one escape now would terminate the program.
        throw std::runtime_error("unrelated");
    }
    catch (const std::runtime_error&)
    {
        caughtRuntimeError = true;
    }
    catch (const CJException&)
    {
        FAIL() << "a result threw during unwinding";
    }
    EXPECT_TRUE(caughtRuntimeError);
}

TEST(JResultTest, CopiesAndAssignmentsRearm)
{
    CJResult first(101);
    ASSERT_EQ(first.GetCode(), 101);
    {
        CJResult copy = first;  // re-armed: must be read again
        EXPECT_TRUE(copy.PeekError()->IsPending());
        // Both results share one error object, so the pending state is shared as well.
        EXPECT_EQ(copy.PeekError()->GetRefCount(), 2);
        EXPECT_EQ(copy.GetCode(), 101);
    }
    CJResult assigned;
    assigned = first;
    EXPECT_TRUE(assigned.PeekError()->IsPending());
    assigned = assigned;  // self-assignment keeps the error and re-arms it
    EXPECT_EQ(assigned.PeekError(), first.PeekError());
    EXPECT_EQ(assigned.GetCode(), 101);
    assigned = CJResult();  // first still holds the error: nothing thrown
    // The remaining holder is pending again and throws when it goes.
    EXPECT_EQ(ThrownCode([&] {
                  // The copy arms the error again and first then lets go, which leaves last as the
                  // only holder when the lambda ends.
                  CJResult last = first;
                  first = CJResult();
              }),
              101);
}

TEST(JResultTest, ReturnedAfterReadingIsRearmedExplicitly)
{
    EXPECT_EQ(ThrownCode([] { FailAfterLooking(110); }), 110);
    const auto readOnce = [] { EXPECT_EQ(FailAfterLooking(110).GetCode(), 110); };
    EXPECT_EQ(ThrownCode(readOnce), 0);
}

TEST(JResultTest, AssignmentOverUnreadErrorKeepsTheNewOne)
{
    CJResult target(101);  // never read
    CJResult source(102);
    // The assignment itself throws the old unread 101, but only after target has taken over the
    // new error, as the checks below show.
    EXPECT_EQ(ThrownCode([&] { target = source; }), 101);
    // target now shares source's error; nothing dangles.
    ASSERT_FALSE(target.IsEmpty());
    EXPECT_EQ(target.PeekError(), source.PeekError());
    EXPECT_EQ(target.GetCode(), 102);
    EXPECT_EQ(source.GetCode(), 102);
}

TEST(JResultTest, AssignDropsTheOldErrorQuietly)
{
    CJResult r(101);
    // Unlike operator=, Assign replaces an unread error without throwing it.
    const auto assignOver = [&] { EXPECT_EQ(r.Assign(102, 5), 1); };
    EXPECT_EQ(ThrownCode(assignOver), 0);
    EXPECT_EQ(r.PeekError()->GetExtra1(), 5);
    EXPECT_TRUE(r.PeekError()->IsHeap());
    EXPECT_EQ(r.GetCode(), 102);
    EXPECT_EQ(ThrownCode([&] { r.Assign(0); }), 0);
    EXPECT_TRUE(r.IsEmpty());
}

TEST(JResultTest, FromExceptionHoldsPendingHeapCopy)
{
    CJResult r;
    try
    {
        CJException(110, 4, false, false, 5, 6).Throw();
    }
    catch (const CJException& e)
    {
        // The caught exception ends with this handler, so the result needs a heap copy of its own
        // to be read later.
        EXPECT_EQ(r.FromException(e), 1);
    }
    const CJException* held = r.PeekError();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsHeap());
    EXPECT_TRUE(held->IsPending());
    EXPECT_EQ(held->GetExtra1(), 4);
    EXPECT_EQ(held->GetExtra2(), 5);
    EXPECT_EQ(held->GetExtra3(), 6);
    EXPECT_EQ(r.GetCode(), 110);

    // An exception with code 0 stands for success and empties the result.
    r.FromException(CJException(0));
    EXPECT_TRUE(r.IsEmpty());
}

TEST(JResultTest, OutOfMemoryErrorIsSharedStatic)
{
    CJException& oom = GetOutOfMemoryException();
    EXPECT_EQ(oom.GetCode(), 102);
    EXPECT_FALSE(oom.IsHeap());
    EXPECT_FALSE(oom.IsPending());
    EXPECT_EQ(oom.GetRefCount(), 0);
    EXPECT_STREQ(oom.what(), "An undefined error has occured - 102");
}

TEST(JResultTest, FallbackTextAndBoundedFormatting)
{
    // No error module and no string table in this program: the fallback format.
    EXPECT_STREQ(CJException(102).what(), "An undefined error has occured - 102");
    // The code is printed as an unsigned 32-bit number, so -1 reads 4294967295.
    EXPECT_STREQ(CJException(-1).what(), "An undefined error has occured - 4294967295");

    char small[8];
    // Eight bytes hold 7 characters and the terminator; the return value counts the characters
    // written. A size of 0 or a null buffer gives 0.
    EXPECT_EQ(GetErrorText(101, small, sizeof small), 7);
    EXPECT_STREQ(small, "An unde");
    EXPECT_EQ(GetErrorText(101, small, 0), 0);
    EXPECT_EQ(GetErrorText(101, nullptr, 10), 0);
}

TEST(JResultTest, TextBoundaryBetweenInlineAndHeap)
{
    struct Case
    {
        size_t length;
        bool inlineText;
    };
    // 511 characters and their terminator make 512 bytes, the longest text kept inline; one
    // character more moves it to the heap.
    const Case cases[] = {{0, true}, {511, true}, {512, false}, {4000, false}};
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'x');
        CJException e(101);
        e.SetText(text.c_str());
        EXPECT_EQ(e.IsTextInline(), c.inlineText) << c.length;
        EXPECT_EQ(e.what(), text);
        const CJException copy(e);
        EXPECT_EQ(copy.IsTextInline(), c.inlineText) << c.length;
        EXPECT_EQ(copy.what(), text);
        // Replacing a heap text by a short one frees it (the leak checker watches).
        e.SetText("short");
        EXPECT_TRUE(e.IsTextInline());
        EXPECT_STREQ(e.what(), "short");
    }
}

TEST(JResultTest, RegistryFindsUpperCasedSubstring)
{
    int first = 0;
    int second = 0;
    CResourceModuleRegistry::Register("Plugin.Messages", &first);
    CResourceModuleRegistry::Register("other messages", &second);
    // Both registered names contain this word once case is ignored; the one registered first is
    // returned.
    EXPECT_EQ(CResourceModuleRegistry::Find("messages"), &first);
    EXPECT_EQ(CResourceModuleRegistry::Find("OTHER"), &second);
    EXPECT_EQ(CResourceModuleRegistry::Find("absent"), nullptr);

    void* const saved = OsGetResourceHandle();
    {
        // The switch lasts for this scope only: its end puts the former handle back.
        CResourceSwitch resourceSwitch("other MESSAGES");
        EXPECT_EQ(OsGetResourceHandle(), &second);
    }
    EXPECT_EQ(OsGetResourceHandle(), saved);
    {
        // A name that is not found leaves the current handle in place.
        CResourceSwitch resourceSwitch("absent");
        EXPECT_EQ(OsGetResourceHandle(), saved);
    }
    // The registry outlives this test, but the handles are addresses of locals, so both entries
    // have to go before the function returns.
    CResourceModuleRegistry::Unregister("Plugin.Messages");
    CResourceModuleRegistry::Unregister("other messages");
    EXPECT_EQ(CResourceModuleRegistry::Find("messages"), nullptr);
}
