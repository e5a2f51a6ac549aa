#include "tools/testhost/FilterSession.h"

#include "tools/testhost/DescriptorSuites.h"
#include "tools/testhost/HostHandles.h"
#include "tools/testhost/ProcessMemory.h"

#include <cstdio>
#include <cstring>

namespace
{

// A plug-in that never empties its rectangles is stopped after this many calls.
constexpr int kMaxContinueCalls = 4000000;

// The session whose record the plug-in is holding; procs carry no context.
CFilterSession* g_current = nullptr;

Boolean PI_CDECL TestAbort()
{
    return false;
}

void PI_CDECL UpdateProgress(int32_t, int32_t) {}

// A host out of handle memory.
Handle PI_CDECL FailingNewHandle(int32_t)
{
    return nullptr;
}

char* PI_CDECL FailingLockHandle(Handle, Boolean)
{
    return nullptr;
}

std::string RectText(const Rect& r)
{
    return "(top " + std::to_string(r.top) + ", left " + std::to_string(r.left) + ", bottom " +
           std::to_string(r.bottom) + ", right " + std::to_string(r.right) + ")";
}

bool ExposesAlpha(int filterCase)
{
    return filterCase == 0 || filterCase == kFilterCaseEditableTransparencyNoSelection ||
           filterCase == kFilterCaseEditableTransparencyWithSelection;
}

bool HasSelection(int filterCase)
{
    return filterCase == kFilterCaseFlatWithSelection || filterCase == kFilterCaseFloatingSelection ||
           filterCase == kFilterCaseEditableTransparencyWithSelection ||
           filterCase == kFilterCaseProtectedTransparencyWithSelection;
}

}  // namespace

const char* SelectorName(int selector)
{
    static const char* const kNames[] = {"About", "Parameters", "Prepare", "Start", "Continue", "Finish"};
    return selector >= 0 && selector <= 5 ? kNames[selector] : "an unknown selector";
}

CFilterSession::CFilterSession(PluginEntryProc entry, const CSessionOptions& options)
    : m_entry(entry), m_options(options)
{
    // Hosts hand zeroed records, padding included.
    std::memset(static_cast<void*>(&m_record), 0, sizeof(m_record));
    std::memset(static_cast<void*>(&m_about), 0, sizeof(m_about));
    m_about.platformData = &m_platform;
    m_record.platformData = &m_platform;
    m_record.abortProc = TestAbort;
    m_record.progressProc = UpdateProgress;
    m_record.advanceState = AdvanceStateThunk;
    m_record.hostSig = MakeCode("tHst");
    m_record.errorString = m_errorString;
    m_record.maxSpace = 256 << 20;
    m_record.bufferSpace = 256 << 20;
    m_record.maxSpace64 = m_record.maxSpace;
    m_record.bufferSpace64 = m_record.bufferSpace;
    m_record.imageHRes = 72 << 16;
    m_record.imageVRes = 72 << 16;
    m_record.inputRate = 1 << 16;
    m_record.maskRate = 1 << 16;
    m_record.background = RGBColor{65535, 65535, 65535};
    m_record.backColor[0] = m_record.backColor[1] = m_record.backColor[2] = 255;

    if (options.handleProcs > 0)
    {
        CHostHandles::FillProcs(m_handleProcs, options.handleProcs);
        if (options.failNewHandle)
            m_handleProcs.newProc = FailingNewHandle;
        if (options.failLockHandle)
            m_handleProcs.lockProc = FailingLockHandle;
        m_record.handleProcs = &m_handleProcs;
    }
    if (options.descriptor)
    {
        m_descriptorParameters.descriptorParametersVersion = kDescriptorParametersVersion;
        m_descriptorParameters.playInfo = options.playInfo;
        m_descriptorParameters.recordInfo = options.recordInfo;
        if (!options.nullDescriptorProcs)
        {
            CDescriptorSuiteOptions suite;
            suite.overwriteKeys = options.overwriteKeys;
            suite.readProcs = options.readProcs;
            suite.writeProcs = options.writeProcs;
            CDescriptorSuites::Fill(m_readProcs, m_writeProcs, suite);
            m_descriptorParameters.readDescriptorProcs = &m_readProcs;
            m_descriptorParameters.writeDescriptorProcs = &m_writeProcs;
        }
        if (!options.settings.IsEmpty())
            m_descriptorParameters.descriptor = CDescriptorSuites::MakeDescriptor(options.settings);
        m_record.descriptorParameters = &m_descriptorParameters;
    }
}

