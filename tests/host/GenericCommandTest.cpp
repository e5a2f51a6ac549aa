/*
 * Drives a command's background run from start to result message and checks the images, flags and
 * lock shares it leaves behind. A test puts its work into the fake command's body, starts a run,
 * and waits for a posted message or a gate; Stop then joins the worker, after which images and
 * captured variables can be read without a race. Time comes from a stepping clock, so progress
 * reports do not depend on machine speed. The last tests exercise the thread and message functions
 * directly, without a command.
 */
#include "host/GenericCommand.h"

#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "platform/OsMessages.h"
#include "platform/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

// Generous: the machine may be loaded.
constexpr uint32_t kWaitMs = 60000;
// Image and mask share this size. The preview rectangles and mask edges in the tests are chosen to
// lie inside it.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Each read moves time on by 50 ms, so reports fall due every fourth read
// and nothing depends on the real clock.
class CSteppingClock : public ITimingClock
{
public:
    static constexpr uint64_t kStep = 50;
    // Atomic because the test thread and the worker may both read the clock. The value before the
    // step is returned, so the first read gives 0 and the second 50.
    uint64_t ReadCounter() override { return m_counter.fetch_add(kStep); }
    // A frequency of 1000 makes one count a millisecond.
    uint64_t CounterFrequency() override { return 1000; }
    uint64_t ReadCycles() override { return 0; }

private:
    std::atomic<uint64_t> m_counter{0};
};

// A one-shot event between the test and the worker.
class CGate
{
public:
    // The flag is set under the mutex, so a waiter either sees it or is already waiting for the
    // notification; the signal cannot fall between the two.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Returns at once if the gate is already open, since the predicate is tested before sleeping.
    // False means the time ran out with the gate still closed.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Process is whatever the test sets before the run starts.
class CFakeCommand : public CGenericCommand
{
public:
    // The worker calls Process and uses body, both of which belong to this class, so it has to end
    // before this part of the object is destroyed.
    ~CFakeCommand() override { Stop(); }
    int32_t Process(CCommandJob& job) override { return body ? body(job) : 0; }

    // Read by the worker without a lock: assign it only while no run is active. An empty body
    // makes Process report success.
    std::function<int32_t(CCommandJob&)> body;
};

// Fills the pixels with a pattern that differs between neighbours, so a shifted view or copy shows
// up. With seed 11, byte 2 of row 1 is 11 + 7 + 6 = 24; larger sums wrap at 256.
CRasterImage MakeImage(int format, int width, int height, int seed)
{
    CRasterImage image;
    EXPECT_EQ(0, image.Create(width, height, format).GetCode());
    const int bytes = width * CPixelFormat(format).BitsPerPixel() / 8;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (int i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(seed + 7 * y + 3 * i);
        image.UnlockRow(y);
    }
    return image;
}

// A grey mask: 0 left of column `edge`, 255 from it on.
CRasterImage MakeHalfMask(int edge)
{
    CRasterImage mask;
    EXPECT_EQ(0, mask.Create(kWidth, kHeight, keFormatGrey).GetCode());
    for (int y = 0; y < kHeight; ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, mask.LockFullRow(&row, y).GetCode());
        for (int x = 0; x < kWidth; ++x)
            row[x] = x < edge ? 0 : 255;
        mask.UnlockRow(y);
    }
    return mask;
}

// Pixel (x, y) of the view, in its view format.
std::vector<uint8_t> PixelAt(const CRasterImage& image, int x, int y)
{
    // The bytes are copied out before the row is unlocked, so the result does not depend on the
    // lock.
    const int bytes = CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
    uint8_t* row = nullptr;
    EXPECT_EQ(0, image.LockRow(&row, y, x, 1).GetCode());
    std::vector<uint8_t> pixel(row, row + bytes);
    image.UnlockRow(y);
    return pixel;
}

// Goes through the pixels rather than the storage, so two images compare equal by content even
// when their bands are separate. A 40 x 30 BGR image gives 3600 bytes.
std::vector<uint8_t> AllBytes(const CRasterImage& image)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const std::vector<uint8_t> pixel = PixelAt(image, x, y);
            bytes.insert(bytes.end(), pixel.begin(), pixel.end());
        }
    return bytes;
}

