// Base of a filter that runs in the background: its parameters, working
// images and progress tracker, and one worker thread that runs Process.
//
// Protocol: the owner shares the source (and mask) pixels into the command,
// sets the window to notify and, for a preview, the rectangle to compute;
// StartPreview runs Process on a worker over that rectangle (or the whole
// image). The worker reports to the window only by posted messages:
// WM_FILTERPROGRESS while it runs, then WM_FILTERDONE or WM_FILTERFAILED.
// Stop cancels and waits. At most one worker exists; everything except the
// worker's own run happens on the owner's thread.
//
// Run status: 0, 100 (cancelled) or the failing step's code; 100, -6 and 102
// (out of memory) fail the run, and a failed run leaves the output a copy of
// the source. Any other status is a finished run.
#pragma once

#include "core/Geometry.h"
#include "core/JResult.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "host/CommandJob.h"
#include "host/ParameterSet.h"
#include "platform/OsMessages.h"
#include "platform/OsThread.h"

#include <atomic>
#include <cstdint>
#include <string>

// Posted by the worker to the job's window.
constexpr uint32_t WM_FILTERPROGRESS = 1725;  // wParam: the command; lParam: position 0..100
constexpr uint32_t WM_FILTERDONE = 1794;      // wParam: the run's serial; lParam: 0
constexpr uint32_t WM_FILTERFAILED = 1795;    // wParam: the run's serial; lParam: 0

// Run statuses besides the library's codes.
constexpr int32_t keRunCancelledByHost = -6;  // counted as cancelled

class CGenericCommand
{
public:
    CGenericCommand();
    // Stops a worker that still runs (a derived command stops it in its own
    // destructor, before its state goes), then releases everything.
    virtual ~CGenericCommand();
    CGenericCommand(const CGenericCommand&) = delete;
    CGenericCommand& operator=(const CGenericCommand&) = delete;

    // Adds the command's parameters to its set; the base adds none. The
    // derived constructor calls it.
    virtual void DefineParameters();
    // Runs the filter over the job; returns the run status. The base answers -3.
    virtual int32_t Process(CCommandJob& job);
    // Whether the command may run on the worker thread.
    virtual bool CanRunInBackground() const;
    virtual std::string GetName() const;

    // 101 while the worker still runs (nothing changes). Otherwise: a fresh
    // tracker, output = a deep copy of the source, the job over the preview
    // rectangle (views of it) or the whole images, and a worker started on
    // it. An error of the copy, the views or the start is returned.
    CJResult StartPreview();
    // 0 when a worker runs the job, 101 while one still runs, 102 when no
    // thread could be made (nothing was started). The images the job points
    // at must outlive the run.
    int32_t StartWorker(const CCommandJob& job);
    // Cancels the run and waits for the worker without a time-out; returns
    // at once when there is none. Afterwards there is no worker handle.
    // Never call it from the worker.
    void Stop();
    // A worker handle exists and its thread has not ended.
    bool IsRunning() const;
    // The computed rectangle is empty or does not contain rect.
    bool NeedsCompute(const CIntRect& rect) const;

    // The tracker's callbacks; the tracker's owner is the command.
    // OnProgress posts the position to the running job's window; both answer
    // the cancel flag (non-zero stops the run).
    static int OnProgress(CProgressTracker* tracker);
    static int IsCancelled(CProgressTracker* tracker);

    // True while the worker runs Process and the blend after it.
    bool IsBusy() const { return m_busy.load(); }
    // Asks a running Process to stop at its next progress report.
    void RequestCancel() { m_cancel.store(true); }
    bool IsCancelRequested() const { return m_cancel.load(); }
    bool HasWorkerHandle() const { return m_worker != nullptr; }
    // The serial of the last run started; the run's done or failed message
    // carries it, so a message of an earlier run can be told apart.
    uint32_t GetRunSerial() const { return m_runSerial; }

    CParameterSet& GetParameters() { return m_parameters; }
    const CParameterSet& GetParameters() const { return m_parameters; }
    CProgressTracker& GetTracker() { return m_tracker; }

    CRasterImage& GetSource() { return m_source; }
    CRasterImage& GetSourceView() { return m_sourceView; }
    CRasterImage& GetOutput() { return m_output; }
    CRasterImage& GetOutputView() { return m_outputView; }
    CRasterImage& GetMask() { return m_mask; }
    CRasterImage& GetMaskView() { return m_maskView; }

    // The job of the last preview run; its window is the one notified.
    CCommandJob& GetJob() { return m_job; }
    void SetNotifyWindow(OsWindow window) { m_job.window = window; }
    OsWindow GetNotifyWindow() const { return m_job.window; }

    // In the source's coordinates; empty = the whole image.
    const CIntRect& GetPreviewRect() const { return m_previewRect; }
    void SetPreviewRect(const CIntRect& rect) { m_previewRect = rect; }
    // What the last finished run covered (set by the owner).
    const CIntRect& GetComputedRect() const { return m_computedRect; }
    void SetComputedRect(const CIntRect& rect) { m_computedRect = rect; }

private:
    struct CStartRecord;

    static unsigned OS_THREAD_CALL WorkerEntry(void* record);
    // Runs the job on the worker; returns its status. Never throws.
    int32_t WorkerProc(CCommandJob& job, uint32_t serial);
    // Output back to a copy of the source, flags off, WM_FILTERFAILED.
    void FailRun(OsWindow window, uint32_t serial) noexcept;
    void CloseWorkerHandle() noexcept;

    std::atomic<bool> m_busy{false};
    CParameterSet m_parameters;
    OsThreadHandle m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    CProgressTracker m_tracker;
    CRasterImage m_source;
    CRasterImage m_sourceView;
    CRasterImage m_output;
    CRasterImage m_outputView;
    CRasterImage m_mask;
    CRasterImage m_maskView;
    CCommandJob m_job;
    CIntRect m_previewRect = {0, 0, 0, 0};
    CIntRect m_computedRect = {0, 0, 0, 0};
    // The window of the job the worker runs; written only while no worker runs.
    OsWindow m_runWindow = nullptr;
    uint32_t m_runSerial = 0;
};