CFilterSession::~CFilterSession()
{
    // Handles the plug-in left with the host: its descriptor and, when it is
    // one of ours, what it kept in the data word.
    Handle descriptor = m_descriptorParameters.descriptor;
    if (CHostHandles::IsLive(descriptor))
        CHostHandles::Dispose(descriptor);
    Handle data = reinterpret_cast<Handle>(m_data);
    if (data != descriptor && CHostHandles::IsLive(data))
        CHostHandles::Dispose(data);
    const int abandoned = CDescriptorSuites::CloseAbandoned();
    if (abandoned > 0)
        CHostLog::Warn(std::to_string(abandoned) + " descriptor token(s) were never closed");
    if (g_current == this)
        g_current = nullptr;
}

bool CFilterSession::SetImage(const CHostImage& source, const std::vector<uint8_t>* mask, std::string& error)
{
    if (source.IsEmpty() || source.width > kMaxHostImageSide || source.height > kMaxHostImageSide ||
        source.channels < 1 || source.channels > 4 || (source.depth != 8 && source.depth != 16) ||
        source.bytes.size() != source.RowBytes() * size_t(source.height))
    {
        error = "the input image is empty, too large or inconsistent";
        return false;
    }
    if (mask && mask->size() != size_t(source.width) * size_t(source.height))
    {
        error = "the selection mask does not have the input image's size";
        return false;
    }
    int filterCase = m_options.filterCase;
    if (filterCase < 0)
    {
        if (m_options.floating)
            filterCase = kFilterCaseFloatingSelection;
        else if (source.HasAlpha())
            filterCase =
                mask ? kFilterCaseEditableTransparencyWithSelection : kFilterCaseEditableTransparencyNoSelection;
        else
            filterCase = mask ? kFilterCaseFlatWithSelection : kFilterCaseFlatNoSelection;
    }

    m_source = source;
    if (ExposesAlpha(filterCase) && filterCase != 0 && !source.HasAlpha())
    {
        // An opaque alpha channel for a transparency case on a flat image.
        CHostImage withAlpha;
        withAlpha.Reset(source.width, source.height, source.channels + 1, source.depth);
        const uint32_t opaque = source.depth == 16 ? kMax16BitSample : 255;
        for (int y = 0; y < source.height; ++y)
        {
            for (int x = 0; x < source.width; ++x)
            {
                for (int c = 0; c < source.channels; ++c)
                    withAlpha.Set(x, y, c, source.Get(x, y, c));
                withAlpha.Set(x, y, source.channels, opaque);
            }
        }
        m_source = std::move(withAlpha);
    }
    const int colour = m_source.ColourChannels();
    m_planes = ExposesAlpha(filterCase) ? m_source.channels : colour;

    m_output = m_source;
    if (m_options.blankOutput)
    {
        for (int y = 0; y < m_output.height; ++y)
            for (int x = 0; x < m_output.width; ++x)
                for (int c = 0; c < m_planes; ++c)
                    m_output.Set(x, y, c, 0);
    }

    m_haveMask = HasSelection(filterCase);
    m_mask.clear();
    if (m_haveMask)
    {
        if (mask)
            m_mask = *mask;
        else
            m_mask.assign(size_t(source.width) * size_t(source.height), 255);
    }

    FilterRecord& r = m_record;
    r.imageSize = Point{int16_t(source.height), int16_t(source.width)};
    r.wholeSize = r.imageSize;
    r.filterRect = Rect{0, 0, int16_t(source.height), int16_t(source.width)};
    r.planes = int16_t(m_planes);
    r.filterCase = int16_t(filterCase);
    r.isFloating = (m_options.floating || filterCase == kFilterCaseFloatingSelection) ? 1 : 0;
    r.haveMask = m_haveMask ? 1 : 0;
    r.autoMask = (m_haveMask && !r.isFloating) ? 1 : 0;
    r.depth = source.depth;
    if (m_options.imageMode >= 0)
        r.imageMode = int16_t(m_options.imageMode);
    else if (source.depth == 16)
        r.imageMode = colour == 1 ? kModeGray16 : kModeRGB48;
    else
        r.imageMode = colour == 1 ? kModeGrayScale : kModeRGB;

    const bool layered = filterCase >= kFilterCaseEditableTransparencyNoSelection;
    const int16_t layerPlanes = layered ? int16_t(colour) : 0;
    const int16_t transparency = layered && m_source.HasAlpha() ? 1 : 0;
    const int16_t nonLayer = (filterCase >= 1 && !layered) ? int16_t(m_planes) : 0;
    r.inLayerPlanes = r.outLayerPlanes = r.absLayerPlanes = layerPlanes;
    r.inTransparencyMask = r.outTransparencyMask = r.absTransparencyMask = transparency;
    r.inNonLayerPlanes = r.outNonLayerPlanes = r.absNonLayerPlanes = nonLayer;
    return true;
}

