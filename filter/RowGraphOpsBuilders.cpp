/*
 * Assembles the sub-graphs behind the composite operations and supplies the two row functions that
 * join the branches of "Multichannel". A builder makes a source node, chains operations onto it
 * and hands the source to its node even when a later step failed. In "Multichannel" each scale
 * smooths along four directions, estimates the noise in what that removed, and passes a box mean
 * on to the next scale. Curves and strength values are computed during the build and copied into
 * the scratch of the combining nodes, which report an error without them.
 */
#include "filter/RowGraphOpsBuilders.h"

#include "filter/RowGraphOpsArith.h"
#include "filter/RowGraphOpsBlur.h"
#include "filter/RowGraphOpsInterpolar.h"

#include <cmath>
#include <cstring>

#include "core/PixelMath.h"

namespace
{

// Rows 3 to 5 are rows 0 to 2 times 1.5, and rows 9 to 11 are rows 6 to 8 times 1.5.
constexpr double kBuiltInThresholds[kMultichannelThresholdRows * 3] = {
    // clang-format off
    2.5,  0.7,  0.4,  // 0
    1.5,  0.5,  0.3,  // 1
    2.5,  1.2,  0.5,  // 2
    // clang-format on
    3.75, 1.05, 0.6,   // 3
    2.25, 0.75, 0.45,  // 4
    // clang-format off
    3.75, 1.8,  0.75, // 5
    2.5,  0.5,  0.3,  // 6
    3.5,  0.8,  0.5,  // 7
    3.5,  0.8,  0.5,  // 8
    // clang-format on
    3.75, 0.75, 0.45,  // 9
    // clang-format off
    5.25, 1.2,  0.75, // 10
    5.25, 1.2,  0.75, // 11
    // clang-format on
};

constexpr int32_t kScaleWindows[] = {5, 11, 21, 33};

// Tables of one graph's combination nodes, held in their scratch.
struct CDirectionCurves
{
    // The values act as shift counts: for c >= 0 they run from 0 to 8, and 8 keeps the full value
    // because the combination divides by 2^8.
    int32_t curves[2][256];  // [A, B][N]
};
struct CStrengthTable
{
    int32_t values[256];  // v = -128 .. 127
};

void BuildCurve(int32_t* curve, double c)
{
    curve[0] = 0;
    // An integer j above the truncated c is also above c, so for c >= 0 the logarithm's argument
    // stays finite and positive. With c = 2.5, entries 0 to 3 are 0, entry 4 is 3, entry 5 is 6
    // and entry 10 is 8.
    const int32_t threshold = static_cast<int32_t>(c);
    for (int32_t j = 1; j < 256; ++j)
    {
        if (j > threshold)
        {
            const double l = std::log(1.0 / (1.0 - c / j));
            curve[j] = static_cast<int32_t>(std::floor(8.0 * std::exp(-(l * l * l)) + 0.5));
        }
        else
            curve[j] = 0;
    }
}

// Copies of a node's parameters with one new value at a position.
struct CParams
{
    // Changing a copy leaves the node's own parameters as they were while its inner nodes get
    // other windows or directions.
    GraphParam v[keGraphParamCount];
    explicit CParams(const CRowGraphNode* node) { std::memcpy(v, node->params, sizeof v); }
    CParams& Set(int position, GraphParam value)
    {
        v[position] = value;
        return *this;
    }
};

// The sub-graph's source: the node's size and parameters, window 1.
CRowGraphNode* NewSubGraphSource(CRowGraphNode* node)
{
    CParams p(node);
    p.Set(keGraphParamWindow, 1);
    CRowGraphNode* x = CreateGraphNode(nullptr, node->width, node->height, nullptr, p.v);
    if (!x && node->error == keGraphOk)
        node->error = keGraphNoMemory;
    return x;
}

// Hands the sub-graph to the node; an incomplete one is kept only to be freed.
void FinishBuild(CRowGraphNode* node, CRowGraphNode* source, bool complete)
{
    node->subGraph = source;
    // An error already recorded by the failing step is kept; out of memory stands in when there is
    // none.
    if (!complete && node->error == keGraphOk)
        node->error = keGraphNoMemory;
}

}  // namespace

void BuildNoiseEstimatesGraph(CRowGraphNode* node)
{
    CRowGraphNode* x = NewSubGraphSource(node);
    if (!x)
        return;
    CParams p(node);
    CRowGraphNode* a = nullptr;
    // Variant 1 suits an input that is already a difference, so the mean is not subtracted again.
    if (GraphParamInt(node, keGraphParamNoiseVariant) == 1)
        a = AppendGraphNode(x, GraphRowAbsolute, p.v);
    else
    {
        CRowGraphNode* blur = AppendGraphNode(x, GraphRowBlur, p.v);
        CRowGraphNode* pair[2] = {x, blur};
        CRowGraphNode* d = blur ? AppendGraphMerge(pair, GraphRowDifference, 2, p.v) : nullptr;
        a = d ? AppendGraphNode(d, GraphRowAbsolute, p.v) : nullptr;
    }
    FinishBuild(node, x, a && AppendGraphNode(a, GraphRowBlur, p.v));
}

