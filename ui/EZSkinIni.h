// Skin-file readers: the values a skin folder's "skin.ini" gives each
// component, by section and key.
//
// Lookup: the section header is the first line equal (case-insensitive) to
// "[section]"; from it to the end of the file (later headers do not stop the
// search) the first "name = value" line whose trimmed name equals the key
// (case-insensitive) gives the trimmed value. Lines are stored trimmed and
// cut at the first ';'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RuntimeClass.h"

struct CSkinPoint
{
    int32_t x;
    int32_t y;
};

// The reader interface; its own operations find nothing.
class IEZSkinIni : public CObject
{
    CLX_DECLARE_DYNAMIC(IEZSkinIni)

public:
    // x and y separated by a comma.
    virtual bool GetPoint(const char* section, const char* key, CSkinPoint& value) const;
    virtual bool GetString(const char* section, const char* key, std::string& value) const;
    // The value's leading integer.
    virtual bool GetInt(const char* section, const char* key, long& value) const;
    // Red, green and blue separated by commas, each kept to 8 bits, as the
    // colour word r | g << 8 | b << 16.
    virtual bool GetColor(const char* section, const char* key, uint32_t& value) const;
    // Reads the skin file of a folder.
    virtual bool Load(const std::string& folder);
};

class CEZSkinIni : public IEZSkinIni
{
    CLX_DECLARE_DYNCREATE(CEZSkinIni)

public:
    bool GetPoint(const char* section, const char* key, CSkinPoint& value) const override;
    bool GetString(const char* section, const char* key, std::string& value) const override;
    bool GetInt(const char* section, const char* key, long& value) const override;
    bool GetColor(const char* section, const char* key, uint32_t& value) const override;
    // folder + the separator + "skin.ini"; the lines read before are dropped
    // first. False when the file cannot be opened.
    bool Load(const std::string& folder) override;

    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// Case-insensitive comparison of ASCII texts (skin names, sections, keys).
bool SkinTextEquals(const std::string& a, const std::string& b);
// Whitespace trimmed from both ends.
std::string SkinTrim(const std::string& text);