// White marks what Process wrote. The source pixels the tests compare against are not white, so a
// blend or a reset can be told from an untouched result.
void FillWhite(CRasterImage& image)
{
    const CColorRef white(255, 255, 255);
    EXPECT_EQ(0, image.Fill(white).GetCode());
}

// Gives each test a source image, a message window and the stepping clock, with no mask and no
// preview rectangle. The clock and window are declared before the command and so are destroyed
// after it.
class GenericCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousClock = SetTimingClock(&m_clock);
        ElapsedSeconds();  // the start time is taken here, not on the worker
        ASSERT_NE(m_window.GetHandle(), nullptr);
        m_command.GetSource() = MakeImage(keFormatBGR, kWidth, kHeight, 11);
        m_command.SetNotifyWindow(m_window.GetHandle());
    }
    void TearDown() override
    {
        // The worker may still read the clock, so it is stopped before the previous clock is put
        // back.
        m_command.Stop();
        // The failure switch outlives a test, so it is cleared here in case an assertion ended the
        // test early.
        OsSetThreadCreationFailure(false);
        SetTimingClock(m_previousClock);
    }

    // Waits for the next message other than progress; progress is collected.
    uint32_t NextResult()
    {
        COsPostedMessage message;
        // The timeout applies to one message, not to the whole run, so a run that keeps reporting
        // progress may take longer.
        while (m_window.WaitMessage(&message, kWaitMs))
        {
            EXPECT_EQ(message.window, m_window.GetHandle());
            if (message.message != WM_FILTERPROGRESS)
            {
                // Done and failed name the run they end: the last one started.
                EXPECT_EQ(message.wParam, m_command.GetRunSerial());
                return message.message;
            }
            EXPECT_EQ(message.wParam, reinterpret_cast<uintptr_t>(&m_command));
            m_progress.push_back(static_cast<int>(message.lParam));
        }
        ADD_FAILURE() << "no result message arrived";
        return 0;
    }

    // Runs the command once to its end. The serial is read before the start to show that a
    // successful start raises it by one. An ASSERT here leaves only this helper, not the calling
    // test.
    void StartAndExpect(uint32_t message)
    {
        const uint32_t serial = m_command.GetRunSerial();
        CJResult started = m_command.StartPreview();
        ASSERT_EQ(0, started.GetCode());
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_EQ(NextResult(), message);
        // The result message can arrive while the worker is still finishing. Stop joins it and
        // drops the handle, so the caller may then read images and replace body.
        m_command.Stop();
        EXPECT_FALSE(m_command.IsBusy());
        EXPECT_FALSE(m_command.HasWorkerHandle());
    }

    bool OutputEqualsSource() { return AllBytes(m_command.GetOutput()) == AllBytes(m_command.GetSource()); }

    CSteppingClock m_clock;
    ITimingClock* m_previousClock = nullptr;
    COsMessageWindow m_window;
    CFakeCommand m_command;
    std::vector<int> m_progress;
};

// ---- Jobs -----------------------------------------------------------------

TEST_F(GenericCommandTest, WholeImageRunWorksOnTheCommandsImages)
{
    CCommandJob copy;
    m_command.body = [&](CCommandJob& job) {
        // Copying the job also takes a share of its lock, which is why the copy is released before
        // the use count is checked.
        copy = job;
        return 0;
    };
    StartAndExpect(WM_FILTERDONE);

    EXPECT_EQ(copy.source, &m_command.GetSource());
    EXPECT_EQ(copy.result, &m_command.GetOutput());
    EXPECT_EQ(copy.mask, &m_command.GetMask());
    EXPECT_EQ(copy.tracker, &m_command.GetTracker());
    EXPECT_EQ(copy.window, m_window.GetHandle());
    EXPECT_EQ(copy.GetLock(), m_command.GetJob().GetLock());
    copy.ReleaseLock();
    // The worker's start record is gone with its share of the lock.
    EXPECT_EQ(m_command.GetJob().GetLockUseCount(), 1);

    // The output is a deep copy of the source, not a share of it.
    EXPECT_TRUE(OutputEqualsSource());
    // Equal pixels alone would not show a deep copy; different band pointers do.
    EXPECT_NE(m_command.GetOutput().GetStorage().bands.Get(), m_command.GetSource().GetStorage().bands.Get());
    EXPECT_EQ(m_command.GetTracker().GetOwner(), &m_command);
}

