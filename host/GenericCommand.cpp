/*
 * Runs a filter on a worker thread and reports its progress and end to a window by posted
 * messages. StartPreview fills the output from the source, points the job at whole images or
 * views, and hands it to StartWorker, which passes a heap record through WorkerEntry to
 * WorkerProc. WorkerProc runs Process, blends the result through the mask and either posts the
 * done message or lets FailRun restore the output. The two threads share the atomic busy and
 * cancel flags, while the handle and the serial are written by the starting side only.
 */
#include "host/GenericCommand.h"

#include "core/MaskedBlend.h"
#include "core/SharedTables.h"

#include <new>

// What the worker thread receives; the thread frees it.
struct CGenericCommand::CStartRecord
{
    // A copy of the caller's job, though the images it points at are not copied.
    CCommandJob job;
    CGenericCommand* command;
    uint32_t serial;
};

namespace
{

// Judges only what Process returns. Other codes, such as the base's -3, count as a finished run,
// so the blend and the done message still follow.
bool IsFailedStatus(int32_t status)
{
    return status == keErrStopped || status == keRunCancelledByHost || status == keErrOutOfMemory;
}

bool HasImage(const CRasterImage* image)
{
    return image != nullptr && image->HasPixels();
}

}  // namespace

CGenericCommand::CGenericCommand() = default;

CGenericCommand::~CGenericCommand()
{
    // A worker left running would write into freed images.
    Stop();
}

void CGenericCommand::DefineParameters() {}

int32_t CGenericCommand::Process(CCommandJob& job)
{
    return -3;
}

bool CGenericCommand::CanRunInBackground() const
{
    return true;
}

std::string CGenericCommand::GetName() const
{
    return "GenericCommand";
}

CJResult CGenericCommand::StartPreview()
{
    if (IsRunning())
        return CJResult(keErrInvalidArgument);

    // A RequestCancel made after the last run ended would otherwise stop this run at its first
    // report.
    m_cancel.store(false);
    m_tracker.Reset();
    m_tracker.SetUpdateCallback(&CGenericCommand::OnProgress);
    m_tracker.SetCancelCallback(&CGenericCommand::IsCancelled);
    m_tracker.SetOwner(this);
    m_job.tracker = &m_tracker;
    CloseWorkerHandle();

    // Process and a failed run both rely on the output starting as the source's pixels.
    CJResult result = m_output.CopyFrom(m_source);
    m_sourceView.Free();
    m_maskView.Free();
    m_outputView.Free();
    if (!result.IsEmpty())
        return result;

    const CIntRect& r = m_previewRect;
    if (r.IsEmpty())
    {
        m_job.source = &m_source;
        m_job.result = &m_output;
        m_job.mask = &m_mask;
    }
    else
    {
        result = m_sourceView.CreateView(m_source, r.left, r.top, r.right, r.bottom);
        // Each view is made only if the one before succeeded, so result keeps the first error.
        if (result.IsEmpty())
            result = m_outputView.CreateView(m_output, r.left, r.top, r.right, r.bottom);
        const bool maskHasPixels = m_mask.HasPixels() && !m_mask.GetViewRect().IsEmpty();
        if (result.IsEmpty() && maskHasPixels)
            result = m_maskView.CreateView(m_mask, r.left, r.top, r.right, r.bottom);
        if (!result.IsEmpty())
            return result;
        m_job.source = &m_sourceView;
        m_job.result = &m_outputView;
        m_job.mask = maskHasPixels ? &m_maskView : &m_mask;
    }

    // The worker gets its own copy of m_job, but its image pointers lead to this command's
    // members, which must stay unchanged during the run.
    const int32_t status = StartWorker(m_job);
    if (status != keErrNone)
        return CJResult(status);
    return CJResult();
}

int32_t CGenericCommand::StartWorker(const CCommandJob& job)
{
    if (IsRunning())
        return keErrInvalidArgument;
    CloseWorkerHandle();

    // Stored in m_runSerial only once the thread runs, so a failed start leaves the last serial
    // valid.
    const uint32_t serial = m_runSerial + 1;
    CStartRecord* record = new (std::nothrow) CStartRecord{job, this, serial};
    if (record == nullptr)
        return keErrOutOfMemory;
    // Set before the thread exists, because OnProgress reads it on the worker without a lock.
    m_runWindow = job.window;
    // Busy from the start, so that a done message of an earlier run that is
    // still queued is not taken for this run's.
    m_busy.store(true);

    // Created suspended so that the record can still be reclaimed here if the start fails.
    OsThreadHandle created = OsCreateSuspendedThread(&CGenericCommand::WorkerEntry, record);
    if (created == nullptr)
    {
        delete record;
        m_busy.store(false);
        return keErrOutOfMemory;
    }
    // The worker handle is a duplicate; the creation handle goes.
    OsThreadHandle worker = OsDuplicateThreadHandle(created);
    // Exactly one handle is kept: the duplicate, or the creation handle when duplicating failed.
    if (worker != nullptr)
        OsCloseThreadHandle(created);
    else
        worker = created;
    if (!OsResumeThread(worker))
    {
        // Never resumed, so it never runs: the record is still ours.
        OsCloseThreadHandle(worker);
        delete record;
        m_busy.store(false);
        return keErrOutOfMemory;
    }
    m_worker = worker;
    m_runSerial = serial;  // the record may be gone already
    return keErrNone;
}