void BuildJpegArtefactGraph(CRowGraphNode* node)
{
    CRowGraphNode* x = NewSubGraphSource(node);
    if (!x)
        return;
    CParams p(node);
    // Fixed at 5, whatever window the node itself carries.
    p.Set(keGraphParamWindow, 5);
    CRowGraphNode* fit = AppendGraphNode(x, GraphRowInterpolar, p.v);
    CRowGraphNode* pair[2] = {x, fit};
    FinishBuild(node, x, fit && AppendGraphMerge(pair, GraphRowMeanOfTwo, 2, p.v));
}

// Row B lies three below row A in every case, so with the built-in values curve B needs 1.5 times
// the noise estimate to reach the same weight.
void MultichannelThresholdRows(int32_t selector, int32_t* rowA, int32_t* rowB)
{
    if (selector == 0)
        *rowA = 2, *rowB = 5;
    else if (selector == 1 || selector == 2)
        *rowA = 0, *rowB = 3;
    else if (selector == 4 || selector == 5 || selector == 7 || selector == 8)
        *rowA = 8, *rowB = 11;
    else  // 3, 6, above 8, and a node left at -1: the luma rows
        *rowA = 6, *rowB = 9;
}

void BuildMultichannelGraph(CRowGraphNode* node)
{
    const CMultichannelSettings* settings =
        reinterpret_cast<const CMultichannelSettings*>(node->params[keGraphParamMultichannel]);
    int32_t scales = 3, noise = 50, strength = 100;
    double thresholds[kMultichannelThresholdRows * 3];
    // One bad value drops the whole set. The copy takes all 36 thresholds, so the pointer must
    // reach that many even when scaleCount is 1.
    if (settings && settings->thresholds && settings->scaleCount >= 1 &&
        settings->scaleCount <= kMultichannelMaxScales && settings->noiseLevel >= 0 && settings->noiseLevel <= 100 &&
        settings->strength >= 0 && settings->strength <= 100)
    {
        std::memcpy(thresholds, settings->thresholds, sizeof thresholds);
        scales = settings->scaleCount;
        noise = settings->noiseLevel;
        strength = settings->strength;
    }
    else
    {
        // A run without settings uses the built-in thresholds, whatever an
        // earlier run copied in.
        node->params[keGraphParamMultichannel] = 0;
        std::memcpy(thresholds, kBuiltInThresholds, sizeof thresholds);
    }

    const int32_t selector = GraphParamInt(node, keGraphParamChannel);
    int32_t rowA, rowB;
    MultichannelThresholdRows(selector, &rowA, &rowB);
    CDirectionCurves curves[kMultichannelMaxScales];
    for (int32_t i = 0; i < scales; ++i)
    {
        // The noise estimates of scale i are shifted left by i, so the thresholds double along
        // with them. Noise level 50, scale 1 and row 2 give 100 * 1.2 * 0.02 = 2.4.
        const double b = double(noise) * double(1 << i);
        BuildCurve(curves[i].curves[0], b * thresholds[rowA * 3 + i] * 0.02);
        BuildCurve(curves[i].curves[1], b * thresholds[rowB * 3 + i] * 0.02);
    }
    CStrengthTable strengthTable;
    // The division truncates toward zero, treating both signs alike: at strength 50, 5 gives 2 and
    // -5 gives -2.
    for (int32_t v = -128; v < 128; ++v)
        strengthTable.values[v + 128] = v * strength / 100;

    // Once the source exists, failures below must leave through FinishBuild, or the source would
    // not reach the node.
    CRowGraphNode* source = NewSubGraphSource(node);
    if (!source)
        return;
    CParams p(node);
    CRowGraphNode* x = AppendGraphNode(source, GraphRowCopy, p.v);
    CRowGraphNode* finals[1 + kMultichannelMaxScales] = {x};
    CRowGraphNode* r = x;
    bool complete = x != nullptr;
    for (int32_t i = 0; i < scales && complete; ++i)
    {
        const int32_t window = kScaleWindows[i < 3 ? i : 3];
        // GraphRowDirectionCombine fixes the positions: 0 is the scale's input, 1 to 4 the noise
        // estimates, 5 to 8 the line means and 9 the box mean.
        CRowGraphNode* in[10] = {r};
        for (int32_t d = 0; d < 4 && complete; ++d)
        {
            CParams line(node);
            line.Set(keGraphParamWindow, window).Set(keGraphParamLineDirection, d);
            CRowGraphNode* l = AppendGraphNode(r, GraphRowLineBlur, line.v);
            CRowGraphNode* pair[2] = {r, l};
            CRowGraphNode* diff = l ? AppendGraphMerge(pair, GraphRowDifference, 2, p.v) : nullptr;
            CParams estimate(node);
            // Variant 1, because diff is already the input minus its line mean.
            estimate.Set(keGraphParamWindow, window).Set(keGraphParamNoiseVariant, 1);
            estimate.Set(keGraphParamShift, i);
            CRowGraphNode* n = diff ? AppendGraphNode(diff, BuildNoiseEstimatesGraph, estimate.v) : nullptr;
            in[1 + d] = n;
            in[5 + d] = l;
            complete = n != nullptr;
        }
        if (!complete)
            break;
        CParams box(node);
        box.Set(keGraphParamWindow, window).Set(keGraphParamLineDirection, keLineHorizontal);
        // in[5] is the vertical line mean, so a horizontal mean of it yields the square box mean
        // with just one more line pass.
        in[9] = AppendGraphNode(in[5], GraphRowLineBlur, box.v);
        CParams combine(node);
        combine.Set(keGraphParamScale, i);
        finals[1 + i] = in[9] ? AppendGraphMerge(in, GraphRowDirectionCombine, 10, combine.v) : nullptr;
        void* table = finals[1 + i] ? AllocGraphScratch(finals[1 + i], sizeof(CDirectionCurves)) : nullptr;
        if (table)
            std::memcpy(table, &curves[i], sizeof(CDirectionCurves));
        complete = table != nullptr;
        // With the box mean as the next input, the box - r parts of the details add up over the
        // scales to the last box mean minus x.
        r = in[9];
    }
    CRowGraphNode* combined = complete ? AppendGraphMerge(finals, GraphRowScaleCombine, 1 + scales, p.v) : nullptr;
    void* table = combined ? AllocGraphScratch(combined, sizeof(CStrengthTable)) : nullptr;
    if (table)
        std::memcpy(table, &strengthTable, sizeof(CStrengthTable));
    complete = table != nullptr;
    FinishBuild(node, source, complete);
}