TEST_F(GenericCommandTest, PreviewRunWorksOnViewsOfThePreviewRectangle)
{
    // 20 columns by 16 rows, with left and top different so that swapped axes would show.
    const CIntRect rect = {5, 4, 25, 20};
    m_command.SetPreviewRect(rect);
    CCommandJob copy;
    m_command.body = [&](CCommandJob& job) {
        copy = job;
        return 0;
    };

    // Without mask pixels the job keeps the empty mask image.
    StartAndExpect(WM_FILTERDONE);
    EXPECT_EQ(copy.source, &m_command.GetSourceView());
    EXPECT_EQ(copy.result, &m_command.GetOutputView());
    EXPECT_EQ(copy.mask, &m_command.GetMask());
    EXPECT_FALSE(m_command.GetMaskView().HasPixels());
    for (const CRasterImage* view : {copy.source, copy.result})
    {
        EXPECT_EQ(view->GetWidth(), rect.Width());
        EXPECT_EQ(view->GetHeight(), rect.Height());
    }
    // View pixel (0, 0) is image pixel (5, 4). The result matches the source too, because the
    // output starts as its copy and this body changes nothing.
    EXPECT_EQ(PixelAt(*copy.source, 0, 0), PixelAt(m_command.GetSource(), rect.left, rect.top));
    EXPECT_EQ(PixelAt(*copy.result, 0, 0), PixelAt(m_command.GetSource(), rect.left, rect.top));

    // With mask pixels the mask is cut to the same rectangle.
    m_command.GetMask() = MakeHalfMask(15);
    StartAndExpect(WM_FILTERDONE);
    EXPECT_EQ(copy.mask, &m_command.GetMaskView());
    EXPECT_EQ(copy.mask->GetWidth(), rect.Width());
    EXPECT_EQ(copy.mask->GetHeight(), rect.Height());
    // The mask changes at image column 15, which is view column 15 - 5 = 10, so column 9 is still
    // 0.
    EXPECT_EQ(PixelAt(*copy.mask, 9, 0)[0], 0);
    EXPECT_EQ(PixelAt(*copy.mask, 10, 0)[0], 255);
}

TEST_F(GenericCommandTest, StartWhileRunningIsRefusedAndChangesNothing)
{
    CGate entered;
    CGate release;
    m_command.body = [&](CCommandJob& job) {
        entered.Open();
        release.Wait();
        return 0;
    };
    CJResult started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    // Busy from the start, whether or not the worker has begun.
    EXPECT_TRUE(m_command.IsBusy());
    // From here the worker is known to be inside Process and held there, so the checks below
    // cannot race with the end of the run.
    ASSERT_TRUE(entered.Wait());

    // Kept to show that a refused start does not rebuild the output the running worker is using.
    const void* outputBands = m_command.GetOutput().GetStorage().bands.Get();
    EXPECT_TRUE(m_command.IsRunning());
    EXPECT_TRUE(m_command.IsBusy());
    CJResult again = m_command.StartPreview();
    EXPECT_EQ(again.GetCode(), keErrInvalidArgument);
    // The lower-level start refuses as well, not just StartPreview.
    EXPECT_EQ(m_command.StartWorker(m_command.GetJob()), keErrInvalidArgument);
    EXPECT_EQ(m_command.GetOutput().GetStorage().bands.Get(), outputBands);
    EXPECT_TRUE(m_command.HasWorkerHandle());

    // This body does not look at the cancel request, so it has to be let go before Stop can join
    // it promptly.
    release.Open();
    EXPECT_EQ(NextResult(), WM_FILTERDONE);
    m_command.Stop();
    EXPECT_FALSE(m_command.IsRunning());
}

// ---- Outcomes -------------------------------------------------------------

