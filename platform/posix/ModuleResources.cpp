#include "platform/ModuleResources.h"

// No resource modules exist outside Windows: every string load fails, so
// callers fall back to their built-in texts.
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
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

void OsUpperCase(char* text) noexcept
{
    for (; text && *text; ++text)
    {
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
    }
}
