/*
 * Holds a bitmap file in two forms: the header and pixels used for drawing and saving, and a GDI
 * bitmap. Read fills the first and builds a palette from the colour table; LoadFile calls Read and
 * then has the system load the same file for the second. Draw fills in missing rectangles and goes
 * through DrawRects to the routine of the current mode. The drawing routines refuse to work unless
 * both forms are present, yet take their pixels from the first.
 */
#include "ui/win32/EZDib.h"

#include <algorithm>
#include <vector>

CLX_IMPLEMENT_DYNCREATE(CEZDib, CBitmap)

namespace
{
// Selects and realises a palette (in the foreground) and the colour-on-colour
// stretch mode for one drawing, and puts both back after it.
class CDrawSetup
{
public:
    CDrawSetup(HDC dc, const CPalette* palette) : m_dc(dc)
    {
        if (palette != nullptr && palette->GetSafeHandle() != nullptr)
        {
            m_oldPalette = SelectPalette(dc, static_cast<HPALETTE>(palette->GetSafeHandle()), FALSE);
            RealizePalette(dc);
        }
        m_oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    }
    ~CDrawSetup()
    {
        // 0 means that setting the mode failed, so there is no earlier one to restore.
        if (m_oldMode != 0)
            SetStretchBltMode(m_dc, m_oldMode);
        // Put back before the drawing routine returns, because a palette must not be deleted while
        // selected into a device context, and Free deletes m_palette.
        if (m_oldPalette != nullptr)
            SelectPalette(m_dc, m_oldPalette, FALSE);
    }
    CDrawSetup(const CDrawSetup&) = delete;
    CDrawSetup& operator=(const CDrawSetup&) = delete;

private:
    HDC m_dc;
    HPALETTE m_oldPalette = nullptr;
    int m_oldMode = 0;
};

bool IsEmpty(const RECT* r)
{
    // Null and reversed rectangles count as empty too.
    return r == nullptr || r->right <= r->left || r->bottom <= r->top;
}
}  // namespace

CEZDib::~CEZDib()
{
    Free();
}

void CEZDib::Free()
{
    DeleteObject();
    m_image = CDibFileImage();
    delete m_palette;
    m_palette = nullptr;
    m_dib = false;
}

bool CEZDib::Save(std::FILE* file) const
{
    if (file == nullptr || !m_dib)
        return false;
    const std::vector<uint8_t> bytes = WriteDibFile(m_image);
    return !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool CEZDib::SaveFile(const char* path) const
{
    // Checked before opening, since "wb" empties an existing file.
    if (path == nullptr || !m_dib)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool saved = Save(file);
    // fclose stands first so that it also runs after a failed Save; buffered data may fail to
    // reach the file only at this point.
    return std::fclose(file) == 0 && saved;
}

bool CEZDib::Read(std::FILE* file)
{
    // The old contents go first and m_dib is set last, so each failure below leaves it false. The
    // GDI bitmap is not touched here.
    m_image = CDibFileImage();
    delete m_palette;
    m_palette = nullptr;
    m_dib = false;
    if (file == nullptr)
        return false;
    try
    {
        std::vector<uint8_t> bytes;
        uint8_t chunk[16384];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        if (!ReadDibFile(bytes.data(), bytes.size(), m_image))
            return false;
        MakePalette();
        m_dib = true;
        return true;
    }
    catch (...)
    {
        m_image = CDibFileImage();
        return false;
    }
}

bool CEZDib::LoadFile(const char* path)
{
    Free();
    if (path == nullptr)
        return false;
    // The file is checked by Read before the system's loader sees it; a
    // file load takes no module.
    std::FILE* file = std::fopen(path, "rb");
    const bool read = file != nullptr && Read(file);
    if (file != nullptr)
        std::fclose(file);
    HANDLE bitmap = read ? LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) : nullptr;
    if (bitmap == nullptr || !Attach(bitmap))
    {
        // A handle that Attach did not take still belongs to this function. The global
        // DeleteObject is needed, as the member acts on the attached bitmap.
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        Free();
        return false;
    }
    return true;
}

