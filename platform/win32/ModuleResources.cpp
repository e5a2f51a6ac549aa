#include "platform/ModuleResources.h"

#include <windows.h>

// The framework's current resource handle; null means the executable.
static void* g_resourceHandle = nullptr;

void* OsGetResourceHandle() noexcept
{
    return g_resourceHandle;
}

void OsSetResourceHandle(void* module) noexcept
{
    g_resourceHandle = module;
}

int OsLoadString(void* module, unsigned id, char* buffer, int size) noexcept
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    HINSTANCE instance = module ? static_cast<HINSTANCE>(module) : GetModuleHandleA(nullptr);
    const int length = LoadStringA(instance, id, buffer, size);
    return length > 0 ? length : 0;
}

void OsUpperCase(char* text) noexcept
{
    if (text)
        CharUpperA(text);
}