void CGenericCommand::Stop()
{
    // The flag must be up before the wait, or the wait would last for the whole run.
    m_cancel.store(true);
    if (m_worker != nullptr)
        OsWaitThread(m_worker, kOsWaitInfinite);
    // Lowered only after the thread has ended; earlier, the worker could miss the request.
    m_cancel.store(false);
    CloseWorkerHandle();
}

bool CGenericCommand::IsRunning() const
{
    // A zero time-out only polls: a time-out means that the thread has not ended.
    return m_worker != nullptr && OsWaitThread(m_worker, 0) == keOsWaitTimeout;
}

bool CGenericCommand::NeedsCompute(const CIntRect& rect) const
{
    const CIntRect& computed = m_computedRect;
    if (computed.IsEmpty())
        return true;
    if (rect.IsEmpty())
        return false;  // the union is the computed rectangle itself
    // With computed {0, 0, 100, 100}, a rect {50, 50, 120, 80} needs computing because 120 > 100.
    return rect.left < computed.left || rect.top < computed.top || rect.right > computed.right ||
           rect.bottom > computed.bottom;
}

// Called during Process on the worker thread, so it touches only the window, the tracker and the
// atomic flag.
int CGenericCommand::OnProgress(CProgressTracker* tracker)
{
    auto* command = static_cast<CGenericCommand*>(tracker->GetOwner());
    if (command == nullptr)
        return 0;
    if (command->m_runWindow != nullptr)
        OsPostMessage(command->m_runWindow, WM_FILTERPROGRESS, reinterpret_cast<uintptr_t>(command),
                      tracker->GetPosition());
    return command->m_cancel.load() ? 1 : 0;
}

int CGenericCommand::IsCancelled(CProgressTracker* tracker)
{
    const auto* command = static_cast<const CGenericCommand*>(tracker->GetOwner());
    return command != nullptr && command->m_cancel.load() ? 1 : 0;
}

unsigned OS_THREAD_CALL CGenericCommand::WorkerEntry(void* argument)
{
    auto* record = static_cast<CStartRecord*>(argument);
    // The job is passed by reference into the record, so the record is deleted only after
    // WorkerProc returns.
    const int32_t status = record->command->WorkerProc(record->job, record->serial);
    delete record;
    return static_cast<unsigned>(status);
}

// No exception may leave: it cannot unwind through the system's thread frames.
int32_t CGenericCommand::WorkerProc(CCommandJob& job, uint32_t serial)
{
    m_busy.store(true);
    int32_t status = keErrNone;
    bool failed = false;
    try
    {
        status = Process(job);
        failed = IsFailedStatus(status);
        if (!failed && HasImage(job.source) && HasImage(job.mask))
        {
            // The blend goes to a separate image and is then copied into job.result. For a preview
            // that is a view, so the pixels land in m_output.
            CRasterImage blended;
            CJResult result = BlendThroughMask(job.source, job.result, &blended, job.mask, GetMultiplyTable());
            if (result.IsEmpty())
                result = CopyImagePixels(*job.result, blended);
            if (!result.IsEmpty())
            {
                status = result.GetCode();
                failed = true;
            }
        }
    }
    catch (const CJException& caught)
    {
        // An exception that carries code 0 becomes -1, so a thrown failure never reads as success.
        status = caught.GetCode() != keErrNone ? caught.GetCode() : -1;
        failed = true;
    }
    catch (const std::bad_alloc&)
    {
        status = keErrOutOfMemory;
        failed = true;
    }
    catch (...)
    {
        status = -1;
        failed = true;
    }

    if (failed)
    {
        FailRun(job.window, serial);
    }
    else
    {
        // Cleared before posting, so whoever handles the message finds IsBusy false.
        m_busy.store(false);
        if (job.window != nullptr)
            OsPostMessage(job.window, WM_FILTERDONE, serial, 0);
    }
    return status;
}

void CGenericCommand::FailRun(OsWindow window, uint32_t serial) noexcept
{
    try
    {
        // Restores the whole output, not just the previewed rectangle, since Process may have
        // written part of it.
        if (m_output.HasPixels())
        {
            CJResult result = m_output.CopyFrom(m_source);
            result.GetCode();  // a failed copy leaves the output empty
        }
    }
    catch (...)
    {
        m_output.Free();
    }
    m_busy.store(false);
    // Drops the request that ended this run; both flags are settled before the message goes out.
    m_cancel.store(false);
    if (window != nullptr)
        OsPostMessage(window, WM_FILTERFAILED, serial, 0);
}

void CGenericCommand::CloseWorkerHandle() noexcept
{
    OsCloseThreadHandle(m_worker);
    m_worker = nullptr;
}
