#include "filter/SharpenApp.h"

#include "core/JResult.h"
#include "core/MaskedBlend.h"
#include "filter/FilterDialog.h"
#include "host/CommandJob.h"
#include "host/HostHandles.h"
#include "host/Parameters.h"

#include <memory>
#include <new>

namespace
{

// The globals handle's size; the block is never read beyond CHostGlobals.
constexpr int32_t kGlobalsSize = 8;

void KeepGlobals(CHostGlobals*) {}

CGenericParameter* FindParameter(CSharpenCommand& command, int32_t id)
{
    return command.GetParameters().FindByName(kSharpenParameterNames[id]);
}

// Without a globals block the descriptor cannot be exchanged: going on would
// run with other values than the host scripted.
int16_t NoGlobalsResult(const intptr_t* data)
{
    return data != nullptr ? kResultMemoryFull : kResultNoError;
}

// What the host is told about a failed run: out of memory, or a plain failure.
int16_t FailureResult(int32_t status)
{
    return status == keErrOutOfMemory ? kResultMemoryFull : kResultUserCanceled;
}

// The call's answer; a library exception or an allocation failure it
// throws becomes a status in `thrown` (left 0 when nothing is thrown).
template <typename Call>
int32_t Guarded(Call call, int32_t& thrown)
{
    try
    {
        return call();
    }
    catch (const CJException& caught)
    {
        thrown = caught.GetCode() != keErrNone ? caught.GetCode() : -1;
    }
    catch (const std::bad_alloc&)
    {
        thrown = keErrOutOfMemory;
    }
    catch (...)
    {
        thrown = -1;
    }
    return thrown;
}

// The parameter values and save flag as they were before the dialog, put
// back when it does not end with OK: the dialog edits the command's set
// live, and a value nobody accepted must reach neither a later silent run
// nor the save at unload.
class CKeptParameters
{
public:
    explicit CKeptParameters(CSharpenCommand& command) : m_command(command), m_saveFlag(command.GetSaveFlag())
    {
        for (int32_t id = 0; id < keSharpenParameterCount; ++id)
            if (const CGenericParameter* parameter = command.GetParameters().FindById(id))
                m_values[id] = parameter->Clone();
    }
    void Restore()
    {
        for (int32_t id = 0; id < keSharpenParameterCount; ++id)
            if (m_values[id])
                m_command.GetParameters().Assign(id, *m_values[id]);
        m_command.SetSaveFlag(m_saveFlag);
    }

private:
    CSharpenCommand& m_command;
    int32_t m_saveFlag;
    std::unique_ptr<CGenericParameter> m_values[keSharpenParameterCount];
};

}  // namespace

CSharpenApp::CSharpenApp() = default;

CSharpenApp::~CSharpenApp()
{
    m_command.reset();
}

std::unique_ptr<CSharpenCommand> CSharpenApp::CreateCommand()
{
    return std::make_unique<CSharpenCommand>();
}

bool CSharpenApp::InitInstance()
{
    if (!CPluginApp::InitInstance())
        return false;
    try
    {
        m_command = CreateCommand();
    }
    catch (...)
    {
        m_command.reset();
    }
    return m_command != nullptr;
}

bool CSharpenApp::CheckImageMode(FilterRecord* record, PlatformData*)
{
    if (record != nullptr && IsSharpenImageMode(record->imageMode))
        return true;
    ShowUnsupportedFormat();
    return false;
}

int16_t CSharpenApp::DoPrepare(FilterRecord* record, intptr_t* data)
{
    // What the descriptor reports lands here, not in the host's word.
    int16_t ignored = kResultNoError;
    CHostGlobals* globals = LockHostGlobals(&ignored, record, record->handleProcs, kGlobalsSize, data, KeepGlobals);
    if (globals == nullptr)
        return NoGlobalsResult(data);
    CScriptParams& params = CScriptParams::Instance();
    m_showDialog = ReadScriptParams(globals, params);
    if (params.radius > 0 && m_command)
    {
        CSharpenCommand& command = *m_command;
        const int32_t integers[keSharpenParameterCount] = {
            params.radius, params.edgeSharpness, params.lineContrast, 0, params.noiseFactor, 0, 0,
        };
        for (int32_t id = 0; id < keSharpenParameterCount; ++id)
        {
            CGenericParameter* parameter = FindParameter(command, id);
            if (parameter == nullptr)
                continue;
            if (id == keSharpenNoiseLevel)
                parameter->SetFloat(params.noiseLevel);
            else if (id == keSharpenPreventNoise)
                parameter->SetBool(params.preventNoiseAmplification);
            else if (id == keSharpenRemoveJpeg)
                parameter->SetBool(params.removeJpeg);
            else
                parameter->SetInt(integers[id]);
        }
        command.GetParameters().SaveToRegistry();
    }
    return kResultNoError;
}

