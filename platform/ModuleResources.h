// Resource modules: the framework's current resource handle and string tables.
// Module handles are opaque (an HMODULE on Windows); null means the process's
// executable.
#pragma once

// The handle that resource loads use by default; null until set.
void* OsGetResourceHandle() noexcept;
void OsSetResourceHandle(void* module) noexcept;

// Loads string `id` of a module's string table into buffer (size chars with
// the terminator). Returns the length, 0 when the string is missing. Builds
// without resources always return 0.
int OsLoadString(void* module, unsigned id, char* buffer, int size) noexcept;

// Upper-cases a string in place, respecting multi-byte characters of the
// system code page (ASCII only where there is none).
void OsUpperCase(char* text) noexcept;
