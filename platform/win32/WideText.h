// UTF-8 <-> UTF-16 for the system's W calls, and string resources as UTF-8.
#pragma once

#include <windows.h>

#include <string>

// Text that is not valid UTF-8 is read in the ANSI code page instead, so
// that no character is lost silently.
std::wstring Utf8ToWide(const char* text);
std::wstring Utf8ToWide(const std::string& text);

// length < 0: up to the terminator. Unpaired surrogates become U+FFFD.
std::string WideToUtf8(const wchar_t* text, int length = -1);
std::string WideToUtf8(const std::wstring& text);

// String `id` of the module's string table (null: the framework's resource
// handle); "" when it is missing.
std::string LoadResourceString(UINT id, HINSTANCE module = nullptr);
