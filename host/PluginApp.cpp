/*
 * Routes each selector call from the host to one handler of the application object and reports the
 * outcome as a result code. Control enters at PluginEntry, passes through DispatchSelector, which
 * checks the arguments, and reaches a Do handler. Parameters and Start write a whole-image request
 * into the record, and Continue works through the object's adapter on the buffers supplied for it.
 * A successful Continue withdraws the request. The imaging library is started in InitInstance and
 * stopped in ExitInstance, around that work.
 */
#include "host/PluginApp.h"

#include "core/ImagingLibrary.h"
#include "platform/OsOwnerWindow.h"

namespace
{

// The host's window from the record's platform data; null when not given.
void* HostWindowOf(int16_t selector, void* record)
{
    if (!record)
        return nullptr;
    // The selector decides the cast because platformData sits at offset 0 of an AboutRecord but at
    // 188 of a FilterRecord with 4-byte pointers; the wrong type would read an unrelated field.
    const PlatformData* platform = selector == kSelectorAbout ? static_cast<AboutRecord*>(record)->platformData
                                                              : static_cast<FilterRecord*>(record)->platformData;
    return platform ? platform->hwnd : nullptr;
}

}  // namespace

CPluginApp::CPluginApp() : CWinApp(nullptr) {}

CPluginApp::~CPluginApp() = default;

int CPluginApp::StartImagingLibrary()
{
    return InitImagingLibrary();
}

bool CPluginApp::InitInstance()
{
    if (StartImagingLibrary() != 0)
        return false;
    return CWinApp::InitInstance();
}

int CPluginApp::ExitInstance()
{
    ShutdownImagingLibrary();
    return CWinApp::ExitInstance();
}

void SetWholeImageRequest(FilterRecord* record)
{
    const Point size = record->imageSize;
    // Point holds rows first, so an image of 600 rows and 800 columns gives {0, 0, 600, 800}.
    const Rect whole{0, 0, size.v, size.h};
    record->inRect = whole;
    record->outRect = whole;
    record->maskRect = whole;
    record->inLoPlane = 0;
    record->outLoPlane = 0;
    // The high plane is inclusive: 3 planes are requested as 0 to 2.
    record->inHiPlane = int16_t(record->planes - 1);
    record->outHiPlane = int16_t(record->planes - 1);
    record->autoMask = 0;
}

void ClearImageRequest(FilterRecord* record)
{
    record->inRect = Rect{0, 0, 0, 0};
    record->outRect = Rect{0, 0, 0, 0};
    record->maskRect = Rect{0, 0, 0, 0};
    record->autoMask = 0;
}

int16_t CPluginApp::DoAbout(FilterRecord* record, intptr_t*)
{
    // The host hands an AboutRecord here, not a filter record.
    const auto* about = reinterpret_cast<const AboutRecord*>(record);
    const PlatformData* platform = about ? about->platformData : nullptr;
    ShowAboutBox(platform ? platform->hwnd : nullptr);
    return kResultNoError;
}

void CPluginApp::ShowAboutBox(void*) {}

int16_t CPluginApp::DoParameters(FilterRecord* record, intptr_t*)
{
    SetWholeImageRequest(record);
    return kResultNoError;
}

int16_t CPluginApp::DoPrepare(FilterRecord*, intptr_t*)
{
    return kResultNoError;
}

int16_t CPluginApp::DoStart(FilterRecord* record, intptr_t*)
{
    SetWholeImageRequest(record);
    return kResultNoError;
}

int16_t CPluginApp::DoContinue(FilterRecord* record, intptr_t*)
{
    if (!CheckImageMode(record, record->platformData))
        return kResultUserCanceled;
    // Buffers that do not hold the rectangles are refused before any read.
    if (!CHostImageAdapter::IsInputUsable(*record) || !CHostImageAdapter::IsOutputUsable(*record))
        return kResultUserCanceled;
    m_adapter.SetFilterRecord(record);
    // A refused layout leaves no work, which HasWork catches.
    if (!m_adapter.ImportHostData() && m_adapter.GetLastStatus() == keErrOutOfMemory)
        return kResultMemoryFull;
    // An import that failed for a reason other than memory also gets here. HasWork must come
    // first, as the short circuit keeps DoFilter from running on an empty image.
    if (!HasWork() || !DoFilter())
        return kResultUserCanceled;
    if (!m_adapter.ExportHostData())
        return m_adapter.GetLastStatus() == keErrOutOfMemory ? kResultMemoryFull : kResultUserCanceled;
    // The failure returns above skip this, so the rectangles are emptied only once the export has
    // succeeded.
    ClearImageRequest(record);
    return kResultNoError;
}

int16_t CPluginApp::DoFinish(FilterRecord*, intptr_t*)
{
    return kResultNoError;
}

bool CPluginApp::CheckImageMode(FilterRecord* record, PlatformData*)
{
    const int mode = record->imageMode;
    return mode == kModeGrayScale || mode == kModeRGB;
}

bool CPluginApp::HasWork()
{
    const CRasterImage* working = m_adapter.GetSourceImage();
    const CRasterImage* mask = m_adapter.GetMaskImage();
    if (!working->HasPixels())
        return false;
    if (m_adapter.HasMask() && !mask->HasPixels())
        return false;
    return !m_adapter.GetProcessingRect().IsEmpty();
}

bool CPluginApp::DoFilter()
{
    // The base filter changes nothing, so Continue exports the working image as it was imported.
    return true;
}

void DispatchSelector(CPluginApp& app, int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (selector < kSelectorAbout || selector > kSelectorFinish || !result)
        return;
    auto* filterRecord = static_cast<FilterRecord*>(record);
    // About may come with a null record: HostWindowOf and DoAbout both turn it into a null window.
    if (selector != kSelectorAbout && !filterRecord)
    {
        *result = kResultUserCanceled;
        return;
    }
    // Dialogs a handler opens without a parent are owned by the host's window.
    COsHostWindowScope hostWindow(HostWindowOf(selector, record));
    // Stays local until the handler returns; if the handler throws, PluginEntry sets the result
    // word instead.
    int16_t answer = kResultNoError;
    switch (selector)
    {
    case kSelectorAbout: answer = app.DoAbout(filterRecord, data); break;
    case kSelectorParameters: answer = app.DoParameters(filterRecord, data); break;
    case kSelectorPrepare: answer = app.DoPrepare(filterRecord, data); break;
    case kSelectorStart: answer = app.DoStart(filterRecord, data); break;
    case kSelectorContinue: answer = app.DoContinue(filterRecord, data); break;
    // Only kSelectorFinish is left here, since the range check above turned the other values away.
    default: answer = app.DoFinish(filterRecord, data); break;
    }
    *result = answer;
}

void PluginEntry(CPluginApp& app, int16_t selector, void* record, intptr_t* data, int16_t* result) noexcept
{
    try
    {
        DispatchSelector(app, selector, record, data, result);
    }
    catch (...)
    {
        // Nothing may unwind into the host's frames.
        if (result)
            *result = kResultUserCanceled;
    }
}
