// A skin bitmap: a GDI bitmap with the device-independent header, colour
// table and pixels of its .bmp file, drawn normally, tiled or stretched.
//
// Protocol: LoadFile reads and checks the file, then makes the GDI bitmap;
// drawing needs both. Rectangles are in device units (destination) and
// bitmap pixels from the top-left (source); an empty destination means the
// clip box, an empty source the whole bitmap.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/GdiObject.h"
#include "ui/DibFile.h"

enum EEZDrawMode
{
    keDrawNormal = 0,
    keDrawTiled = 1,
    keDrawStretched = 2,
};

class CEZDib : public CBitmap
{
    CLX_DECLARE_DYNCREATE(CEZDib)

public:
    CEZDib() = default;
    ~CEZDib() override;

    // Writes the file read last; false when there is none or writing fails.
    virtual bool Save(std::FILE* file) const;
    virtual bool SaveFile(const char* path) const;
    // Replaces header and pixels with those of a .bmp file (checked first);
    // false, with nothing held, when the file is not a usable bitmap.
    virtual bool Read(std::FILE* file);
    // Read, then the GDI bitmap of the same file; false when either fails.
    virtual bool LoadFile(const char* path);
    // By the drawing mode; false when nothing is loaded or the mode is unknown.
    virtual bool Draw(HDC dc, const RECT* dest, const RECT* source);
    virtual bool DrawRects(HDC dc, const RECT& dest, const RECT& source);
    virtual bool DrawTile(HDC dc, const RECT& dest, const RECT& source);
    virtual bool DrawStretch(HDC dc, const RECT& dest, const RECT& source);
    virtual bool DrawNormal(HDC dc, const RECT& dest, const RECT& source);

    // Deletes the GDI bitmap, the header, the pixels and the palette.
    void Free();

    int GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(int mode) { m_drawMode = mode; }
    bool IsDib() const { return m_dib; }
    const CDibFileImage& GetImage() const { return m_image; }
    const CPalette* GetPalette() const { return m_palette; }

private:
    bool HasPicture() const;
    const BITMAPINFO* Info() const;
    // One copy of rows from the top-left of `source` (bitmap pixels) to (x, y).
    void CopyPiece(HDC dc, int x, int y, int width, int height, int sourceLeft, int sourceTop);
    void MakePalette();

    int m_drawMode = keDrawNormal;
    CDibFileImage m_image;
    CPalette* m_palette = nullptr;
    bool m_dib = false;
};
