// One filter run as a host drives it: the record, the procs, the selectors
// and the Continue loop.
//
// Run: Parameters, Prepare, Start; then, while inRect, outRect or maskRect is
// not empty, AdvanceState and Continue; one more AdvanceState stores the last
// output; Finish follows Start even when Continue failed.
// AdvanceState stores the previous outData at the rectangle and planes it was
// filled for, then gives one interleaved buffer per non-empty rectangle and
// plane range (reused when unchanged); an empty rectangle gets a null pointer
// and 0 row bytes. The plug-in may call it too, through the record.
//
// Planes: colour planes, then alpha when the case exposes it (cases 4 and 5,
// and case 0, which hands every channel with no layer counts). An image
// without alpha gets an opaque one in cases 4 and 5. Hidden channels keep
// their source values in the output.
#pragma once

#include "host/PluginInterface.h"
#include "tools/testhost/DescriptorStore.h"
#include "tools/testhost/PngIo.h"

#include <string>
#include <vector>

struct CSessionOptions
{
    bool descriptor = true;            // false: descriptorParameters is null
    bool nullDescriptorProcs = false;  // a descriptor block whose suites are null
    int readProcs = kReadDescriptorProcsCount;
    int writeProcs = kWriteDescriptorProcsCount;
    int16_t playInfo = kPlayDontDisplay;
    int16_t recordInfo = kRecordDialogOptional;
    int handleProcs = kHandleProcsCount;  // 0: handleProcs is null; else 7 or 8
    bool failNewHandle = false;           // the new proc answers null
    bool failLockHandle = false;          // the lock proc answers null
    bool blankOutput = false;             // outData starts zeroed, not as a copy of the source
    bool overwriteKeys = false;
    bool floating = false;
    int filterCase = -1;        // -1: from the image and mask
    int imageMode = -1;         // -1: from the image
    int16_t resultWord = 0;     // the result word's value before each call
    CDescriptorStore settings;  // the descriptor handed to Prepare
};

class CFilterSession
{
public:
    CFilterSession(PluginEntryProc entry, const CSessionOptions& options);
    ~CFilterSession();

    CFilterSession(const CFilterSession&) = delete;
    CFilterSession& operator=(const CFilterSession&) = delete;

    // Fills the record's image fields. mask: width x height bytes, or null.
    bool SetImage(const CHostImage& source, const std::vector<uint8_t>* mask, std::string& error);

    // The whole run. false with a message when the plug-in answers an error
    // or breaks the protocol.
    bool Run(std::string& error);

    // One call with the record as set up (an AboutRecord for selector 0);
    // returns the result word.
    int16_t CallSelector(int16_t selector);

    // The descriptor now in the record: present false when there is none.
    bool ReadRecordDescriptor(bool& present, CDescriptorStore& store, std::string& error) const;

    FilterRecord& Record() { return m_record; }
    const CHostImage& Output() const { return m_output; }
    bool FinishCalled() const { return m_finishCalled; }
    int ContinueCalls() const { return m_continueCalls; }
    intptr_t DataWord() const { return m_data; }

    // Trace of the calls on stderr.
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    // Measures what each Continue call adds to the process's resident peak
    // beyond what the process held when it was called (the host's buffers
    // included); the largest in bytes, -1 when not measured or unknown.
    void SetMeasureMemory(bool measure) { m_measureMemory = measure; }
    int64_t ContinuePeakBytes() const { return m_continuePeakBytes; }

private:
    struct CBufferState
    {
        bool filled = false;
        Rect rect{};
        int16_t lo = 0;
        int16_t hi = 0;
        size_t rowBytes = 0;
        std::vector<uint8_t> bytes;
    };

    static OSErr PI_CDECL AdvanceStateThunk();
    OSErr AdvanceState(std::string& error);
    void StoreOutput();
    bool CheckRect(const Rect& r, const char* name, std::string& error) const;
    bool CheckPlanes(int16_t lo, int16_t hi, const char* name, std::string& error) const;
    void FillPlanes(CBufferState& state, const CHostImage& image, const Rect& r, int16_t lo, int16_t hi);
    void FillMask(const Rect& r);
    void ApplyAutoMask();
    OSErr Call(int16_t selector);
    bool Failed(int16_t selector, OSErr result, std::string& error);

    PluginEntryProc m_entry;
    CSessionOptions m_options;
    bool m_verbose = false;
    bool m_measureMemory = false;
    int64_t m_continuePeakBytes = -1;
    FilterRecord m_record{};
    AboutRecord m_about{};
    PlatformData m_platform{};
    HandleProcs m_handleProcs{};
    PIDescriptorParameters m_descriptorParameters{};
    ReadDescriptorProcs m_readProcs{};
    WriteDescriptorProcs m_writeProcs{};
    Str255 m_errorString{};
    intptr_t m_data = 0;
    int16_t m_result = 0;

    CHostImage m_source;  // document channels, alpha included
    CHostImage m_output;
    std::vector<uint8_t> m_mask;  // empty: no selection
    bool m_haveMask = false;
    int m_planes = 0;

    CBufferState m_in;
    CBufferState m_out;
    CBufferState m_maskBuffer;
    bool m_finishCalled = false;
    int m_continueCalls = 0;
};

const char* SelectorName(int selector);
