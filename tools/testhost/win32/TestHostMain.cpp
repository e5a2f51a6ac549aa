// testhost: runs a filter module on a PNG or PNM file the way an image editor does.
#include "tools/testhost/DescriptorSuites.h"
#include "tools/testhost/FilterSession.h"
#include "tools/testhost/HostHandles.h"
#include "tools/testhost/HostOptions.h"
#include "tools/testhost/PngIo.h"
#include "tools/testhost/PnmIo.h"
#include "tools/testhost/win32/DialogDriver.h"
#include "tools/testhost/win32/PluginModule.h"

#include <windows.h>

#include <cstdio>
#include <memory>

namespace
{

// Run picks the status: plug-in error for a failed session or an unreadable descriptor, bad input
// for options, files or modules that cannot be used and for an output that cannot be written,
// misuse for an unfinished dialog script or for warnings under strict. OnCrash uses the last one.
enum : int
{
    keExitOk = 0,
    keExitPluginError = 1,
    keExitBadInput = 2,
    keExitMisuse = 3,
    keExitCrash = 4,
};

// A fault in the plug-in ends the run with a message instead of a debugger.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    const void* address = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionAddress : nullptr;
    std::fprintf(stderr, "testhost: the process crashed (exception 0x%08lX at %p)\n", static_cast<unsigned long>(code),
                 address);
    // ExitProcess does not come back to the flushes in main, so buffered output is pushed out
    // first.
    std::fflush(stdout);
    std::fflush(stderr);
    ExitProcess(keExitCrash);
    return EXCEPTION_EXECUTE_HANDLER;
}

int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "testhost: %s\n", message.c_str());
    return status;
}

// Prints what the plug-in left in the descriptor; false when it is not readable.
bool PrintDescriptor(const CFilterSession& session, std::string& error)
{
    bool present = false;
    CDescriptorStore store;
    if (!session.ReadRecordDescriptor(present, store, error))
        return false;
    for (const CDescriptorItem& item : store.Items())
        std::printf("%s\n", FormatDescriptorItem(item).c_str());
    return true;
}

// Reserves (without committing) about `megabytes` of address space in 16 MB
// pieces, then smaller ones, as a process crowded by other modules is.
void ReserveAddressSpace(int megabytes)
{
    SIZE_T left = SIZE_T(megabytes) << 20;
    // For 100 MB, six pieces of 16 MB leave 4 MB, which one last piece covers. A refusal halves
    // the piece, down to 64 KB, so that smaller gaps can be used too. The addresses are not kept:
    // the reservations last until the process ends.
    for (SIZE_T piece = SIZE_T(16) << 20; left > 0 && piece >= (SIZE_T(64) << 10);)
    {
        const SIZE_T size = piece < left ? piece : left;
        if (VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) != nullptr)
            left -= size;
        else
            piece /= 2;
    }
}

// What Continue added to the resident peak, in MiB and in image sizes.
void PrintContinueMemory(const CFilterSession& session, const CHostImage& input)
{
    const double imageBytes = double(input.bytes.size());
    const int64_t peak = session.ContinuePeakBytes();
    // A negative peak counts as unknown, and an image without bytes would make the ratio below
    // divide by zero.
    if (peak < 0 || imageBytes <= 0)
    {
        std::fprintf(stderr, "testhost: Continue peak unknown\n");
        return;
    }
    // An image of 12 MiB with a peak of 30 MiB prints "+30.0 MiB = 2.50 x the image's 12.0 MiB".
    std::fprintf(stderr, "testhost: Continue peak +%.1f MiB = %.2f x the image's %.1f MiB\n", double(peak) / 1048576.0,
                 double(peak) / imageBytes, imageBytes / 1048576.0);
}

