#include "filter/SharpenPlaneBands.h"

#include <atomic>

#include "core/JResult.h"
#include "core/Progress.h"
#include "filter/SharpenEngine.h"
#include "platform/OsThread.h"

namespace
{

std::atomic<int> g_threadCount{0};  // a setting, read at the start of each run

constexpr int kRowsPerBand = 32;
constexpr uint32_t kProgressPollMs = 20;

struct CBandRun
{
    SharpenBandRowFn row;
    void* context;
    int rows;
    int bands;
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
};

struct CBand
{
    CBandRun* run;
    int index;
};

int BandStart(const CBandRun& run, int band)
{
    return SharpenBandStart(run.rows, run.bands, band);
}

// Runs a band's rows on this thread until it ends or the run stops.
void RunBand(CBandRun& run, int band)
{
    const int end = BandStart(run, band + 1);
    for (int y = BandStart(run, band); y < end && !run.stop.load(std::memory_order_relaxed); ++y)
    {
        run.row(run.context, band, y);
        run.done.fetch_add(1, std::memory_order_relaxed);
    }
}

// The thread may be entered with any stack alignment; the SSE2 rows need 16.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
unsigned OS_THREAD_CALL
BandThread(void* argument)
{
    try
    {
        CBand* band = static_cast<CBand*>(argument);
        RunBand(*band->run, band->index);
    }
    catch (...)
    {
    }
    return 0;
}

// Advances the tracker to what the bands have done; true when cancelled.
bool Report(CBandRun& run, CProgressTracker& progress, int& reported)
{
    const int done = run.done.load(std::memory_order_relaxed);
    const int step = done - reported;
    reported = done;
    if (progress.Advance(step) != 0)
    {
        run.stop.store(true);
        return true;
    }
    return false;
}

}  // namespace

void SetSharpenThreadCount(int threads)
{
    g_threadCount.store(threads < 0 ? 0 : threads);
}

int GetSharpenThreadCount()
{
    return g_threadCount.load();
}

int SharpenBandStart(int rows, int bands, int band)
{
    return static_cast<int>(static_cast<int64_t>(band) * rows / bands);
}

int SharpenBandCount(int threads, int rows)
{
    int bands = threads > 0 ? threads : OsProcessorCount();
    const int byRows = rows / kRowsPerBand;
    bands = bands < byRows ? bands : byRows;
    bands = bands < kSharpenMaxBands ? bands : kSharpenMaxBands;
    return bands < 1 ? 1 : bands;
}

int RunSharpenBands(int rows, int bands, CProgressTracker& progress, SharpenBandRowFn row, void* context)
{
    if (bands <= 1)
    {
        for (int y = 0; y < rows; ++y)
        {
            row(context, 0, y);
            if (progress.Advance(1) != 0)
                return keErrStopped;
        }
        return keErrNone;
    }

    CBandRun run;
    run.row = row;
    run.context = context;
    run.rows = rows;
    run.bands = bands;
    CBand descriptions[kSharpenMaxBands];
    OsThreadHandle threads[kSharpenMaxBands] = {};
    for (int b = 1; b < bands; ++b)
    {
        descriptions[b] = {&run, b};
        threads[b] = OsCreateSuspendedThread(BandThread, &descriptions[b]);
        if (threads[b] != nullptr && !OsResumeThread(threads[b]))
        {
            // Never resumed: closing the handle keeps the procedure from running.
            OsCloseThreadHandle(threads[b]);
            threads[b] = nullptr;
        }
    }

    // The first band here, reporting after each of its rows.
    int reported = 0;
    bool stopped = false;
    {
        const int end = BandStart(run, 1);
        for (int y = 0; y < end && !stopped; ++y)
        {
            row(context, 0, y);
            run.done.fetch_add(1, std::memory_order_relaxed);
            stopped = Report(run, progress, reported);
        }
    }
    // Bands without a thread, then the others' ends, still reporting.
    for (int b = 1; b < bands && !stopped; ++b)
        if (threads[b] == nullptr)
        {
            const int end = BandStart(run, b + 1);
            for (int y = BandStart(run, b); y < end && !stopped; ++y)
            {
                row(context, b, y);
                run.done.fetch_add(1, std::memory_order_relaxed);
                stopped = Report(run, progress, reported);
            }
        }
    for (int b = 1; b < bands; ++b)
    {
        if (threads[b] == nullptr)
            continue;
        int waited = keOsWaitTimeout;
        while ((waited = OsWaitThread(threads[b], kProgressPollMs)) == keOsWaitTimeout)
            if (!stopped)
                stopped = Report(run, progress, reported);
        // The band reads this frame's run: it must have ended before we leave.
        if (waited != keOsWaitEnded)
            OsWaitThread(threads[b], kOsWaitInfinite);
        OsCloseThreadHandle(threads[b]);
    }
    if (!stopped)
        stopped = Report(run, progress, reported);
    return stopped ? keErrStopped : keErrNone;
}
