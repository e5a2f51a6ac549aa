#include "host/HostImageAdapter.h"

namespace
{

// Host layouts by mode and plane count, specific rows first. Colour
// channels of BGR and BGRA come from the host's planes 2, 1, 0 (R, G, B
// order on the host's side); alpha is plane 1 of grey and plane 3 of colour.
// Grey with exactly two planes is taken whatever the layer counts say; the
// export writes it back as grey and alpha too.
constexpr CHostLayout kHostLayouts[] = {
    // clang-format off
    // mode           min max  condition            bytes format         ch  planes          wraps
    {kModeGrayScale,  1,  1,   keLayoutAnyLayers,   1,    keFormatGrey,  1, {0, -1, -1, -1}, false},
    {kModeGrayScale,  2,  2,   keLayoutAnyLayers,   1,    keFormatGreyA, 2, {0, 1, -1, -1},  true},
    {kModeGrayScale,  3,  0,   keLayoutGreyLayer,   1,    keFormatGreyA, 2, {0, 1, -1, -1},  false},
    {kModeRGB,        3,  3,   keLayoutAnyLayers,   1,    keFormatBGR,   3, {2, 1, 0, -1},   false},
    {kModeRGB,        4,  0,   keLayoutColourLayer, 1,    keFormatBGRA,  4, {2, 1, 0, 3},    false},
    {kModeGray16,     1,  1,   keLayoutAnyLayers,   2,    keFormatGrey,  1, {0, -1, -1, -1}, false},
    {kModeGray16,     2,  0,   keLayoutGreyLayer,   2,    keFormatGreyA, 2, {0, 1, -1, -1},  false},
    {kModeRGB48,      3,  3,   keLayoutAnyLayers,   2,    keFormatBGR,   3, {2, 1, 0, -1},   false},
    {kModeRGB48,      4,  0,   keLayoutColourLayer, 2,    keFormatBGRA,  4, {2, 1, 0, 3},    false},
    {-1,              0,  0,   keLayoutAnyLayers,   0,    keFormatNone,  0, {-1, -1, -1, -1}, false},
    // clang-format on
};

bool LayerConditionHolds(const FilterRecord& record, uint8_t condition)
{
    const int layerPlanes = record.inLayerPlanes;
    const bool masked = record.inTransparencyMask == 1 || record.inLayerMasks >= 1;
    switch (condition)
    {
    case keLayoutGreyLayer: return layerPlanes == 1 && masked;
    case keLayoutColourLayer: return layerPlanes == 3 && masked;
    default: return true;
    }
}

}  // namespace

const CHostLayout* GetHostLayoutTable()
{
    return kHostLayouts;
}

const CHostLayout* FindHostLayout(const FilterRecord& record)
{
    const int mode = record.imageMode;
    const int planes = record.planes;
    for (const CHostLayout* row = kHostLayouts; row->imageMode >= 0; ++row)
    {
        if (row->imageMode != mode || planes < row->minPlanes || (row->maxPlanes > 0 && planes > row->maxPlanes))
            continue;
        // The first row whose plane range holds the count decides.
        return LayerConditionHolds(record, row->condition) ? row : nullptr;
    }
    return nullptr;
}
