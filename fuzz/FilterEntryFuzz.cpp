// The whole filter through its entry, natively: Prepare with a fuzzed
// scripting descriptor, Continue over a fuzzed record, Finish.
#include "fuzz/FuzzDescriptor.h"
#include "fuzz/FuzzRecord.h"

#include "filter/ScriptParams.h"
#include "filter/SharpenApp.h"

namespace
{

// Builds the application on first use and keeps it for all later inputs, so state inside it
// carries over from one input to the next. A failed InitInstance ends the run.
CSharpenApp& App()
{
    static CSharpenApp* app = [] {
        auto* made = new CSharpenApp;
        if (!made->InitInstance())
            std::abort();
        return made;
    }();
    return *app;
}

// The order of the draws decides which fuzzer bytes reach which field; reordering them changes
// what a saved input means.
CFuzzItem ConsumeItem(FuzzedDataProvider& in)
{
    // clang-format off
    static const PICode kKeys[] = {kScriptKeyRadius,      kScriptKeyEdgeSharpness, kScriptKeyLineContrast,
                                   kScriptKeyPreventNoise, kScriptKeyNoiseFactor,  kScriptKeyNoiseLevel,
                                   // clang-format on
                                   kScriptKeyRemoveJpeg};
    static const PICode kTypes[] = {kTypeInteger, kTypeFloat, kTypeBoolean};
    CFuzzItem item{};
    item.key = PICode(PickOrAny(in, kKeys));
    item.type = PICode(PickOrAny(in, kTypes));
    // One draw in four allows any 32-bit value; the others stay in -5 to 600.
    item.integer = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>()
                                                             : in.ConsumeIntegralInRange<int32_t>(-5, 600);
    item.number = in.ConsumeBool() ? in.ConsumeFloatingPoint<double>() : in.ConsumeFloatingPointInRange(-5.0, 60.0);
    item.boolean = in.ConsumeBool();
    item.getResult = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? kResultParamError : 0;
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSharpenApp& app = App();
    FuzzedDataProvider in(data, size);
    // The descriptor procs reach this object through a static pointer, so it must live until the
    // last PluginEntry call.
    CFuzzDescriptorHost host;
    const int items = in.ConsumeIntegralInRange<int>(0, 9);
    for (int i = 0; i < items; ++i)
        host.items.push_back(ConsumeItem(in));
    host.overwriteKeys = in.ConsumeBool();
    host.closeResult = in.ConsumeBool() ? 0 : kResultParamMissed;
    host.parameters.playInfo = int16_t(in.ConsumeIntegralInRange<int>(0, 2));
    const bool descriptor = in.ConsumeIntegralInRange<int>(0, 7) != 0;
    const bool handleProcs = in.ConsumeBool();

    CFuzzRecord fuzzed(in);
    FilterRecord& record = fuzzed.record;
    record.descriptorParameters = descriptor ? &host.parameters : nullptr;
    record.handleProcs = handleProcs ? &host.handles : nullptr;

    // The same word goes to every selector, so what Prepare stores there is still present at
    // Continue and Finish.
    intptr_t word = 0;
    int16_t result = 0;
    PluginEntry(app, kSelectorPrepare, &record, &word, &result);
    if (result == kResultNoError)
    {
        PluginEntry(app, kSelectorContinue, &record, &word, &result);
        // Success, cancel and lack of memory are the accepted outcomes once Prepare has taken the
        // record; any other code counts as a finding. Finish runs after all three.
        if (result != kResultNoError && result != kResultUserCanceled && result != kResultMemoryFull)
            std::abort();
        PluginEntry(app, kSelectorFinish, &record, &word, &result);
    }
    // Reached whether or not Prepare succeeded, so a handle left in the word is handed back on
    // both paths.
    HostDisposeHandle(record.handleProcs, reinterpret_cast<Handle>(word));
    return 0;
}
