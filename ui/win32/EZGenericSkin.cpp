/*
 * Fills a skin component with a bitmap, two colours and a font, either from its section of the
 * skin file or from default hooks that are empty here and get their effect from a subclass. Reset
 * runs the four hooks. LoadFromIni first calls Free, reads its keys, uses the hooks to fill gaps,
 * and then builds the font and the bitmap. Free releases the bitmap and the font but leaves the
 * colours as they are.
 */
#include "ui/win32/EZGenericSkin.h"

#include <cstdlib>
#include <vector>

#include "platform/OsFiles.h"
#include "ui/EZSkinIni.h"
#include "ui/EZSkinRegistry.h"

CLX_IMPLEMENT_DYNCREATE(CEZGenericSkin, IEZSkinComponent)

// The Windows skin classes, by name for the registry.
static CRuntimeClassRegistration g_windowsSkinClasses{RUNTIME_CLASS(CEZGenericSkin), RUNTIME_CLASS(CEZDib)};

namespace
{
// lower must be a lowercase letter, since the capital is found by arithmetic: 'b' is 98, and 98 -
// 97 + 65 gives 66, 'B'.
bool Contains(const std::string& text, char lower)
{
    return text.find(lower) != std::string::npos ||
           text.find(static_cast<char>(lower - 'a' + 'A')) != std::string::npos;
}

// A file name inside the skin folder, nothing else.
bool IsPlainFileName(const std::string& name)
{
    // The colon test keeps out drive prefixes such as C:, and the test for two dots also turns
    // away a name like a..b.bmp.
    return !name.empty() && name.find('\\') == std::string::npos && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}
}  // namespace

bool CEZGenericSkin::Reset()
{
    SetDefaultBitmap();
    SetDefaultBackColor();
    SetDefaultTextColor();
    SetDefaultFont();
    m_complete = true;
    m_initialised = true;
    return true;
}

void CEZGenericSkin::Free()
{
    m_bitmap.Free();
    m_font.DeleteObject();
    m_complete = false;
    m_initialised = false;
}

bool CEZGenericSkin::LoadFromIni(IEZSkinIni* reader, int flag)
{
    // The colours survive Free, so with flag 0 a missing colour key leaves the earlier colour in
    // place.
    Free();
    const std::string section = GetSectionName();
    const char* s = section.c_str();
    bool result = true;
    std::string bmp, draw, font;
    const bool hasBmp = reader != nullptr && reader->GetString(s, "Bmp", bmp);
    const bool hasDraw = reader != nullptr && reader->GetString(s, "Draw", draw);
    uint32_t back = 0, text = 0;
    const bool hasBack = reader != nullptr && reader->GetColor(s, "BackColor", back);
    if (hasBack)
        m_backColor = back;
    const bool hasFont = reader != nullptr && reader->GetString(s, "TextFont", font);
    const bool hasText = reader != nullptr && reader->GetColor(s, "TextColor", text);
    if (hasText)
        m_textColor = text;
    // Either key missing makes the result false, yet a Bmp without a Draw is still loaded further
    // down.
    if (!hasBmp || !hasDraw)
    {
        result = false;
        if (flag != 0)
            SetDefaultBitmap();
    }
    if (!hasFont)
    {
        result = false;
        if (flag != 0)
            SetDefaultFont();
    }
    if (!hasBack)
    {
        result = false;
        if (flag != 0)
            SetDefaultBackColor();
    }
    if (!hasText)
    {
        result = false;
        if (flag != 0)
            SetDefaultTextColor();
    }

    if (hasFont)
    {
        // face, style, size; with fewer parts the size is the flag's value.
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t comma; (comma = font.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(font.substr(start, comma - start));
        // The piece after the last comma is added outside the loop, so parts[0] exists even for a
        // text without commas. "Arial, B, 12" gives face Arial, style B and size 12, as strtol
        // skips the leading space.
        parts.push_back(font.substr(start));
        const std::string face = SkinTrim(parts[0]);
        const std::string style = parts.size() > 1 ? SkinTrim(parts[1]) : std::string();
        const int size = parts.size() > 2 ? static_cast<int>(std::strtol(parts[2].c_str(), nullptr, 10)) : flag;
        if (!CreateSkinFont(face, style, size))
        {
            result = false;
            if (flag != 0)
                SetDefaultFont();
        }
    }

    if (hasBmp)
    {
        // With an empty folder the path would begin at the separator and point outside the skin,
        // so nothing is loaded then.
        const std::string folder = GetSkinRegistry().GetSkinFolder();
        // A name that leaves the skin folder is not loaded.
        const bool loaded =
            !folder.empty() && IsPlainFileName(bmp) && m_bitmap.LoadFile((folder + kOsPathSeparator + bmp).c_str());
        if (loaded)
        {
            m_bitmap.SetDrawMode(ParseDrawMode(draw));
        }
        else
        {
            // A bitmap that was named but could not be loaded gets the default whatever flag says.
            SetDefaultBitmap();
            result = false;
        }
    }
    m_initialised = true;
    return result;
}

bool CEZGenericSkin::CreateSkinFont(const std::string& face, const std::string& style, int size)
{
    // The old font goes first, so a failed creation does not leave it in use; LoadFromIni then
    // calls SetDefaultFont when flag is non-zero.
    m_font.DeleteObject();
    const int weight = Contains(style, 'b') ? 600 : 400;
    return m_font.CreateFont(size, 0, 0, 0, weight, Contains(style, 'i') ? 1 : 0, Contains(style, 'u') ? 1 : 0, 0, 0,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 32, face.c_str()) &&
           m_font.GetSafeHandle() != nullptr;
}

std::string CEZGenericSkin::GetSectionName() const
{
    return std::string();
}

void CEZGenericSkin::SetDefaultBitmap() {}

void CEZGenericSkin::SetDefaultFont() {}

void CEZGenericSkin::SetDefaultBackColor() {}

void CEZGenericSkin::SetDefaultTextColor() {}

int CEZGenericSkin::ParseDrawMode(const std::string& text) const
{
    if (SkinTextEquals(text, "Stretch"))
        return keDrawStretched;
    if (SkinTextEquals(text, "Normal"))
        return keDrawNormal;
    return keDrawTiled;
}
