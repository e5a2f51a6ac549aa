#include "host/PresetName.h"

#include "platform/OsFiles.h"

#include <cstring>

namespace
{

// Names the system opens as devices, whatever extension follows them; the
// last three end in the superscript digits 1, 2 and 3 (UTF-8).
constexpr const char* kDeviceNames[] = {
    // clang-format off
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$",
    "COM0", "COM1", "COM2", "COM3", "COM4",   "COM5",   "COM6", "COM7", "COM8", "COM9",
    "LPT0", "LPT1", "LPT2", "LPT3", "LPT4",   "LPT5",   "LPT6", "LPT7", "LPT8", "LPT9",
    // clang-format on
    "COM\xC2\xB9",
    "COM\xC2\xB2",
    "COM\xC2\xB3",
    "LPT\xC2\xB9",
    "LPT\xC2\xB2",
    "LPT\xC2\xB3",
};

constexpr const char kForbiddenCharacters[] = "\\/:*?\"<>|";

bool IsTrimmedBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

bool IsDeviceName(const std::string& base)
{
    // The device is named by what comes before the first dot, blanks after it ignored.
    std::string stem = base.substr(0, base.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (const char* device : kDeviceNames)
    {
        if (EqualsIgnoringAsciiCase(stem, device))
            return true;
    }
    return false;
}

// UTF-16 units of a UTF-8 text: one per character, two past U+FFFF.
size_t Utf16Length(const std::string& text)
{
    size_t units = 0;
    for (unsigned char c : text)
    {
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units;
    }
    return units;
}

}  // namespace

std::string MakePresetFileName(const std::string& entered)
{
    size_t first = 0;
    size_t end = entered.size();
    while (first < end && IsTrimmedBlank(entered[first]))
        ++first;
    while (end > first && IsTrimmedBlank(entered[end - 1]))
        --end;
    std::string name = entered.substr(first, end - first);
    if (name.size() < kPresetExtensionLength ||
        name.compare(name.size() - kPresetExtensionLength, kPresetExtensionLength, kPresetExtension) != 0)
        name += kPresetExtension;
    return name;
}

const char* RefusePresetFileName(const std::string& folder, const std::string& fileName)
{
    std::string base = fileName;
    if (HasPresetExtension(base))
        base.resize(base.size() - kPresetExtensionLength);
    if (base.empty())
        return "Enter a name for the preset.";
    for (unsigned char c : fileName)
    {
        if (c < 0x20 || c == 0x7F || std::strchr(kForbiddenCharacters, c) != nullptr)
            return "A preset name cannot contain control characters or any of \\ / : * ? \" < > |";
    }
    if (base.back() == '.' || base.back() == ' ')
        return "A preset name cannot end in a dot or a blank.";
    if (IsDeviceName(base))
        return "This name is reserved by the system. Please choose another.";
    if (Utf16Length(folder) + Utf16Length(fileName) > size_t(kOsMaxPathLength))
        return "The preset name is too long.";
    return nullptr;
}

bool HasPresetExtension(const std::string& name)
{
    if (name.size() < kPresetExtensionLength)
        return false;
    return EqualsIgnoringAsciiCase(name.substr(name.size() - kPresetExtensionLength), kPresetExtension);
}