OSErr CFilterSession::Call(int16_t selector)
{
    m_result = m_options.resultWord;
    CFilterSession* previous = g_current;
    g_current = this;
    void* record = selector == kSelectorAbout ? static_cast<void*>(&m_about) : static_cast<void*>(&m_record);
    m_entry(selector, record, &m_data, &m_result);
    g_current = previous;
    if (m_verbose)
        std::fprintf(stderr, "testhost: %s answered %d\n", SelectorName(selector), int(m_result));
    return m_result;
}

int16_t CFilterSession::CallSelector(int16_t selector)
{
    return Call(selector);
}

bool CFilterSession::Failed(int16_t selector, OSErr result, std::string& error)
{
    error = "the plug-in answered " + std::to_string(result);
    const char* name = ResultCodeName(result);
    if (*name)
        error += std::string(" (") + name + ")";
    error += std::string(" to ") + SelectorName(selector);
    if (result == kResultReportString && m_errorString[0] > 0)
        error += ": " + std::string(reinterpret_cast<const char*>(m_errorString + 1), m_errorString[0]);
    return false;
}

bool CFilterSession::Run(std::string& error)
{
    for (int16_t selector : {kSelectorParameters, kSelectorPrepare, kSelectorStart})
    {
        const OSErr result = Call(selector);
        if (result != kResultNoError)
            return Failed(selector, result, error);
    }
    bool ok = true;
    while (ok && (!IsRectEmpty(m_record.inRect) || !IsRectEmpty(m_record.outRect) || !IsRectEmpty(m_record.maskRect)))
    {
        if (m_continueCalls >= kMaxContinueCalls)
        {
            error = "the plug-in never emptied its rectangles";
            ok = false;
            break;
        }
        if (AdvanceState(error) != kResultNoError)
        {
            ok = false;
            break;
        }
        ++m_continueCalls;
        CProcessMemory before;
        if (m_measureMemory)
        {
            ResetPeakMemory();
            before = ReadProcessMemory();
        }
        const OSErr result = Call(kSelectorContinue);
        if (m_measureMemory)
        {
            const int64_t added = PeakAdded(before, ReadProcessMemory());
            m_continuePeakBytes = added > m_continuePeakBytes ? added : m_continuePeakBytes;
        }
        if (result != kResultNoError)
            ok = Failed(kSelectorContinue, result, error);
    }
    StoreOutput();
    m_record.inData = m_record.outData = m_record.maskData = nullptr;
    m_record.inRowBytes = m_record.outRowBytes = m_record.maskRowBytes = 0;

    const OSErr finish = Call(kSelectorFinish);
    m_finishCalled = true;
    if (ok && finish != kResultNoError)
        ok = Failed(kSelectorFinish, finish, error);
    if (m_record.autoMask && m_haveMask)
        ApplyAutoMask();
    return ok;
}

