// The imaging kit: pictures decoded from PNG data, held as a packed DIB.
//
// Storage: one block holds the 40-byte DIB header (positive height), the
// colour table (256 entries blue, green, red, 0 for 8 bits per pixel, none
// for 24) and the colour rows. Rows are bottom-up: stored row 0 is the
// picture's last line; they are GetEffWidth() bytes apart (a multiple of 4).
// A picture with transparency also has an alpha plane of one byte per pixel,
// width bytes a row, in the same bottom-up order.
//
// Decoding: grey pictures and palette pictures without transparency get an
// 8-bit colour part (grey levels through the grey-ramp table, or palette
// indices with the picture's palette); every other picture gets a 24-bit BGR
// colour part. An alpha channel or a tRNS chunk fills the alpha plane;
// palette pictures with transparency are expanded to 24 bits, so an 8-bit
// colour part with alpha always holds grey levels. Samples of 1, 2 and 4 bits
// are widened to 8 bits and 16-bit samples scaled to 8 bits; gamma and
// colour-space chunks are ignored. Damaged data is refused, never reported
// on stderr.
#pragma once

#include <cstddef>
#include <cstdint>

// Image types of the kit.
enum : int
{
    keKitTypeUnknown = 0,
    keKitTypePng = 4,
};

class CKitImage
{
public:
    // Pictures larger than this many pixels are refused.
    static constexpr uint32_t kMaxPixels = 1u << 26;

    // An empty image; the type is what Decode is asked for later.
    explicit CKitImage(int imageType = keKitTypeUnknown) noexcept;
    ~CKitImage();
    CKitImage(const CKitImage&) = delete;
    CKitImage& operator=(const CKitImage&) = delete;

    // Decodes size bytes as a picture of imageType (PNG only). On success the
    // previous picture is replaced; on failure (any other type, damaged or
    // truncated data, a picture too large, no memory) it is kept and false
    // is returned.
    bool Decode(const void* data, size_t size, int imageType) noexcept;
#if defined(_WIN32)
    // Decodes a found resource (an HRSRC) of module (an HMODULE; null: the
    // executable) as Decode does.
    bool LoadResource(void* resource, int imageType, void* module) noexcept;
#endif
    // Frees the picture; the image is empty afterwards.
    void Destroy() noexcept;

    bool IsValid() const
    {
        return m_dib != nullptr;
    }
    int GetType() const
    {
        return m_type;
    }
    int GetWidth() const
    {
        return m_width;
    }
    int GetHeight() const
    {
        return m_height;
    }
    // Bits per pixel of the colour part: 8 or 24, 0 when empty.
    int GetBpp() const
    {
        return m_bpp;
    }
    // Bytes from one stored colour row to the next.
    int GetEffWidth() const
    {
        return m_effWidth;
    }
    bool AlphaIsValid() const
    {
        return m_alpha != nullptr;
    }

    // Start of stored colour row `row` (0: the picture's last line); null when
    // empty or outside the picture.
    uint8_t* GetBits(int row = 0) const;
    // The alpha byte of stored pixel (x, y); null without alpha or outside.
    uint8_t* AlphaGetPointer(int x = 0, int y = 0) const;
    // The picture as a packed DIB (header, colour table, rows); null when empty.
    void* GetDIB() const
    {
        return m_dib;
    }
    size_t GetDIBSize() const
    {
        return m_dibSize;
    }

private:
    int m_type;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_effWidth = 0;
    uint8_t* m_dib = nullptr;  // malloc'd
    size_t m_dibSize = 0;
    size_t m_bitsOffset = 0;     // header and colour table
    uint8_t* m_alpha = nullptr;  // malloc'd
};
