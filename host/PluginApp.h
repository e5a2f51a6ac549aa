// The application object under a filter module and the dispatch of the
// host's selectors to its handlers.
//
// Protocol: the module defines one object of a class derived from
// CPluginApp. Its exported entry calls PluginEntry, which hands each call to
// DispatchSelector: selectors 0 to 5 (About, Parameters, Prepare, Start,
// Continue, Finish) run one virtual handler each and store its answer in the
// host's result word; any other selector runs nothing and leaves the word.
// The host sees 0, -108 (memory ran out) or -128 (any other failure).
//
// Continue: the image mode is checked, the adapter imports the host's
// buffers, DoFilter runs on its working image, the adapter exports the
// result, and the three rectangles are emptied to end the host's loop. An
// import or export that runs out of memory answers -108.
#pragma once

#include <cstdint>

#include "host/HostImageAdapter.h"
#include "host/PluginInterface.h"
#include "platform/WinApp.h"

class CPluginApp : public CWinApp
{
public:
    CPluginApp();
    ~CPluginApp() override;

    // Starts the imaging library (a failed start fails the module's load),
    // then the framework's start.
    bool InitInstance() override;
    // Stops the imaging library, then the framework's stop.
    int ExitInstance() override;

    // The selector handlers: (record, the host's data word) -> host result.
    // At selector 0 the record is the host's AboutRecord.
    virtual int16_t DoAbout(FilterRecord* record, intptr_t* data);
    virtual int16_t DoParameters(FilterRecord* record, intptr_t* data);
    virtual int16_t DoPrepare(FilterRecord* record, intptr_t* data);
    virtual int16_t DoStart(FilterRecord* record, intptr_t* data);
    virtual int16_t DoContinue(FilterRecord* record, intptr_t* data);
    virtual int16_t DoFinish(FilterRecord* record, intptr_t* data);
    // True for Grayscale and RGB; platformData is not used.
    virtual bool CheckImageMode(FilterRecord* record, PlatformData* platformData);
    // The adapter has a working image, its mask when one is in force, and a
    // non-empty processing rectangle.
    virtual bool HasWork();
    // Filters the adapter's working image; false ends Continue with -128.
    virtual bool DoFilter();
    // Shows the About box over the host's window (may be null).
    virtual void ShowAboutBox(void* ownerWindow);

    CHostImageAdapter& GetImageAdapter() { return m_adapter; }

protected:
    // The imaging library's start; 0 on success.
    virtual int StartImagingLibrary();

private:
    CHostImageAdapter m_adapter;
};

// Whole-image rectangles and all planes for the next buffers; autoMask off.
void SetWholeImageRequest(FilterRecord* record);
// Empties inRect, outRect and maskRect (all four fields); autoMask off.
void ClearImageRequest(FilterRecord* record);

// Runs the handler of a selector (see above). A null record is answered
// with -128 for selectors 1 to 5; without a result word nothing runs. While
// the handler runs, the host's window from the record's platform data is
// the owner of dialogs opened without a parent (OsGetHostWindow).
void DispatchSelector(CPluginApp& app, int16_t selector, void* record, intptr_t* data, int16_t* result);

// DispatchSelector for the exported entry: no exception leaves it; one
// thrown by a handler is answered with -128.
void PluginEntry(CPluginApp& app, int16_t selector, void* record, intptr_t* data, int16_t* result) noexcept;