OSErr PI_CDECL CFilterSession::AdvanceStateThunk()
{
    try
    {
        if (!g_current)
            return kResultParamError;
        std::string error;
        const OSErr result = g_current->AdvanceState(error);
        if (result != kResultNoError)
            CHostLog::Warn("advanceState: " + error);
        return result;
    }
    catch (...)
    {
        return kResultMemoryFull;
    }
}

bool CFilterSession::CheckRect(const Rect& r, const char* name, std::string& error) const
{
    if (IsRectEmpty(r))
        return true;
    if (r.top < 0 || r.left < 0 || r.bottom > m_source.height || r.right > m_source.width)
    {
        error = std::string("the plug-in asked for ") + name + " " + RectText(r) + " outside the " +
                std::to_string(m_source.width) + "x" + std::to_string(m_source.height) + " image";
        return false;
    }
    return true;
}

bool CFilterSession::CheckPlanes(int16_t lo, int16_t hi, const char* name, std::string& error) const
{
    if (lo < 0 || hi < lo || hi >= m_planes)
    {
        error = std::string("the plug-in asked for ") + name + " planes " + std::to_string(lo) + ".." +
                std::to_string(hi) + " of " + std::to_string(m_planes);
        return false;
    }
    return true;
}

OSErr CFilterSession::AdvanceState(std::string& error)
{
    FilterRecord& r = m_record;
    const bool wantIn = !IsRectEmpty(r.inRect);
    const bool wantOut = !IsRectEmpty(r.outRect);
    const bool wantMask = !IsRectEmpty(r.maskRect) && m_haveMask;
    if (!CheckRect(r.inRect, "inRect", error) || !CheckRect(r.outRect, "outRect", error) ||
        !CheckRect(r.maskRect, "maskRect", error) ||
        (wantIn && !CheckPlanes(r.inLoPlane, r.inHiPlane, "input", error)) ||
        (wantOut && !CheckPlanes(r.outLoPlane, r.outHiPlane, "output", error)))
    {
        return kResultParamError;
    }
    if (m_source.IsEmpty() && (wantIn || wantOut || wantMask))
    {
        error = "the plug-in asked for pixels of a run without an image";
        return kResultParamError;
    }
    StoreOutput();

    if (wantIn)
        FillPlanes(m_in, m_source, r.inRect, r.inLoPlane, r.inHiPlane);
    else
        m_in.filled = false;
    r.inData = wantIn ? m_in.bytes.data() : nullptr;
    r.inRowBytes = wantIn ? int32_t(m_in.rowBytes) : 0;

    if (wantOut)
        FillPlanes(m_out, m_output, r.outRect, r.outLoPlane, r.outHiPlane);
    else
        m_out.filled = false;
    r.outData = wantOut ? m_out.bytes.data() : nullptr;
    r.outRowBytes = wantOut ? int32_t(m_out.rowBytes) : 0;

    if (wantMask)
        FillMask(r.maskRect);
    else
        m_maskBuffer.filled = false;
    r.maskData = wantMask ? m_maskBuffer.bytes.data() : nullptr;
    r.maskRowBytes = wantMask ? int32_t(m_maskBuffer.rowBytes) : 0;
    return kResultNoError;
}

