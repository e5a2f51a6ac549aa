// A filter module on the application base, for driving it through a host:
// it inverts every channel of the working image (Grayscale, RGB, 16-bit
// Grayscale and 48-bit RGB, with or without alpha). The descriptor key
// 'invt' (boolean, default true) read at Prepare turns the inversion off;
// Finish writes the value used back.
#include "core/RowAccess.h"
#include "host/HostHandles.h"
#include "host/PluginApp.h"
#include "host/ScriptDescriptor.h"
#include "platform/win32/Framework.h"

#include <windows.h>

namespace
{

constexpr PICode kKeyInvert = MakeCode("invt");

class CTestInvertApp : public CPluginApp
{
public:
    bool CheckImageMode(FilterRecord* record, PlatformData*) override
    {
        const int mode = record->imageMode;
        return mode == kModeGrayScale || mode == kModeRGB || mode == kModeGray16 || mode == kModeRGB48;
    }

    int16_t DoPrepare(FilterRecord* record, intptr_t* data) override
    {
        int16_t ignored = 0;
        if (!LockHostGlobals(&ignored, record, record->handleProcs, 8, data, nullptr))
            return kResultNoError;
        m_invert = true;
        ReadInvertKey(record);
        return kResultNoError;
    }

    int16_t DoFinish(FilterRecord* record, intptr_t* data) override
    {
        int16_t ignored = 0;
        if (!LockHostGlobals(&ignored, record, record->handleProcs, 8, data, nullptr))
            return kResultNoError;
        WriteInvertKey(record);
        return kResultNoError;
    }

    // The result is a new image: the working image may be the host's own
    // input buffer.
    bool DoFilter() override
    {
        CRasterImage* working = GetImageAdapter().GetSourceImage();
        CRasterImage result;
        if (result.CopyFrom(*working).GetCode() != 0)
            return false;
        if (m_invert)
        {
            const int bytes = result.GetWidth() * (CPixelFormat(result.GetViewFormat()).BitsPerPixel() / 8);
            for (int y = 0; y < result.GetHeight(); ++y)
            {
                CRowLock lock(result, y);
                uint8_t* row = lock.GetPixels();
                for (int i = 0; i < bytes; ++i)
                    row[i] = uint8_t(255 - row[i]);
            }
        }
        working->MoveFrom(result);
        return true;
    }

private:
    void ReadInvertKey(FilterRecord* record)
    {
        PIDescriptorParameters* parameters = record->descriptorParameters;
        if (!DescriptorProcsAvailable(parameters))
            return;
        const ReadDescriptorProcs* read = parameters->readDescriptorProcs;
        PICode keys[] = {kKeyInvert, 0};  // writable: hosts may overwrite found keys
        PIReadDescriptor token = read->openReadDescriptorProc(parameters->descriptor, keys);
        if (!token)
            return;
        PICode key = 0;
        PICode type = 0;
        int32_t flags = 0;
        while (read->getKeyProc(token, &key, &type, &flags))
        {
            if (key != kKeyInvert || type != kTypeBoolean)
                continue;
            Boolean value = 1;
            read->getBooleanProc(token, &value);
            m_invert = value != 0;
        }
        CloseScriptReader(parameters, record->handleProcs, token);
    }

    void WriteInvertKey(FilterRecord* record)
    {
        PIDescriptorParameters* parameters = record->descriptorParameters;
        if (!DescriptorProcsAvailable(parameters))
            return;
        PIWriteDescriptor token = parameters->writeDescriptorProcs->openWriteDescriptorProc();
        if (!token)
            return;
        parameters->writeDescriptorProcs->putBooleanProc(token, kKeyInvert, m_invert ? 1 : 0);
        CloseScriptWriter(parameters, record->handleProcs, token);
    }

    bool m_invert = true;
};

CTestInvertApp g_app;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    return AfxDllMain(module, reason);
}

extern "C" __declspec(dllexport) void ENTRYPOINT(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    PluginEntry(g_app, selector, record, data, result);
}
