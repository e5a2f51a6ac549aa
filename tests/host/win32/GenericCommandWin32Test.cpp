// The worker's messages through a real hidden window, and the thread seam's
// Windows behaviour.
#include "host/GenericCommand.h"

#include "core/PixelFormat.h"
#include "platform/OsThread.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

namespace
{

constexpr DWORD kWaitMs = 60000;

class CSteppingClock : public ITimingClock
{
public:
    uint64_t ReadCounter() override { return m_counter.fetch_add(50); }
    uint64_t CounterFrequency() override { return 1000; }
    uint64_t ReadCycles() override { return 0; }

private:
    std::atomic<uint64_t> m_counter{0};
};

class CFakeCommand : public CGenericCommand
{
public:
    ~CFakeCommand() override { Stop(); }
    int32_t Process(CCommandJob& job) override { return body ? body(job) : 0; }

    std::function<int32_t(CCommandJob&)> body;
};

struct CReceived
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<CReceived>* g_received = nullptr;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER && g_received != nullptr)
    {
        g_received->push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window of its own class (hidden, needs no display), pumped
// by the test thread.
class GenericCommandWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "GenericCommandWin32Receiver";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr);
        ASSERT_FALSE(IsWindowVisible(m_window));
        g_received = &m_received;
        m_previousClock = SetTimingClock(&m_clock);
        ElapsedSeconds();

        CRasterImage& source = m_command.GetSource();
        ASSERT_EQ(0, source.Create(24, 16, keFormatGrey).GetCode());
        ASSERT_EQ(0, source.Fill(CColorRef(90, 90, 90)).GetCode());
        m_command.SetNotifyWindow(m_window);
    }
    void TearDown() override
    {
        m_command.Stop();
        SetTimingClock(m_previousClock);
        g_received = nullptr;
        if (m_window != nullptr)
            DestroyWindow(m_window);
    }

    // Pumps the thread's queue until a message other than progress arrives.
    UINT NextResult()
    {
        const ULONGLONG deadline = GetTickCount64() + kWaitMs;
        size_t seen = 0;
        for (;;)
        {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            for (; seen < m_received.size(); ++seen)
                if (m_received[seen].message != WM_FILTERPROGRESS)
                    return m_received[seen].message;
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return 0;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        }
    }

    HWND m_window = nullptr;
    std::vector<CReceived> m_received;
    CSteppingClock m_clock;
    ITimingClock* m_previousClock = nullptr;
    CFakeCommand m_command;
};

TEST_F(GenericCommandWin32, RunPostsProgressAndDoneToTheWindow)
{
    const DWORD hostThread = GetCurrentThreadId();
    DWORD workerThread = 0;
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    m_command.body = [&](CCommandJob& job) {
        workerThread = GetCurrentThreadId();
        priority = GetThreadPriority(GetCurrentThread());
        for (int i = 0; i < 100; ++i)
            job.tracker->Advance(1);
        return 0;
    };
    CJResult started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    EXPECT_EQ(NextResult(), 1794u);
    m_command.Stop();

    EXPECT_NE(workerThread, hostThread);
    EXPECT_EQ(priority, THREAD_PRIORITY_NORMAL);
    ASSERT_GE(m_received.size(), 2u);
    for (size_t i = 0; i + 1 < m_received.size(); ++i)
    {
        EXPECT_EQ(m_received[i].message, 1725u);
        EXPECT_EQ(m_received[i].wParam, reinterpret_cast<WPARAM>(&m_command));
        EXPECT_GE(m_received[i].lParam, 0);
        EXPECT_LE(m_received[i].lParam, 100);
    }
    // Done names its run.
    EXPECT_EQ(m_received.back().wParam, m_command.GetRunSerial());
    EXPECT_EQ(m_received.back().lParam, 0);
}

TEST_F(GenericCommandWin32, ExceptionsAndCancelPostFailed)
{
    // Neither exception may unwind into the system's thread frames.
    m_command.body = [](CCommandJob&) -> int32_t { throw CJException(keErrOutOfMemory); };
    CJResult started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    EXPECT_EQ(NextResult(), 1795u);
    m_command.Stop();

    m_received.clear();
    m_command.body = [](CCommandJob&) -> int32_t { throw std::runtime_error("engine"); };
    started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    EXPECT_EQ(NextResult(), 1795u);
    m_command.Stop();

    m_received.clear();
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(entered, nullptr);
    m_command.body = [entered](CCommandJob& job) {
        SetEvent(entered);
        const ULONGLONG deadline = GetTickCount64() + kWaitMs;
        while (GetTickCount64() < deadline)
        {
            if (job.tracker->Advance(0) != 0)
                return 100;
            SwitchToThread();
        }
        return 0;
    };
    started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    ASSERT_EQ(WaitForSingleObject(entered, kWaitMs), WAIT_OBJECT_0);
    m_command.Stop();
    EXPECT_EQ(NextResult(), 1795u);
    CloseHandle(entered);
}

unsigned OS_THREAD_CALL ReturnSeven(void*)
{
    return 7;
}

TEST(OsThreadWin32, CreatedSuspendedAtNormalPriority)
{
    OsThreadHandle created = OsCreateSuspendedThread(&ReturnSeven, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetThreadPriority(static_cast<HANDLE>(created)), THREAD_PRIORITY_NORMAL);
    OsThreadHandle copy = OsDuplicateThreadHandle(created);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, created);
    // The previous suspend count: it was made suspended and nothing resumed it.
    EXPECT_EQ(ResumeThread(static_cast<HANDLE>(copy)), 1u);
    EXPECT_EQ(OsWaitThread(created, kWaitMs), keOsWaitEnded);
    uint32_t code = 0;
    ASSERT_TRUE(OsGetThreadExitCode(copy, &code));
    EXPECT_EQ(code, 7u);
    OsCloseThreadHandle(created);
    OsCloseThreadHandle(copy);
}

}  // namespace
