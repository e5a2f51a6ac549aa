// The filter's application object: the image-mode check, the scripting
// descriptor at Prepare and Finish, and the run itself.
//
// A run: Prepare reads the descriptor into the script record and, when it
// gives a Radius above 0, sets all seven parameters from it (clamped) and
// saves them; it also decides whether the dialog is asked for. Prepare and
// Finish answer -108 when no globals block can be had. Continue
// (the base's) imports the host's pixels and calls DoFilter; Finish reloads
// the parameters from the registry and writes them to the descriptor.
//
// The dialog comes from the user-interface layer through GetFilterDialog
// (filter/FilterDialog.h); a build that registered none answers -128 to a
// run that asks for it, rather than running on values nobody confirmed.
#pragma once

#include <cstdint>
#include <memory>

#include "filter/ScriptParams.h"
#include "filter/SharpenCommand.h"
#include "host/PluginApp.h"

// The message and title shown for a document mode the filter does not take.
constexpr const char kUnsupportedFormatText[] =
    "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or without transparency "
    "(8 or 16 bit\\chanel).";
constexpr const char kUnsupportedFormatTitle[] = "Image has a non-supported format !";

// Grayscale, RGB, 16-bit Grayscale and 48-bit RGB.
constexpr bool IsSharpenImageMode(int mode)
{
    return mode == kModeGrayScale || mode == kModeRGB || mode == kModeGray16 || mode == kModeRGB48;
}

class CSharpenApp : public CPluginApp
{
public:
    CSharpenApp();
    // Deletes the command (which saves the parameters when its save flag is set).
    ~CSharpenApp() override;

    // Starts the imaging library (a failed start fails the load), then
    // creates the filter command; false when it cannot be made.
    bool InitInstance() override;
    // True for the filter's modes; any other shows the unsupported-format
    // message (no owner, OK button) and answers false.
    bool CheckImageMode(FilterRecord* record, PlatformData* platformData) override;
    int16_t DoPrepare(FilterRecord* record, intptr_t* data) override;
    int16_t DoFinish(FilterRecord* record, intptr_t* data) override;
    // The base's Continue; a run that failed answers -108 when memory ran
    // out, else -128, and the host's image is not written.
    int16_t DoContinue(FilterRecord* record, intptr_t* data) override;
    // With the dialog asked for: the registered dialog runs modally; OK
    // saves the parameters and keeps the dialog's whole-image result in the
    // working image, any other end (or no dialog, or one that fails) leaves
    // the parameters as they were before it and answers false.
    // Without: Process on the host's thread over the working image, the
    // parameters saved, the result blended through the selection mask; the
    // working image becomes the result. False without a command, when the
    // working image cannot be copied, or when Process or the blend fails.
    bool DoFilter() override;
    // The About box, without an owner window.
    void ShowAboutBox(void* ownerWindow) override;

    CSharpenCommand* GetCommand() { return m_command.get(); }
    bool GetShowDialog() const { return m_showDialog; }
    void SetShowDialog(bool show) { m_showDialog = show; }

protected:
    // Makes the command; tests replace it.
    virtual std::unique_ptr<CSharpenCommand> CreateCommand();
    // The unsupported-format message box.
    virtual void ShowUnsupportedFormat();

private:
    bool RunDialog();
    bool RunSilently();
    // Notes the host's answer for a failed run; false.
    bool Fail(int32_t status);

    bool m_showDialog = true;
    int16_t m_failure = kResultNoError;
    std::unique_ptr<CSharpenCommand> m_command;
};

#if defined(_WIN32)
// The module's one application object (filter/win32).
extern CSharpenApp SharpenAppObject;
#endif
