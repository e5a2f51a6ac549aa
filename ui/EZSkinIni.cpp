#include "ui/EZSkinIni.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/OsFiles.h"

CLX_IMPLEMENT_DYNAMIC(IEZSkinIni, CObject)
CLX_IMPLEMENT_DYNCREATE(CEZSkinIni, IEZSkinIni)

namespace
{
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string TrimLeft(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    return text.substr(first);
}

std::string TrimRight(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    return text.substr(0, end);
}

// The leading integer of a text as atol reads it, held to 32 bits.
long ParseLong(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : value);
}

std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}
}  // namespace

bool SkinTextEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string SkinTrim(const std::string& text)
{
    return TrimRight(TrimLeft(text));
}

bool IEZSkinIni::GetPoint(const char*, const char*, CSkinPoint&) const
{
    return false;
}

bool IEZSkinIni::GetString(const char*, const char*, std::string&) const
{
    return false;
}

bool IEZSkinIni::GetInt(const char*, const char*, long&) const
{
    return false;
}

bool IEZSkinIni::GetColor(const char*, const char*, uint32_t&) const
{
    return false;
}

bool IEZSkinIni::Load(const std::string&)
{
    return false;
}

bool CEZSkinIni::Load(const std::string& folder)
{
    m_lines.clear();
    std::ifstream file(folder + kOsPathSeparator + "skin.ini");
    if (!file.is_open())
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        std::string kept = TrimLeft(line);
        const size_t comment = kept.find(';');
        if (comment != std::string::npos)
            kept.erase(comment);
        m_lines.push_back(TrimRight(kept));
    }
    return true;
}

bool CEZSkinIni::GetString(const char* section, const char* key, std::string& value) const
{
    if (section == nullptr || key == nullptr)
        return false;
    const std::string header = std::string("[") + section + "]";
    size_t at = 0;
    while (at < m_lines.size() && !SkinTextEquals(m_lines[at], header))
        ++at;
    for (; at < m_lines.size(); ++at)
    {
        const std::string& line = m_lines[at];
        const size_t equals = line.find('=');
        if (equals != std::string::npos && SkinTextEquals(SkinTrim(line.substr(0, equals)), key))
        {
            value = SkinTrim(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

bool CEZSkinIni::GetInt(const char* section, const char* key, long& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    value = ParseLong(text);
    return true;
}

bool CEZSkinIni::GetColor(const char* section, const char* key, uint32_t& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    const std::vector<std::string> parts = SplitCommas(text);
    if (parts.size() < 3)
        return false;
    const uint32_t r = static_cast<uint32_t>(ParseLong(parts[0])) & 0xFFu;
    const uint32_t g = static_cast<uint32_t>(ParseLong(parts[1])) & 0xFFu;
    const uint32_t b = static_cast<uint32_t>(ParseLong(parts[2])) & 0xFFu;
    value = r | g << 8 | b << 16;
    return true;
}

bool CEZSkinIni::GetPoint(const char* section, const char* key, CSkinPoint& value) const
{
    std::string text;
    if (!GetString(section, key, text))
        return false;
    const std::vector<std::string> parts = SplitCommas(text);
    if (parts.size() < 2)
        return false;
    value.x = static_cast<int32_t>(ParseLong(parts[0]));
    value.y = static_cast<int32_t>(ParseLong(parts[1]));
    return true;
}
