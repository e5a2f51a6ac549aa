// Text helpers for UTF-8 strings: printf-style formatting, trimming and a
// case-insensitive comparison. Bytes outside ASCII are kept as they are.
#pragma once

#include <cstdarg>
#include <string>

// printf-style; an invalid format gives "".
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// Spaces, tabs, carriage returns and line feeds at the ends.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

// <0, 0 or >0 like strcmp, with ASCII letters compared without case.
int CompareNoCase(const std::string& a, const std::string& b) noexcept;
