// The host image exchange over a fuzzed Continue record: import, then
// export of the working image, within the record's buffers.
#include "fuzz/FuzzRecord.h"

#include "core/JResult.h"
#include "host/HostImageAdapter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLibraryOnce();
    FuzzedDataProvider in(data, size);
    CFuzzRecord fuzzed(in);
    const std::vector<uint8_t> input = fuzzed.input;
    CHostImageAdapter adapter;
    adapter.SetFilterRecord(&fuzzed.record);
    try
    {
        if (adapter.ImportHostData())
            adapter.ExportHostData();
        else if (adapter.GetSourceImage()->HasPixels())
            std::abort();  // a refused import leaves no working image
    }
    catch (const CJException&)
    {
        return 0;
    }
    if (fuzzed.input != input)
        std::abort();  // the host's input is never written
    return 0;
}
