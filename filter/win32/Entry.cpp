// The module's one export, named by the PiPL's entry property.
#include "filter/SharpenApp.h"

extern "C" __declspec(dllexport) void __cdecl ENTRYPOINT(int16_t selector, void* record, intptr_t* data,
                                                         int16_t* result)
{
    PluginEntry(SharpenAppObject, selector, record, data, result);
}