TEST_F(GenericCommandTest, FinishedRunsAreBlendedThroughTheMask)
{
    m_command.GetMask() = MakeHalfMask(20);
    const std::vector<uint8_t> white = {255, 255, 255};
    // Status 110 counts as finished just as 0 does: the result is kept and blended.
    for (int32_t status : {0, 110})
    {
        SCOPED_TRACE(status);
        m_command.body = [status](CCommandJob& job) {
            FillWhite(*job.result);
            return status;
        };
        StartAndExpect(WM_FILTERDONE);
        const CRasterImage& output = m_command.GetOutput();
        // Column 19 is the last one with mask value 0 and returns to the source; column 20 has 255
        // and keeps the filter's white.
        EXPECT_EQ(PixelAt(output, 19, 7), PixelAt(m_command.GetSource(), 19, 7));
        EXPECT_EQ(PixelAt(output, 20, 7), white);
    }
}

TEST_F(GenericCommandTest, PreviewRunIsBlendedThroughTheMaskView)
{
    m_command.GetMask() = MakeHalfMask(20);
    // Covers columns 10 to 29 and rows 5 to 24. The mask stays in image coordinates, so its edge
    // at 20 is column 10 of the view.
    m_command.SetPreviewRect({10, 5, 30, 25});
    m_command.body = [](CCommandJob& job) {
        FillWhite(*job.result);
        return 0;
    };
    StartAndExpect(WM_FILTERDONE);

    const CRasterImage& output = m_command.GetOutput();
    const CRasterImage& source = m_command.GetSource();
    const std::vector<uint8_t> white = {255, 255, 255};
    EXPECT_EQ(PixelAt(output, 19, 10), PixelAt(source, 19, 10));  // masked out
    EXPECT_EQ(PixelAt(output, 20, 10), white);
    // The last pixel of the rectangle, as right and bottom are exclusive.
    EXPECT_EQ(PixelAt(output, 29, 24), white);
    EXPECT_EQ(PixelAt(output, 30, 10), PixelAt(source, 30, 10));  // outside the preview
    EXPECT_EQ(PixelAt(output, 25, 4), PixelAt(source, 25, 4));
}

TEST_F(GenericCommandTest, FailedRunsResetTheOutputToTheSource)
{
    struct Case
    {
        const char* name;
        // Called after the white fill, so each failure happens with a changed result.
        std::function<int32_t()> finish;
    };
    // Three failures are returned as status values and two are thrown. The thrown ones must be
    // turned into a failed run on the worker thread, where the test could not catch them.
    const Case cases[] = {
        {"cancelled", [] { return 100; }},
        {"cancelled by the host", [] { return -6; }},
        {"out of memory", [] { return 102; }},
        {"library exception", []() -> int32_t { throw CJException(keErrNoImage); }},
        {"other exception", []() -> int32_t { throw std::runtime_error("engine"); }},
    };
    m_command.GetMask() = MakeHalfMask(20);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The reference to the case stays valid because StartAndExpect joins the worker before the
        // loop moves on.
        m_command.body = [&c](CCommandJob& job) {
            FillWhite(*job.result);
            return c.finish();
        };
        StartAndExpect(WM_FILTERFAILED);
        // Unselected columns would match even after a blend; the white ones from column 20 on must
        // be undone too.
        EXPECT_TRUE(OutputEqualsSource());
        EXPECT_FALSE(m_command.IsCancelRequested());
        EXPECT_EQ(m_command.GetJob().GetLockUseCount(), 1);
    }
}

TEST_F(GenericCommandTest, StopCancelsARunningProcess)
{
    CGate entered;
    m_command.body = [&](CCommandJob& job) {
        FillWhite(*job.result);
        entered.Open();
        // Uses the real clock, since the stepping one moves only when read. The limit keeps a lost
        // cancel request from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Advancing by 0 adds no work and only asks whether to go on; non-zero means stop.
            if (job.tracker->Advance(0) != 0)
                return 100;
            std::this_thread::yield();
        }
        return 0;  // never asked to stop
    };
    CJResult started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    ASSERT_TRUE(entered.Wait());

    m_command.Stop();
    EXPECT_FALSE(m_command.IsRunning());
    EXPECT_FALSE(m_command.HasWorkerHandle());
    EXPECT_FALSE(m_command.IsBusy());
    EXPECT_FALSE(m_command.IsCancelRequested());
    // Stop has already joined the worker, so the failure message is waiting in the queue.
    EXPECT_EQ(NextResult(), WM_FILTERFAILED);
    EXPECT_TRUE(OutputEqualsSource());
}

