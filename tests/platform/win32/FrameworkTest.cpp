/*
 * Checks the framework's entry point, application object and message box hook inside the test
 * program: the tests call AfxDllMain themselves with the program's own handle. An application
 * object registers itself when constructed; attach then runs its InitInstance and detach its
 * ExitInstance, and exceptions from either stay inside. The registration and the hook are shared
 * by the whole process, so each test has to leave them as it found them.
 */
#include "platform/win32/Framework.h"

#include "platform/ModuleResources.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

enum class EInitBehaviour
{
    Succeed,
    Fail,
    ThrowStd,
    ThrowInt,
};

class CTestApp : public CWinApp
{
public:
    explicit CTestApp(EInitBehaviour init = EInitBehaviour::Succeed, bool throwAtExit = false,
                      const char* name = nullptr)
        : CWinApp(name), m_init(init), m_throwAtExit(throwAtExit)
    {
    }

    bool InitInstance() override
    {
        // Counted before the switch, so that a call which fails or throws is still seen.
        ++m_initCalls;
        switch (m_init)
        {
        case EInitBehaviour::Fail: return false;
        case EInitBehaviour::ThrowStd: throw std::runtime_error("init");
        // Not derived from std::exception, so a handler for that type alone would let it through.
        case EInitBehaviour::ThrowInt: throw 7;
        default: return CWinApp::InitInstance();
        }
    }

    int ExitInstance() override
    {
        ++m_exitCalls;
        if (m_throwAtExit)
            throw std::runtime_error("exit");
        return CWinApp::ExitInstance();
    }

    int m_initCalls = 0;
    int m_exitCalls = 0;

private:
    EInitBehaviour m_init;
    bool m_throwAtExit;
};

// Attaching moves the module state; each test puts the resource handle back.
class Framework : public ::testing::Test
{
protected:
    void SetUp() override { m_savedResources = OsGetResourceHandle(); }
    void TearDown() override { OsSetResourceHandle(m_savedResources); }

    HINSTANCE Exe() const { return GetModuleHandleW(nullptr); }

    void* m_savedResources = nullptr;
};

TEST_F(Framework, FirstApplicationObjectIsTheRegisteredOne)
{
    // Holds only if no application object from an earlier test is still alive.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CTestApp first;
        CTestApp second;
        EXPECT_EQ(AfxGetApp(), &first);
    }
    // Destruction runs in reverse order, so the registered object goes last and leaves the place
    // free for the next one.
    EXPECT_EQ(AfxGetApp(), nullptr);
    CTestApp later;
    EXPECT_EQ(AfxGetApp(), &later);
}

TEST_F(Framework, AttachRunsInitInstanceAndDetachRunsExitInstanceOnce)
{
    CTestApp app(EInitBehaviour::Succeed, false, "Sharp");
    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_ATTACH), TRUE);
    EXPECT_EQ(app.m_initCalls, 1);
    EXPECT_EQ(app.m_exitCalls, 0);
    EXPECT_EQ(app.GetInstanceHandle(), Exe());
    EXPECT_EQ(AfxGetInstanceHandle(), Exe());
    EXPECT_EQ(AfxGetResourceHandle(), Exe());
    EXPECT_STREQ(app.GetAppName(), "Sharp");

    // Thread notifications succeed without touching the application: the sum of both counters
    // stays at 1 + 0.
    EXPECT_EQ(AfxDllMain(Exe(), DLL_THREAD_ATTACH), TRUE);
    EXPECT_EQ(AfxDllMain(Exe(), DLL_THREAD_DETACH), TRUE);
    EXPECT_EQ(app.m_initCalls + app.m_exitCalls, 1);

    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_DETACH), TRUE);
    // A repeated detach is accepted but runs nothing, which keeps the exit count at 1.
    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_DETACH), TRUE);
    EXPECT_EQ(app.m_exitCalls, 1);
}

TEST_F(Framework, FailingOrThrowingInitInstanceFailsTheLoad)
{
    for (EInitBehaviour behaviour : {EInitBehaviour::Fail, EInitBehaviour::ThrowStd, EInitBehaviour::ThrowInt})
    {
        // A new object for each round starts its counters at zero, and the previous one has given
        // up the registration by then.
        CTestApp app(behaviour);
        EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_ATTACH), FALSE) << int(behaviour);
        EXPECT_EQ(app.m_initCalls, 1);
        // Clean-up runs once, right away; the loader's detach that follows runs nothing.
        EXPECT_EQ(app.m_exitCalls, 1);
        EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_DETACH), TRUE);
        EXPECT_EQ(app.m_exitCalls, 1);
    }
}