void GraphRowDirectionCombine(CRowGraphNode* node)
{
    const int32_t scale = GraphParamInt(node, keGraphParamScale);
    const CDirectionCurves* curves = static_cast<const CDirectionCurves*>(node->scratch);
    if (scale < 0 || scale >= kMultichannelMaxScales || node->inputCapacity != 10 || !curves)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t* curveA = curves->curves[0];
    const int32_t* curveB = curves->curves[1];
    const int32_t y = node->currentRow;
    const uint8_t* in[10];
    for (int i = 0; i < 10; ++i)
        in[i] = GraphInputRow(node, i, y);
    for (int32_t x = 0; x < node->width; ++x)
    {
        int32_t d = 0;
        // The smallest estimate marks the direction in which the samples stray least from their
        // line mean, as they do along an edge.
        for (int32_t k = 1; k < 4; ++k)
            if (in[1 + k][x] <= in[1 + d][x])
                d = k;
        const int32_t r = in[0][x];
        const int32_t l = in[5 + d][x];
        const int32_t box = in[9][x];
        const int32_t k1 = curveB[in[1 + d][x]];
        const int32_t t = l + GraphShiftFloor(GraphShiftUp(r - l, k1), 8);
        // (d + 2) % 4 is the direction at right angles: vertical pairs with horizontal, and one
        // diagonal with the other.
        const int32_t k2 = curveA[in[1 + (d + 2) % 4][x]];
        // Both weights at 8 give t = r and a detail of 0, which keeps the sample. Both at 0 with r
        // = 110, l = 100 and box = 104 give t = 100 and a detail of -6, which moves the sample to
        // the box mean.
        const int32_t detail =
            GraphShiftFloor(GraphShiftUp(t, k2), 8) - GraphShiftFloor(GraphShiftUp(box, k2), 8) + box - r;
        StoreGraphSample32(node->outputRow, x, detail);
    }
}

void GraphRowScaleCombine(CRowGraphNode* node)
{
    const int32_t y = node->currentRow;
    const int32_t details = node->inputCapacity - 1;
    const CStrengthTable* strength = static_cast<const CStrengthTable*>(node->scratch);
    if (!strength)
    {
        node->error = keGraphUnsupported;
        return;
    }
    // Details are loaded as four bytes per sample, so an input of another size would be misread.
    for (int32_t i = 1; i <= details; ++i)
        if (node->inputBytes[i] != 4)
        {
            node->error = keGraphUnsupported;
            return;
        }
    const uint8_t* x0 = GraphInputRow(node, 0, y);
    for (int32_t x = 0; x < node->width; ++x)
    {
        int32_t sum = 0;
        for (int32_t i = 1; i <= details; ++i)
            sum += LoadGraphSample32(GraphInputRow(node, i, y), x);
        // The strength table covers -128..127; larger details saturate.
        sum = sum < -128 ? -128 : sum > 127 ? 127 : sum;
        // With x0 = 110, a sum of -6 and strength 50, the table gives -3 and the output is 107;
        // strength 0 returns the input.
        const int32_t v = x0[x] + strength->values[sum + 128];
        node->outputRow[x] = ClampToByte(v);
    }
}
