// The colour argument of the imaging library.
//
// CColorRef holds red, green, blue and alpha at 16 bits per channel (an 8-bit
// v is stored as v * 257, so its high byte is v), optionally a palette index,
// and flags telling which of the two is valid. Channel values read from it are
// the high bytes of the 16-bit fields.
//
// Palettes are passed as (size, pointer to 32-bit entries with the bytes
// blue, green, red, 0 in memory). A null pointer or a size below 1 means no
// palette. Setting a colour with a palette snaps it to the nearest entry;
// reading a colour for a palette gives the nearest entry's channels.
//
// Getters returning CJResult give an empty result on success and 101 when
// the colour (or index) asked for is not known; they write nothing then.
// Colour words: COLORREF 0x00BBGGRR and 0xAABBGGRR, red in the low byte.
#pragma once

#include <cstdint>

#include "core/JResult.h"

class CColorRef
{
public:
    // Similarity test run by IsSimilarStored: (this colour, tolerance, other).
    using SimilarityFn = bool (*)(const CColorRef&, int, const CColorRef&);

    // Sets the colour through the core setter; similarity mode 1.
    CColorRef(int red, int green, int blue, int alpha = 255, int paletteSize = 0, const uint32_t* palette = nullptr);
    // From a COLORREF (0x00BBGGRR), alpha 255.
    explicit CColorRef(uint32_t colorRef, int paletteSize = 0, const uint32_t* palette = nullptr);
    virtual ~CColorRef() = default;

    // Setters. The grey setters take no palette and leave the index not valid.
    virtual void SetPixelBGR(const uint8_t* pixel, int paletteSize, const uint32_t* palette);
    virtual void SetColorRef(uint32_t colorRef, int paletteSize, const uint32_t* palette);
    virtual void SetRGB(int red, int green, int blue, int paletteSize, const uint32_t* palette);
    virtual void SetPixelBGRA(const uint8_t* pixel, int paletteSize, const uint32_t* palette);
    virtual void SetColorRefA(uint32_t color, int paletteSize, const uint32_t* palette);
    // Core setter: the low bytes of the arguments are used. With a palette
    // the colour becomes the nearest entry and its index is kept (index valid);
    // without one the index is not valid. Colour valid.
    virtual void SetRGBA(int red, int green, int blue, int alpha, int paletteSize, const uint32_t* palette);
    virtual void SetIndex(int index, int paletteSize, const uint32_t* palette);
    // Keeps the index (index valid); the colour becomes the entry's and valid
    // only when 0 <= index < paletteSize of a given palette, else not valid.
    virtual void SetIndexAlpha(int index, int alpha, int paletteSize, const uint32_t* palette);
    virtual void SetPixelGrey(const uint8_t* pixel);
    virtual void SetGrey(int grey);
    virtual void SetPixelGreyA(const uint8_t* pixel);
    virtual void SetGreyAlpha(int grey, int alpha);
    virtual void SetAlpha(int alpha);
    // Copies channels, alpha, index and both flags (not the similarity test).
    virtual void Assign(const CColorRef& other);

    // 8-bit channels through GetRGBABytes, or -1 when that fails.
    virtual int GetRed(int paletteSize, const uint32_t* palette) const;
    virtual int GetGreen(int paletteSize, const uint32_t* palette) const;
    virtual int GetBlue(int paletteSize, const uint32_t* palette) const;
    virtual int GetAlpha(int paletteSize, const uint32_t* palette) const;

    virtual CJResult GetPixelBGR(uint8_t* pixel, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetColorRef(uint32_t* colorRef, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetRGBBytes(uint8_t* red, uint8_t* green, uint8_t* blue, int paletteSize,
                                 const uint32_t* palette) const;
    virtual CJResult GetRGB(int* red, int* green, int* blue, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetColorRefA(uint32_t* color, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetPixelBGRA(uint8_t* pixel, int paletteSize, const uint32_t* palette) const;
    // Core colour getter. With a palette: the entry nearest to a valid colour,
    // else the entry of a valid index below the palette size, else 101.
    // Without one: the colour when valid, else 101. Alpha is always the colour's.
    virtual CJResult GetRGBABytes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha, int paletteSize,
                                  const uint32_t* palette) const;
    virtual CJResult GetRGBA(int* red, int* green, int* blue, int* alpha, int paletteSize,
                             const uint32_t* palette) const;
    virtual CJResult GetIndex(uint8_t* index, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetIndexAlpha(uint8_t* index, uint8_t* alpha, int paletteSize, const uint32_t* palette) const;
    // An Index8A pixel: index byte, then alpha byte.
    virtual CJResult GetPixelIndexA(uint8_t* pixel, int paletteSize, const uint32_t* palette) const;
    // Core index getter. Without a palette or a valid colour: the kept index
    // when valid, else 101. With both: the kept index while its entry still
    // equals the colour, otherwise the nearest entry's index.
    virtual CJResult GetIndexAlphaInts(int* index, int* alpha, int paletteSize, const uint32_t* palette) const;
    virtual CJResult GetPixelGrey(uint8_t* pixel) const;
    virtual CJResult GetGrey(int* grey) const;
    virtual CJResult GetPixelGreyA(uint8_t* pixel) const;
    // Core grey getter: (77 red + 151 green + 28 blue) >> 8 on the 8-bit
    // channels; 101 when the colour is not valid.
    virtual CJResult GetGreyAlpha(uint8_t* grey, uint8_t* alpha) const;
    virtual CJResult GetGreyAlphaInts(int* grey, int* alpha) const;

    // Similarity under a tolerance 0..200 (e = tolerance * 255 / 200 on 8-bit
    // channels). Modes: 0 always; 1 every colour channel within e; 2 hue
    // (wrapped by 240 outside -120..120) within tolerance * 120 / 200 and
    // saturation within e; 3 luminance 30 R + 59 G + 11 B within
    // tolerance * 255 / 2; 4 this colour not transparent; 5 alpha within e;
    // 6 hue difference (not wrapped) within e; other modes never. Tolerance
    // 200 accepts all but mode 4; two transparent colours are always
    // similar, one transparent colour only in mode 5; invalid colours never.
    virtual bool IsSimilar(int mode, int tolerance, const CColorRef& other) const;
    // Stores the test of mode 0..6 for IsSimilarStored; other modes change nothing.
    virtual void SetSimilarityMode(int mode);
    // As IsSimilar with the stored test deciding, without the validity checks:
    // `mode` only selects the early answers (0, tolerance 200, transparency).
    virtual bool IsSimilarStored(int mode, int tolerance, const CColorRef& other) const;

    // 16-bit access for image filling.
    int GetRed16() const { return m_red; }
    int GetGreen16() const { return m_green; }
    int GetBlue16() const { return m_blue; }
    int GetAlpha16() const { return m_alpha; }
    // (77 R + 151 G + 28 B) >> 8 on the 16-bit channels.
    uint16_t GetGrey16() const;

    bool IsColorValid() const { return m_colorValid; }
    bool IsIndexValid() const { return m_indexValid; }
    // The kept palette index (meaningful while IsIndexValid).
    int GetKeptIndex() const { return m_index; }

private:
    void SetRGBACore(int red, int green, int blue, int alpha, int paletteSize, const uint32_t* palette);

    bool m_colorValid = false;
    bool m_indexValid = false;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = 0;
    int m_index = 0;
    SimilarityFn m_similar = nullptr;
};