TEST_F(GenericCommandTest, ProgressIsPostedAtMostOncePerInterval)
{
    m_command.body = [](CCommandJob& job) {
        for (int i = 0; i < 100; ++i)
            job.tracker->Advance(1);
        return 0;
    };
    StartAndExpect(WM_FILTERDONE);

    // One clock read per unit, 50 ms a read: a report may come every fourth unit.
    const int readsPerInterval = static_cast<int>(CProgressTracker::kReportInterval * 1000 / CSteppingClock::kStep);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_LT(m_progress.size(), 100u);
    EXPECT_GE(m_progress.front(), readsPerInterval - 1);
    for (size_t i = 1; i < m_progress.size(); ++i)
        EXPECT_GE(m_progress[i] - m_progress[i - 1], readsPerInterval) << "report " << i;
    EXPECT_LE(m_progress.back(), 100);
    // NextResult stops at the result message, so progress posted after it would still be queued
    // here.
    COsPostedMessage late;
    EXPECT_FALSE(m_window.TakeMessage(&late));
}

TEST_F(GenericCommandTest, RunWithoutWindowPostsNothing)
{
    m_command.SetNotifyWindow(nullptr);
    // With no window there is no result message to wait for, so a gate tells when the body is
    // done.
    CGate finished;
    m_command.body = [&](CCommandJob& job) {
        for (int i = 0; i < 100; ++i)
            job.tracker->Advance(1);
        finished.Open();
        return 0;
    };
    CJResult started = m_command.StartPreview();
    ASSERT_EQ(0, started.GetCode());
    ASSERT_TRUE(finished.Wait());
    m_command.Stop();  // the worker has posted whatever it would post
    COsPostedMessage message;
    EXPECT_FALSE(m_window.TakeMessage(&message));
}

// ---- Worker lifetime ------------------------------------------------------

TEST_F(GenericCommandTest, StopWithoutWorkerReturnsAtOnce)
{
    CFakeCommand idle;
    idle.Stop();
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_FALSE(idle.HasWorkerHandle());
    EXPECT_FALSE(idle.IsCancelRequested());
    EXPECT_FALSE(idle.IsBusy());
}

TEST_F(GenericCommandTest, ThreadThatCannotBeMadeIsAFailedStart)
{
    OsSetThreadCreationFailure(true);
    m_command.body = [](CCommandJob&) {
        ADD_FAILURE() << "Process ran without a thread";
        return 0;
    };
    CJResult started = m_command.StartPreview();
    // The failed start must also undo its own preparations: no handle, no busy state and no extra
    // lock share.
    EXPECT_EQ(started.GetCode(), keErrOutOfMemory);
    EXPECT_FALSE(m_command.HasWorkerHandle());
    EXPECT_FALSE(m_command.IsRunning());
    EXPECT_FALSE(m_command.IsBusy());
    EXPECT_EQ(m_command.GetJob().GetLockUseCount(), 1);  // no start record kept a share
    COsPostedMessage message;
    EXPECT_FALSE(m_window.TakeMessage(&message));

    OsSetThreadCreationFailure(false);
    // The same command has to start normally afterwards; without a body the run succeeds.
    m_command.body = nullptr;
    StartAndExpect(WM_FILTERDONE);
}

TEST_F(GenericCommandTest, DefaultsOfTheBase)
{
    CGenericCommand base;
    CCommandJob job;
    // Called directly on the test thread: the base does no work and answers -3.
    EXPECT_EQ(base.Process(job), -3);
    EXPECT_EQ(base.GetName(), "GenericCommand");
    EXPECT_TRUE(base.CanRunInBackground());
    EXPECT_TRUE(base.GetPreviewRect().IsEmpty());
    EXPECT_TRUE(base.GetComputedRect().IsEmpty());
}