int16_t CSharpenApp::DoFinish(FilterRecord* record, intptr_t* data)
{
    int16_t ignored = kResultNoError;
    CHostGlobals* globals = LockHostGlobals(&ignored, record, record->handleProcs, kGlobalsSize, data, KeepGlobals);
    if (globals == nullptr)
        return NoGlobalsResult(data);
    CScriptParams& params = CScriptParams::Instance();
    if (m_command)
    {
        CSharpenCommand& command = *m_command;
        command.GetParameters().LoadFromRegistry();
        auto integer = [&](int32_t id, int32_t& field) {
            if (const CGenericParameter* parameter = FindParameter(command, id))
                parameter->GetInt(field);
        };
        auto boolean = [&](int32_t id, bool& field) {
            if (const CGenericParameter* parameter = FindParameter(command, id))
                parameter->GetBool(field);
        };
        integer(keSharpenRadius, params.radius);
        integer(keSharpenEdgeSharpness, params.edgeSharpness);
        integer(keSharpenLineContrast, params.lineContrast);
        if (const CGenericParameter* parameter = FindParameter(command, keSharpenNoiseLevel))
            parameter->GetFloat(params.noiseLevel);
        integer(keSharpenNoiseFactor, params.noiseFactor);
        boolean(keSharpenPreventNoise, params.preventNoiseAmplification);
        boolean(keSharpenRemoveJpeg, params.removeJpeg);
    }
    WriteScriptParams(globals, params);
    return kResultNoError;
}

int16_t CSharpenApp::DoContinue(FilterRecord* record, intptr_t* data)
{
    m_failure = kResultNoError;
    const int16_t answer = CPluginApp::DoContinue(record, data);
    return answer != kResultNoError && m_failure != kResultNoError ? m_failure : answer;
}

bool CSharpenApp::Fail(int32_t status)
{
    m_failure = FailureResult(status);
    return false;
}

bool CSharpenApp::DoFilter()
{
    if (!m_command)
        return false;
    return m_showDialog ? RunDialog() : RunSilently();
}

bool CSharpenApp::RunDialog()
{
    const FilterDialogFn dialog = GetFilterDialog();
    if (dialog == nullptr)
        return Fail(-1);
    CFilterDialogRequest request;
    request.command = m_command.get();
    request.adapter = &GetImageAdapter();
    request.width = 800;
    request.height = 600;
    request.presetsShown = true;
    request.zoomFloor = true;

    // Keeping the values may run out of memory too: it is guarded with the dialog.
    std::unique_ptr<CKeptParameters> kept;
    int32_t thrown = 0;
    const int32_t end = Guarded(
        [&] {
            kept = std::make_unique<CKeptParameters>(*m_command);
            return int32_t(dialog(request));
        },
        thrown);
    if (thrown == 0 && end == kFilterDialogOK)
    {
        // The dialog has left its whole-image result in the working image,
        // already blended through the selection by the command's run.
        m_command->GetParameters().SaveToRegistry();
        return true;
    }
    if (kept)
        kept->Restore();
    return Fail(thrown != 0 ? thrown : -1);
}

bool CSharpenApp::RunSilently()
{
    CHostImageAdapter& adapter = GetImageAdapter();
    CRasterImage* working = adapter.GetSourceImage();
    CRasterImage* mask = adapter.GetMaskImage();

    CRasterImage result;
    const int copied = result.CopyFrom(*working).GetCode();
    if (copied != keErrNone)
        return Fail(copied);
    CCommandJob job;
    job.source = working;
    job.mask = mask;
    job.result = &result;
    int32_t thrown = 0;
    const int32_t status = Guarded([&] { return m_command->Process(job); }, thrown);
    m_command->GetParameters().SaveToRegistry();
    // A failed run is an error for the host, whose image stays as it was.
    if (status != keErrNone)
        return Fail(status);

    if (result.HasPixels() && mask->HasPixels() && working->HasPixels())
    {
        CRasterImage blended;
        int code = BlendThroughMask(working, &result, &blended, mask).GetCode();
        if (code == keErrNone)
            code = CopyImagePixels(result, blended).GetCode();
        if (code != keErrNone)
            return Fail(code);
    }
    working->MoveFrom(result);
    return true;
}

#if !defined(_WIN32)
// Builds without a window system have no message boxes or About box.
void CSharpenApp::ShowUnsupportedFormat() {}

void CSharpenApp::ShowAboutBox(void*) {}
#endif
