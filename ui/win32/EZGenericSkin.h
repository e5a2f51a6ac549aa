// The generic skin component: a bitmap with its drawing mode, a background
// colour, a text font and a text colour, from the built-in defaults that a
// subclass supplies or from its section of the skin file.
//
// Skin-file keys of the section: Bmp (a file in the skin folder), Draw
// (Stretch, Normal or tiled), BackColor and TextColor (r, g, b), TextFont
// (face, style letters B I U, size in pixels).
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/GdiObject.h"
#include "ui/EZSkinComponent.h"
#include "ui/win32/EZDib.h"

class CEZGenericSkin : public IEZSkinComponent
{
    CLX_DECLARE_DYNCREATE(CEZGenericSkin)

public:
    CEZGenericSkin() = default;
    ~CEZGenericSkin() override = default;

    // Every value from the section; a missing one makes the result false
    // and, when flag is non-zero, falls back to its default. A font entry of
    // fewer than three parts takes the flag's value as its size.
    bool LoadFromIni(IEZSkinIni* reader, int flag) override;
    // All four defaults; complete and initialised.
    bool Reset() override;
    void Free() override;
    bool IsInitialised() const override { return m_initialised; }

    virtual bool IsComplete() const { return m_complete; }
    // Weight 600 for "B" or "b" in style (else 400), italic for "I" or "i",
    // underline for "U" or "u"; size is the character height in pixels.
    virtual bool CreateSkinFont(const std::string& face, const std::string& style, int size);
    // The component's section of the skin file (none here).
    virtual std::string GetSectionName() const;
    virtual void SetDefaultBitmap();
    virtual void SetDefaultFont();
    virtual void SetDefaultBackColor();
    virtual void SetDefaultTextColor();
    // "Stretch" 2, "Normal" 0 (any case), anything else 1 (tiled).
    virtual int ParseDrawMode(const std::string& text) const;

    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBackColor() const { return m_backColor; }
    CEZDib& GetBitmap() { return m_bitmap; }
    CFont& GetFont() { return m_font; }

protected:
    bool m_complete = false;
    bool m_initialised = false;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    CEZDib m_bitmap;
    CFont m_font;
};