void CFilterSession::FillPlanes(CBufferState& state, const CHostImage& image, const Rect& r, int16_t lo, int16_t hi)
{
    const bool same =
        state.filled && std::memcmp(&state.rect, &r, sizeof(Rect)) == 0 && state.lo == lo && state.hi == hi;
    if (same)
        return;
    const int columns = r.right - r.left;
    const int rows = r.bottom - r.top;
    const int planes = hi - lo + 1;
    state.filled = true;
    state.rect = r;
    state.lo = lo;
    state.hi = hi;
    state.rowBytes = size_t(columns) * size_t(planes) * image.SampleBytes();
    state.bytes.assign(state.rowBytes * size_t(rows), 0);
    const size_t sample = image.SampleBytes();
    for (int y = 0; y < rows; ++y)
    {
        const uint8_t* src = image.bytes.data() + size_t(r.top + y) * image.RowBytes();
        uint8_t* dst = state.bytes.data() + size_t(y) * state.rowBytes;
        for (int x = 0; x < columns; ++x)
        {
            const uint8_t* pixel = src + size_t(r.left + x) * image.PixelBytes() + size_t(lo) * sample;
            std::memcpy(dst + size_t(x) * size_t(planes) * sample, pixel, size_t(planes) * sample);
        }
    }
}

void CFilterSession::FillMask(const Rect& r)
{
    CBufferState& state = m_maskBuffer;
    if (state.filled && std::memcmp(&state.rect, &r, sizeof(Rect)) == 0)
        return;
    const int columns = r.right - r.left;
    const int rows = r.bottom - r.top;
    state.filled = true;
    state.rect = r;
    state.rowBytes = size_t(columns);
    state.bytes.assign(state.rowBytes * size_t(rows), 0);
    for (int y = 0; y < rows; ++y)
        std::memcpy(state.bytes.data() + size_t(y) * state.rowBytes,
                    m_mask.data() + size_t(r.top + y) * size_t(m_source.width) + size_t(r.left), state.rowBytes);
}

void CFilterSession::StoreOutput()
{
    CBufferState& state = m_out;
    if (!state.filled)
        return;
    const Rect& r = state.rect;
    const int planes = state.hi - state.lo + 1;
    const size_t sample = m_output.SampleBytes();
    for (int y = 0; y < r.bottom - r.top; ++y)
    {
        const uint8_t* src = state.bytes.data() + size_t(y) * state.rowBytes;
        uint8_t* dst = m_output.bytes.data() + size_t(r.top + y) * m_output.RowBytes();
        for (int x = 0; x < r.right - r.left; ++x)
        {
            uint8_t* pixel = dst + size_t(r.left + x) * m_output.PixelBytes() + size_t(state.lo) * sample;
            std::memcpy(pixel, src + size_t(x) * size_t(planes) * sample, size_t(planes) * sample);
        }
    }
}

// The host's own masking: result = source + (filtered - source) * mask / 255.
void CFilterSession::ApplyAutoMask()
{
    for (int y = 0; y < m_output.height; ++y)
    {
        for (int x = 0; x < m_output.width; ++x)
        {
            const int m = m_mask[size_t(y) * size_t(m_output.width) + size_t(x)];
            for (int c = 0; c < m_planes; ++c)
            {
                const int s = int(m_source.Get(x, y, c));
                const int f = int(m_output.Get(x, y, c));
                const int d = (f - s) * m;
                m_output.Set(x, y, c, uint32_t(s + (d >= 0 ? (d + 127) / 255 : -((-d + 127) / 255))));
            }
        }
    }
}

bool CFilterSession::ReadRecordDescriptor(bool& present, CDescriptorStore& store, std::string& error) const
{
    store.Clear();
    present = m_record.descriptorParameters && m_record.descriptorParameters->descriptor;
    if (!present)
        return true;
    return CDescriptorSuites::ReadDescriptor(m_record.descriptorParameters->descriptor, store, error);
}