void CEZDib::MakePalette()
{
    const int count = m_image.ColourCount();
    if (count <= 0)
        return;
    // LOGPALETTE already contains one entry, so the block has room for one more than count.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    const uint8_t* table = m_image.header.data() + CDibFileImage::kInfoSize;
    for (int i = 0; i < count; ++i)
    {
        // Table entries are four bytes with blue first: entry 2 has blue at byte 8, green at 9 and
        // red at 10.
        palette->palPalEntry[i].peRed = table[4 * i + 2];
        palette->palPalEntry[i].peGreen = table[4 * i + 1];
        palette->palPalEntry[i].peBlue = table[4 * i];
        palette->palPalEntry[i].peFlags = 0;
    }
    m_palette = new CPalette;
    if (!m_palette->CreatePalette(palette))
    {
        // Read still succeeds without a palette; CDrawSetup then leaves the device context's own
        // palette selected.
        delete m_palette;
        m_palette = nullptr;
    }
}

bool CEZDib::HasPicture() const
{
    return GetSafeHandle() != nullptr && m_dib;
}

const BITMAPINFO* CEZDib::Info() const
{
    return reinterpret_cast<const BITMAPINFO*>(m_image.header.data());
}

bool CEZDib::Draw(HDC dc, const RECT* dest, const RECT* source)
{
    if (dc == nullptr || !HasPicture())
        return false;
    RECT to;
    if (IsEmpty(dest))
        GetClipBox(dc, &to);
    else
        to = *dest;
    const RECT from = IsEmpty(source) ? RECT{0, 0, m_image.Width(), m_image.Height()} : *source;
    // Goes through the virtual DrawRects, so an override there receives the filled-in rectangles.
    return DrawRects(dc, to, from);
}

bool CEZDib::DrawRects(HDC dc, const RECT& dest, const RECT& source)
{
    switch (m_drawMode)
    {
    case keDrawNormal: return DrawNormal(dc, dest, source);
    case keDrawTiled: return DrawTile(dc, dest, source);
    case keDrawStretched: return DrawStretch(dc, dest, source);
    // SetDrawMode stores any number, so an unknown mode is refused only here.
    default: return false;
    }
}

void CEZDib::CopyPiece(HDC dc, int x, int y, int width, int height, int sourceLeft, int sourceTop)
{
    // Rows are stored bottom-up: the piece's lowest row is counted from the
    // bitmap's bottom, so a piece cut short keeps the source's top rows.
    const int rows = m_image.Height();
    // In a bitmap of 20 rows, a piece 10 high from row 5 starts 20 - (5 + 10) = 5 rows above the
    // bottom.
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), sourceLeft,
                      rows - (sourceTop + height), 0, static_cast<UINT>(rows), m_image.pixels.data(), Info(),
                      DIB_RGB_COLORS);
}

bool CEZDib::DrawNormal(HDC dc, const RECT& dest, const RECT& source)
{
    if (!HasPicture() || IsEmpty(&dest) || IsEmpty(&source))
        return false;
    CDrawSetup setup(dc, m_palette);
    // Nothing is scaled: the smaller size counts on each axis, so a source 30 wide in a
    // destination 20 wide shows its left 20 columns.
    CopyPiece(dc, dest.left, dest.top, std::min(dest.right - dest.left, source.right - source.left),
              std::min(dest.bottom - dest.top, source.bottom - source.top), source.left, source.top);
    return true;
}

bool CEZDib::DrawStretch(HDC dc, const RECT& dest, const RECT& source)
{
    if (!HasPicture() || IsEmpty(&dest) || IsEmpty(&source))
        return false;
    CDrawSetup setup(dc, m_palette);
    // The source's y is counted from the bottom here too: with 20 rows, source rows 5 to 15 give
    // 20 - 15 = 5.
    StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.left,
                  m_image.Height() - source.bottom, source.right - source.left, source.bottom - source.top,
                  m_image.pixels.data(), Info(), DIB_RGB_COLORS, SRCCOPY);
    return true;
}

bool CEZDib::DrawTile(HDC dc, const RECT& dest, const RECT& source)
{
    if (!HasPicture() || IsEmpty(&dest) || IsEmpty(&source))
        return false;
    CDrawSetup setup(dc, m_palette);
    const int stepX = source.right - source.left;
    const int stepY = source.bottom - source.top;
    // The empty-source test above guarantees steps of at least 1, without which the loops would
    // not end. A destination 25 wide and a source 10 wide give pieces of 10, 10 and 5.
    for (int y = dest.top; y < dest.bottom; y += stepY)
    {
        for (int x = dest.left; x < dest.right; x += stepX)
            CopyPiece(dc, x, y, std::min(stepX, static_cast<int>(dest.right - x)),
                      std::min(stepY, static_cast<int>(dest.bottom - y)), source.left, source.top);
    }
    return true;
}
