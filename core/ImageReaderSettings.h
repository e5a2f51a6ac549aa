// Caller's settings for reading an image through a matrix: which sampler,
// what lies outside the source, and whether the read bytes are complemented.
#pragma once

#include <cstdint>

// Sampler kinds.
enum : int
{
    keSamplerNearest = 0,
    keSamplerBilinear = 1,
    keSamplerBicubic = 2,
};

// Wrap modes: how positions outside the source are read.
enum : int
{
    keWrapRepeat = 0,      // the source repeats as tiles
    keWrapClamp = 1,       // edge pixels extend outward
    keWrapBackground = 2,  // outside is the background colour
    keWrapMirror = 3,      // the source repeats mirrored
};

struct CImageReaderSettings
{
    int samplerKind = keSamplerBilinear;
    int wrapMode = keWrapRepeat;
    uint32_t background = 0;  // colour word: red in the low byte, then green, blue, alpha
    uint8_t invert = 0;       // when not 0, every read byte is complemented
};

// The given settings, or the process-wide default record when null.
const CImageReaderSettings* GetImageReaderSettings(const CImageReaderSettings* settings);