TEST(GenericCommandRects, NeedsComputeUnlessTheComputedRectangleContainsIt)
{
    CGenericCommand command;
    // Nothing has been computed yet, so a rectangle with area needs work.
    EXPECT_TRUE(command.NeedsCompute({0, 0, 10, 10}));
    command.SetComputedRect({0, 0, 20, 20});
    EXPECT_FALSE(command.NeedsCompute({0, 0, 10, 10}));
    EXPECT_FALSE(command.NeedsCompute({0, 0, 20, 20}));
    // Overlap is not enough: right and bottom 25 lie beyond the computed 20.
    EXPECT_TRUE(command.NeedsCompute({15, 15, 25, 25}));
    EXPECT_TRUE(command.NeedsCompute({-1, 0, 10, 10}));
    EXPECT_FALSE(command.NeedsCompute({5, 5, 5, 5}));  // nothing to cover
}

TEST(CommandJob, CopiesShareOneLockUntilTheLastIsReleased)
{
    CCommandJob first;
    ASSERT_NE(first.GetLock(), nullptr);
    CCommandJob second = first;
    EXPECT_EQ(second.GetLock(), first.GetLock());
    EXPECT_EQ(first.GetLockUseCount(), 2);
    first.ReleaseLock();
    EXPECT_EQ(first.GetLock(), nullptr);
    EXPECT_EQ(second.GetLockUseCount(), 1);
    // The lock must still be usable through the second job after the first gave up its share.
    COsLockGuard guard(*second.GetLock());
}

// ---- Thread seam ----------------------------------------------------------

unsigned OS_THREAD_CALL AnswerAfterGate(void* argument)
{
    auto* gate = static_cast<CGate*>(argument);
    gate->Open();
    return 42;
}

TEST(OsThread, RunsOnlyOnceResumedAndKeepsItsExitCode)
{
    CGate ran;
    OsThreadHandle created = OsCreateSuspendedThread(&AnswerAfterGate, &ran);
    ASSERT_NE(created, nullptr);
    // A zero timeout only polls: the thread is still suspended, so it has not ended and has no
    // exit code yet.
    EXPECT_EQ(OsWaitThread(created, 0), keOsWaitTimeout);
    uint32_t code = 0;
    EXPECT_FALSE(OsGetThreadExitCode(created, &code));

    // Duplicated before the first handle is closed, so the thread can still be resumed, waited for
    // and queried through the second.
    OsThreadHandle worker = OsDuplicateThreadHandle(created);
    ASSERT_NE(worker, nullptr);
    OsCloseThreadHandle(created);
    ASSERT_TRUE(OsResumeThread(worker));
    EXPECT_TRUE(ran.Wait());
    // The gate opens before the function returns, so the thread itself must be waited for before
    // its exit code is read.
    EXPECT_EQ(OsWaitThread(worker, kOsWaitInfinite), keOsWaitEnded);
    ASSERT_TRUE(OsGetThreadExitCode(worker, &code));
    EXPECT_EQ(code, 42u);
    OsCloseThreadHandle(worker);
    EXPECT_EQ(OsWaitThread(nullptr, 0), keOsWaitFailed);
}

TEST(OsMessages, PostingNeedsALiveWindow)
{
    EXPECT_FALSE(OsPostMessage(nullptr, WM_FILTERDONE, 0, 0));
    COsMessageWindow window;
    // The negative value checks that lParam keeps its sign. The two messages must come back in the
    // order they were posted.
    ASSERT_TRUE(OsPostMessage(window.GetHandle(), WM_FILTERDONE, 3, -4));
    ASSERT_TRUE(OsPostMessage(window.GetHandle(), WM_FILTERFAILED, 0, 0));
    COsPostedMessage message;
    ASSERT_TRUE(window.WaitMessage(&message, kWaitMs));
    EXPECT_EQ(message.message, WM_FILTERDONE);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.lParam, -4);
    ASSERT_TRUE(window.TakeMessage(&message));
    EXPECT_EQ(message.message, WM_FILTERFAILED);
    EXPECT_FALSE(window.TakeMessage(&message));
}

}  // namespace