TEST_F(Framework, ThrowingExitInstanceDoesNotLeaveDetach)
{
    CTestApp app(EInitBehaviour::Succeed, true);
    ASSERT_EQ(AfxDllMain(Exe(), DLL_PROCESS_ATTACH), TRUE);
    // The exit call throws after it was counted, so the count is 1 while detach still reports
    // success.
    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_DETACH), TRUE);
    EXPECT_EQ(app.m_exitCalls, 1);
}

TEST_F(Framework, UnnamedApplicationTakesTheModuleName)
{
    CTestApp app;
    ASSERT_EQ(AfxDllMain(Exe(), DLL_PROCESS_ATTACH), TRUE);
    const std::string name = app.GetAppName();
    EXPECT_FALSE(name.empty());
    // For a module at C:\bin\tests.exe, say, these checks accept "tests" but neither "tests.exe"
    // nor a name that keeps its folder.
    EXPECT_EQ(name.find('.'), std::string::npos) << name;
    EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    AfxDllMain(Exe(), DLL_PROCESS_DETACH);
}

TEST_F(Framework, AttachWithoutApplicationSucceeds)
{
    // With no application registered there is nothing to initialise, and that counts as success.
    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_ATTACH), TRUE);
    EXPECT_EQ(AfxDllMain(Exe(), DLL_PROCESS_DETACH), TRUE);
}

TEST_F(Framework, ResourceHandleGoesThroughTheModuleResources)
{
    // A module that is loaded in every Win32 process and differs from the program.
    // GetModuleHandleW adds no reference, so there is nothing to free.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(GetModuleHandleW(L"kernel32.dll"));
    AfxSetResourceHandle(other);
    EXPECT_EQ(OsGetResourceHandle(), other);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    AfxSetResourceHandle(nullptr);
    // Null removes the override, and the lookup falls back to the instance handle.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

TEST_F(Framework, MessageBoxesAreCapturedWithTextTitleOwnerAndType)
{
    CTestApp app(EInitBehaviour::Succeed, false, "Clarity");
    // Answers every request with IDCANCEL whatever buttons it asks for, even the plain MB_OK ones,
    // and no box appears.
    CMessageBoxCapture capture(IDCANCEL);
    // An invented handle: it is only recorded and compared, as the capture answers before a real
    // box would need an owner.
    const HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    EXPECT_EQ(AfxShowMessageBox(owner, "Line one\nLine two \\ \xC3\xA9", "Title !", MB_OKCANCEL | MB_ICONSTOP),
              IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Plain"), IDCANCEL);
    EXPECT_EQ(AfxShowMessageBox(nullptr, nullptr, nullptr, MB_OK), IDCANCEL);

    ASSERT_EQ(capture.GetCount(), 3);
    EXPECT_EQ(capture.GetRequest(0).owner, owner);
    EXPECT_EQ(capture.GetRequest(0).text, "Line one\nLine two \\ \xC3\xA9");
    EXPECT_EQ(capture.GetRequest(0).title, "Title !");
    EXPECT_EQ(capture.GetRequest(0).type, UINT(MB_OKCANCEL | MB_ICONSTOP));
    // AfxMessageBox was given only a text; the rest is filled in with no owner, the application's
    // name as title and MB_OK. The name comes from the constructor, as this test never attaches.
    EXPECT_EQ(capture.GetRequest(1).owner, nullptr);
    EXPECT_EQ(capture.GetRequest(1).title, "Clarity");
    EXPECT_EQ(capture.GetRequest(1).type, UINT(MB_OK));
    // A null text is recorded as an empty string.
    EXPECT_EQ(capture.GetRequest(2).text, "");
}

TEST_F(Framework, NestedCapturesRestoreTheOuterHook)
{
    CMessageBoxCapture outer(IDOK);
    {
        CMessageBoxCapture inner(IDNO);
        EXPECT_EQ(AfxShowMessageBox(nullptr, "inner", "t", MB_YESNO), IDNO);
        EXPECT_EQ(inner.GetCount(), 1);
    }
    EXPECT_EQ(AfxShowMessageBox(nullptr, "outer", "t", MB_OK), IDOK);
    ASSERT_EQ(outer.GetCount(), 1);
    EXPECT_EQ(outer.GetRequest(0).text, "outer");
}

TEST_F(Framework, ThrowingHookAnswersZero)
{
    // The setter returns the hook it replaces, which is kept here to be put back.
    MessageBoxHook previous =
        AfxSetMessageBoxHook([](const CMessageBoxRequest&) -> int { throw std::runtime_error("hook"); });
    // 0 is no button's id, so callers can tell it from a real answer.
    EXPECT_EQ(AfxShowMessageBox(nullptr, "x", "y", MB_OK), 0);
    // Without this the throwing hook would stay for later tests. The check above is not fatal, so
    // this line is reached even when it fails.
    AfxSetMessageBoxHook(std::move(previous));
}

}  // namespace