// Setup errors return at once. Once the filter has run, problems are collected in status, where a
// later one replaces an earlier one, so the reports and the unload still happen.
int Run(int argc, char** argv)
{
    CHostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "testhost: %s\n%s", error.c_str(), HostUsage());
        return keExitBadInput;
    }
    if (options.help)
    {
        std::printf("%s", HostUsage());
        return keExitOk;
    }

    CHostImage input;
    std::vector<uint8_t> mask;
    if (!options.input.empty() && !ReadImageFile(options.input, input, error))
        return Fail(keExitBadInput, error);
    if (!options.mask.empty())
    {
        CHostImage maskImage;
        if (!ReadImageFile(options.mask, maskImage, error))
            return Fail(keExitBadInput, error);
        if (maskImage.width != input.width || maskImage.height != input.height)
            return Fail(keExitBadInput, "the mask " + options.mask + " is not the size of the input image");
        mask = MaskFromImage(maskImage);
    }

    CPluginModule module;
    if (!module.Load(options.plugin, error))
        return Fail(keExitBadInput, error);
    if (options.verbose)
        std::fprintf(stderr, "testhost: loaded '%s', entry %s\n", GetPiplName(module.GetPipl()).c_str(),
                     module.GetEntryName().c_str());

    int status = keExitOk;
    {
        // The inner block destroys the session before the module is unloaded, because the session
        // was given the entry point into it.
        CFilterSession session(module.GetEntry(), options.session);
        session.SetVerbose(options.verbose);
        session.SetMeasureMemory(options.memory);
        if (!input.IsEmpty() && !session.SetImage(input, options.mask.empty() ? nullptr : &mask, error))
            return Fail(keExitBadInput, error);

        // Done after the images and the module are loaded, so that their loading does not meet the
        // crowded space.
        if (options.reserveMegabytes > 0)
            ReserveAddressSpace(options.reserveMegabytes);
        // A single selector call skips the dialog script, the descriptor and the output file; its
        // result does not affect the exit status.
        if (options.hasSelector)
        {
            const int16_t result = session.CallSelector(options.selector);
            std::printf("result %d\n", int(result));
        }
        else
        {
            // The filter runs on this thread and a modal dialog blocks Run, so the driver must be
            // watching before Run starts.
            CDialogDriver driver(GetCurrentThreadId(), options.dialog);
            if (!options.dialog.empty() && !driver.Start())
                return Fail(keExitMisuse, "cannot start the dialog driver");
            const bool ran = session.Run(error);
            // Joining first makes the step count and the error text final before they are read.
            driver.Stop();
            if (driver.StepsRun() < options.dialog.size())
            {
                std::fprintf(stderr, "testhost: %u of %u dialog step(s) ran%s%s\n", unsigned(driver.StepsRun()),
                             unsigned(options.dialog.size()), driver.Error().empty() ? "" : ": ",
                             driver.Error().c_str());
                status = keExitMisuse;
            }
            // A separate string, as error may still hold Run's message for the report below.
            std::string descriptorError;
            if (session.FinishCalled() && !PrintDescriptor(session, descriptorError))
            {
                std::fprintf(stderr, "testhost: the descriptor left by Finish is unreadable: %s\n",
                             descriptorError.c_str());
                status = keExitPluginError;
            }
            // A failed run writes no output file, and its status replaces that of an unfinished
            // script.
            if (!ran)
            {
                std::fprintf(stderr, "testhost: %s\n", error.c_str());
                status = keExitPluginError;
            }
            else if (!options.output.empty() && !WriteImageFile(options.output, session.Output(), error))
            {
                std::fprintf(stderr, "testhost: %s\n", error.c_str());
                status = keExitBadInput;
            }
            if (options.verbose)
                std::fprintf(stderr, "testhost: %d Continue call(s)\n", session.ContinueCalls());
            if (options.memory)
                PrintContinueMemory(session, input);
        }
    }
    std::fflush(stdout);
    module.Unload();

    // Taken after the unload, so that warnings logged while the module shuts down count too.
    const std::vector<std::string> warnings = CHostLog::Take();
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "testhost: warning: %s\n", warning.c_str());
    if (options.verbose && CHostHandles::LiveCount() > 0)
        std::fprintf(stderr, "testhost: %u handle(s) left undisposed\n", unsigned(CHostHandles::LiveCount()));
    // Strict changes only a status that is still OK; a more specific one stands.
    if (status == keExitOk && options.strict && !warnings.empty())
        status = keExitMisuse;
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without these modes a failure could open a system box and leave an unattended run waiting
    // for a click. Set before the plug-in is loaded.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(OnCrash);
    try
    {
        const int status = Run(argc, argv);
        std::fflush(stdout);
        return status;
    }
    catch (const std::exception& e)
    {
        return Fail(keExitBadInput, std::string("unexpected failure: ") + e.what());
    }
    catch (...)
    {
        return Fail(keExitBadInput, "unexpected failure");
    }
}
