/*
 * Replaces a slow one-pixel conversion with table lookups over one to five byte channels. A
 * CColorGrid receives its levels first, evenly from its constructor or by lightness through
 * InsertLevel and SplitWidestGap. The CColorLut constructor then checks the grid and derives
 * cells, weights and corner offsets in Build, and samples the converter into m_table in Fill.
 * Apply only reads what those two left behind, choosing a curve lookup, a one-input copy or
 * simplex interpolation by kind and channel count. The general and the three-channel interpolators
 * order equal weights alike, so both give the same bytes.
 */
#include "filter/ColorLut.h"

#include "core/PixelMath.h"
#include "filter/ColorSpace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace
{

// One level per byte value is the most a channel can use; this also sizes the stack arrays in
// Build and Fill.
constexpr int kMaxLevels = 256;

// Scratch pixels handed to a converter: it reads and writes at most this many bytes.
constexpr int kConverterPixelBytes = kLutMaxChannels;

}  // namespace

// ---------------------------------------------------------------------------
// Grid

CColorGridBase::CColorGridBase()
{
    std::fill(std::begin(m_levelCounts), std::end(m_levelCounts), 1);
}

void CColorGridBase::CheckChannel(int channel)
{
    if (channel < 0 || channel >= kLutMaxChannels)
        throw CLutIndexError();
}

int CColorGridBase::GetLevelCount(int channel) const
{
    CheckChannel(channel);
    return m_levelCounts[channel];
}

CColorGrid::CColorGrid(int c0, int c1, int c2, int c3, int c4)
{
    const int counts[kLutMaxChannels] = {c0, c1, c2, c3, c4};
    if (c0 < 2 || c0 > kMaxLevels)
        throw CLutRangeError();
    // The raw counts are checked before any collapsing, so a 0 in channel 4 throws even when
    // channel 1 has a single level.
    for (int j = 1; j < kLutMaxChannels; ++j)
    {
        if (counts[j] < 1 || counts[j] > kMaxLevels)
            throw CLutRangeError();
    }

    // Counts 17, 17, 1, 9, 9 become 17, 17, 1, 1, 1: the single level in channel 2 collapses the
    // channels after it.
    bool collapsed = false;
    for (int j = 0; j < kLutMaxChannels; ++j)
    {
        const int n = collapsed ? 1 : counts[j];
        if (j >= 1 && n == 1)
            collapsed = true;
        m_levelCounts[j] = n;
        m_levels[j].resize(n);
        // Half the divisor is added to round to nearest, so three levels come out as 1 / 2 = 0,
        // 256 / 2 = 128 and 511 / 2 = 255. A single level is set to 0 directly because n - 1 would
        // divide by zero.
        for (int i = 0; i < n; ++i)
            m_levels[j][i] = n == 1 ? 0 : static_cast<uint8_t>(((n - 1) / 2 + 255 * i) / (n - 1));
    }
}

void CColorGrid::CheckIndex(int channel, int index) const
{
    // The channel goes first because the index test reads m_levelCounts[channel].
    CheckChannel(channel);
    if (index < 0 || index >= m_levelCounts[channel])
        throw CLutRangeError();
}

uint8_t CColorGrid::GetLevel(int channel, int index) const
{
    CheckIndex(channel, index);
    return m_levels[channel][index];
}

void CColorGrid::SetLevel(int channel, int index, uint8_t value)
{
    CheckIndex(channel, index);
    m_levels[channel][index] = value;
}

// ---------------------------------------------------------------------------
// Level placement

int InsertLevel(CColorGrid& grid, int channel, int count, uint8_t value)
{
    // The shift below writes at index count, which must exist. A full channel therefore drops the
    // value, and callers can tell only by the unchanged count.
    if (count >= grid.GetLevelCount(channel))
        return count;
    // Stays at count when no level is larger, which appends the value.
    int at = count;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t level = grid.GetLevel(channel, i);
        if (level == value)
            return count;
        if (level > value)
        {
            at = i;
            break;
        }
    }
    // Moves from the top down so that no level is overwritten before it has been copied. Inserting
    // 100 into 0, 255 moves 255 to index 2, writes 100 at index 1 and returns 3.
    for (int i = count; i > at; --i)
        grid.SetLevel(channel, i, grid.GetLevel(channel, i - 1));
    grid.SetLevel(channel, at, value);
    return count + 1;
}

int SplitWidestGap(CColorGrid& grid, int channel, int count)
{
    if (count < 2 || count >= grid.GetLevelCount(channel))
        return count;
    int widest = 1;  // gaps of 0 or 1 cannot be split
    int at = 0;
    for (int i = 1; i < count; ++i)
    {
        const int gap = grid.GetLevel(channel, i) - grid.GetLevel(channel, i - 1);
        if (gap > widest)
        {
            widest = gap;
            at = i;
        }
    }
    if (at == 0)
        return count;
    // The gap is at least 2, so the midpoint lies strictly between its ends (10 and 13 give 11)
    // and InsertLevel adds it instead of finding a duplicate.
    const int mid = (grid.GetLevel(channel, at - 1) + grid.GetLevel(channel, at)) >> 1;
    return InsertLevel(grid, channel, count, static_cast<uint8_t>(mid));
}

void SpaceLevelsByLightness(CColorGrid& grid, int channel, const CColorSpace& space, uint8_t low, uint8_t high)
{
    if (channel < 0 || channel >= kLutMaxChannels)
        return;
    const int n = grid.GetLevelCount(channel);
    if (n < 2)
        return;
    if (low > high)
        std::swap(low, high);

    // The channel is rebuilt from an empty set: k counts the levels placed, and entries from k on
    // still hold old values. The ends go in first because Build refuses an input channel without 0
    // and 255. In a two-level channel low and high then find no room.
    int k = 0;
    k = InsertLevel(grid, channel, k, 0);
    k = InsertLevel(grid, channel, k, 255);
    k = InsertLevel(grid, channel, k, low);
    k = InsertLevel(grid, channel, k, high);

    // Evenly spaced in L*, mapped through the space's curve into low..high.
    constexpr double kInv255 = 0.00392156862745098;
    const double lo = low * kInv255;
    const double hi = high * kInv255;
    const int m = n - k;
    // The positions i / (m + 1) leave out 0 and 1, which low and high already cover. With 5
    // levels, low 50 and high 200, k is 4 and m is 1, so the one extra level sits at L* 50, where
    // Y is about 0.184.
    for (int i = 1; i <= m; ++i)
    {
        const double y = LstarToY(static_cast<double>(i) / (m + 1));
        const double e = LinearToTransfer(y, space);
        // Several positions can land on the same byte in a narrow range; InsertLevel skips the
        // repeats, so k may still be below n after the loop.
        k = InsertLevel(grid, channel, k, TruncateToByte((e * (hi - lo) + lo) * 255.9999));
    }

    // With 8 levels, low 100 and high 103, the set can only grow to 0, 100, 101, 102, 103, 255
    // here, which leaves two levels to the splitting below.
    for (int v = low + 1; v < high && k < n; ++v)
        k = InsertLevel(grid, channel, k, static_cast<uint8_t>(v));

    // In that example the gap 103..255 is split at 179, then 0..100 at 50. Fewer than 256 levels
    // spanning 0..255 leave a gap of at least 2, so the channel ends up full.
    while (k < n)
    {
        const int next = SplitWidestGap(grid, channel, k);
        if (next == k)
            break;  // no gap left to split
        k = next;
    }
}

// ---------------------------------------------------------------------------
// Table base

CColorLutBase::CColorLutBase(int inputCount, int outputCount) : m_inputCount(inputCount), m_outputCount(outputCount)
{
    std::fill(std::begin(m_levelCounts), std::end(m_levelCounts), 1);
    std::fill(std::begin(m_cornerOffsets), std::end(m_cornerOffsets), 1);
    m_cornerOffsets[0] = 0;
    m_name[0] = '\0';
}

void CColorLutBase::SetName(const char* text)
{
    size_t length = 0;
    if (text)
    {
        // The bound is tested before the character, so text need not be terminated within the
        // first 255 bytes, and the last byte of m_name stays free for the terminator.
        while (length < sizeof(m_name) - 1 && text[length] != '\0')
            ++length;
        std::memcpy(m_name, text, length);
    }
    m_name[length] = '\0';
}

int CColorLutBase::GetLevelCount(int channel) const
{
    if (channel < 0 || channel >= kLutMaxChannels)
        throw CLutIndexError();
    return m_levelCounts[channel];
}

void CColorLutBase::GetName(char* buffer, size_t bufferSize) const
{
    if (!buffer || bufferSize == 0)
        return;
    // Relies on m_name being terminated, which the constructor and SetName ensure. A 4-byte buffer
    // gets at most three characters and the terminator.
    const size_t length = std::min(std::strlen(m_name), bufferSize - 1);
    std::memcpy(buffer, m_name, length);
    buffer[length] = '\0';
}

int32_t CColorLutBase::GetCornerOffset(int corner) const
{
    if (corner < 0 || corner >= (1 << kLutMaxChannels))
        throw CLutIndexError();
    return m_cornerOffsets[corner];
}

// ---------------------------------------------------------------------------
// Table construction and filling

CColorLut::CColorLut(int inputCount, int outputCount, const CColorGrid& grid, const CPixelConverter* converter)
    : CColorLutBase(inputCount, outputCount), m_converter(converter)
{
    // The order matters: Build takes its sizes from m_levelCounts, and Fill writes into the table
    // Build allocates. During construction the virtual Fill resolves to this class's version, not
    // to an override in a derived class.
    for (int j = 0; j < kLutMaxChannels; ++j)
        m_levelCounts[j] = grid.GetLevelCount(j);
    Build(grid);
    Fill(grid);
}

void CColorLut::Build(const CColorGrid& grid)
{
    if (m_inputCount < 1 || m_inputCount > kLutMaxChannels || m_outputCount < 1 || m_outputCount > kLutMaxChannels)
        throw CLutIndexError();
    for (int j = 0; j < kLutMaxChannels; ++j)
    {
        if (m_levelCounts[j] < 1 || m_levelCounts[j] > kMaxLevels)
            throw CLutRangeError();
    }

    if (m_inputCount == 1)
    {
        // With a node for every byte value nothing is left to interpolate, so the grid's levels
        // are not read and no cells or weights are made.
        m_levelCounts[0] = kMaxLevels;
    }
    else
    {
        for (int j = 0; j < m_inputCount; ++j)
        {
            const int n = m_levelCounts[j];
            // A cell needs a lower and an upper level; with one level, n - 2 below would be -1.
            if (n < 2)
                throw CLutRangeError();
            uint8_t levels[kMaxLevels];
            for (int i = 0; i < n; ++i)
                levels[i] = grid.GetLevel(j, i);
            // Weights divide by the level steps and cells must cover 0..255.
            if (levels[0] != 0 || levels[n - 1] != 255)
                throw CLutRangeError();
            for (int i = 1; i < n; ++i)
            {
                if (levels[i] <= levels[i - 1])
                    throw CLutRangeError();
            }

            // i is the upper level of v's cell. Levels rise strictly, so v passes at most one per
            // step and a single increment is enough; i stops at n - 1 because the last level is
            // 255 and v ends at 254. With levels 0, 128, 255, v = 64 gets cell 0 and weight 64 *
            // 256 / 128 = 128, and v = 200 gets cell 1 and weight 72 * 256 / 127 = 145.
            int i = 1;
            for (int v = 0; v < 255; ++v)
            {
                if (levels[i] <= v)
                    ++i;
                m_cells[j][v] = static_cast<uint8_t>(i - 1);
                m_weights[j][v] = static_cast<int16_t>(((v - levels[i - 1]) * 256) / (levels[i] - levels[i - 1]));
            }
            // 255 counts as the far end of the last cell, not as the start of another one. Cell +
            // 1 is thus a valid level for every v, and the interpolators stay inside the table.
            m_cells[j][255] = static_cast<uint8_t>(n - 2);
            m_weights[j][255] = 256;
        }
    }

    // Node count in 64 bits: five channels of 256 levels would overflow 32.
    uint64_t bytes = static_cast<uint64_t>(m_outputCount);
    // All five counts enter the size, input channel or not, because Fill loops over all five.
    for (int j = 0; j < kLutMaxChannels; ++j)
        bytes *= static_cast<uint64_t>(m_levelCounts[j]);
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw CLutRangeError();

    // Strides are in nodes until the multiplication below. For 9 x 9 x 9 levels they are 1, 9 and
    // 81, so corner 5 (channels 0 and 2) is 82 nodes away, or 246 bytes with three outputs.
    int32_t strides[kLutMaxChannels];
    strides[0] = 1;
    for (int j = 1; j < kLutMaxChannels; ++j)
        strides[j] = strides[j - 1] * m_levelCounts[j - 1];
    for (int corner = 1; corner < (1 << m_inputCount); ++corner)
    {
        int32_t offset = 0;
        for (int j = 0; j < m_inputCount; ++j)
        {
            if (corner & (1 << j))
                offset += strides[j];
        }
        m_cornerOffsets[corner] = offset;
    }
    for (int corner = 1; corner < (1 << kLutMaxChannels); ++corner)
        m_cornerOffsets[corner] *= m_outputCount;

    m_table.assign(static_cast<size_t>(bytes), 0);
}

// Replaces the samples only; cells, weights and offsets stay as Build derived them. The converter
// pointer kept by the constructor is used on each call, so the converter must still exist then.
void CColorLut::Fill(const CColorGrid& grid)
{
    if (!m_converter)
        throw CLutStateError();

    uint8_t source[kConverterPixelBytes] = {};
    uint8_t converted[kConverterPixelBytes];
    uint8_t* out = m_table.data();

    // Handled before the count comparison because Build set channel 0 to 256 whatever the grid
    // says.
    if (m_inputCount == 1)
    {
        for (int v = 0; v < kMaxLevels; ++v)
        {
            source[0] = static_cast<uint8_t>(v);
            std::fill(std::begin(converted), std::end(converted), 0);
            m_converter->Convert(source, converted);
            std::memcpy(out + v * m_outputCount, converted, m_outputCount);
        }
        return;
    }

    // The table was sized from these counts; another grid must match them.
    uint8_t levels[kLutMaxChannels][kMaxLevels];
    for (int j = 0; j < kLutMaxChannels; ++j)
    {
        if (grid.GetLevelCount(j) != m_levelCounts[j])
            throw CLutRangeError();
        for (int i = 0; i < m_levelCounts[j]; ++i)
            levels[j][i] = grid.GetLevel(j, i);
    }

    const int32_t* n = m_levelCounts;
    // Channel 0 in the innermost loop matches the strides of Build, so out can advance node by
    // node. With 9 x 9 x 9 levels and three outputs, node (2, 1, 0) is number 11 and starts at
    // byte 33.
    for (int i4 = 0; i4 < n[4]; ++i4)
        for (int i3 = 0; i3 < n[3]; ++i3)
            for (int i2 = 0; i2 < n[2]; ++i2)
                for (int i1 = 0; i1 < n[1]; ++i1)
                    for (int i0 = 0; i0 < n[0]; ++i0)
                    {
                        source[0] = levels[0][i0];
                        source[1] = levels[1][i1];
                        source[2] = levels[2][i2];
                        source[3] = levels[3][i3];
                        source[4] = levels[4][i4];
                        // Cleared for each node, so a converter that writes fewer bytes than
                        // m_outputCount leaves zeros in the rest, not values from the node before.
                        std::fill(std::begin(converted), std::end(converted), 0);
                        m_converter->Convert(source, converted);
                        std::memcpy(out, converted, m_outputCount);
                        out += m_outputCount;
                    }
}

void CColorLut::SetKind(uint8_t kind)
{
    // Each input channel needs its own 256-byte curve and its own output, so three channels take
    // 768 bytes. A refused kind leaves m_kind as it was.
    if (kind == 1 && (m_outputCount != m_inputCount || m_table.size() < static_cast<size_t>(256 * m_inputCount)))
        throw CLutStateError();
    m_kind = kind;
}

uint8_t CColorLut::GetCell(int channel, uint8_t v) const
{
    if (channel < 0 || channel >= kLutMaxChannels)
        throw CLutIndexError();
    // Build fills cells and weights only for the input channels of a table with two or more
    // inputs; elsewhere this and GetWeight return 0.
    return m_cells[channel][v];
}

int16_t CColorLut::GetWeight(int channel, uint8_t v) const
{
    if (channel < 0 || channel >= kLutMaxChannels)
        throw CLutIndexError();
    return m_weights[channel][v];
}

// ---------------------------------------------------------------------------
// Conversion

// Simplex interpolation over N input channels. With the channels ordered by
// falling weight j_1..j_N, corner K_0 is the cell's lowest node and K_m adds one
// level in channel j_m; each output is
//   ((256 - w_j1) V(K_0) + sum_{m<N} (w_jm - w_j(m+1)) V(K_m) + w_jN V(K_N) + 128) >> 8.
// The coefficients are non-negative and sum to 256, so the result is a byte.
// The order comes from pairwise comparisons (ties by channel), not a sort.
template <int N>
void CColorLut::Interpolate(const uint8_t* source, uint8_t* destination, int count, ptrdiff_t sourceStride,
                            ptrdiff_t destinationStride) const
{
    const uint8_t* table = m_table.data();
    const int outputs = m_outputCount;
    for (int p = 0; p < count; ++p)
    {
        int w[N];
        int32_t base = 0;
        for (int j = 0; j < N; ++j)
        {
            const uint8_t v = source[j];
            w[j] = m_weights[j][v];
            base += m_cells[j][v] * m_cornerOffsets[1 << j];
        }

        // The rank counts the channels that go before j. On a tie only the lower channel counts,
        // so the ranks are distinct and every slot is filled: weights 10, 200, 200 give the order
        // 1, 2, 0.
        int order[N];
        for (int j = 0; j < N; ++j)
        {
            int rank = 0;
            for (int k = 0; k < N; ++k)
                rank += (w[k] > w[j]) | ((w[k] == w[j]) & (k < j));
            order[rank] = j;
        }

        // The same weights give coefficients 56, 0, 190, 10 at corners 0, 2, 6, 7. Each corner
        // keeps the bits of the one before, which walks from the lowest to the highest node of the
        // cell.
        int coefficient[N + 1];
        int32_t offset[N + 1];
        coefficient[0] = 256 - w[order[0]];
        offset[0] = 0;
        int corner = 0;
        for (int m = 1; m <= N; ++m)
        {
            corner |= 1 << order[m - 1];
            offset[m] = m_cornerOffsets[corner];
            coefficient[m] = m < N ? w[order[m - 1]] - w[order[m]] : w[order[N - 1]];
        }

        const uint8_t* node = table + base;
        for (int o = 0; o < outputs; ++o)
        {
            // Starting at 128 rounds to nearest. The largest sum is 256 * 255 + 128 = 65408, which
            // shifts down to 255, so no clamp is needed.
            int sum = 128;
            for (int m = 0; m <= N; ++m)
                sum += coefficient[m] * node[offset[m] + o];
            destination[o] = static_cast<uint8_t>(sum >> 8);
        }

        source += sourceStride;
        destination += destinationStride;
    }
}

namespace
{

// The simplex of one three-channel pixel: keys w << 2 | (2 - j) put the
// larger weight first and, on equal weights, the lower channel first (the
// general path's order); corner offsets and coefficients of the four nodes.
struct CSimplex3
{
    int32_t offset[4];
    int coefficient[4];
};

inline void OrderSimplex3(int w0, int w1, int w2, const int32_t* cornerOffsets, CSimplex3& simplex)
{
    // The channel bits make the three keys distinct, so three exchanges settle the order. Weights
    // 10, 200, 200 make keys 42, 801, 800, sorted to 801, 800, 42: channels 1, 2, 0.
    int a = (w0 << 2) | 2;
    int b = (w1 << 2) | 1;
    int c = w2 << 2;
    if (a < b)
        std::swap(a, b);
    if (b < c)
        std::swap(b, c);
    if (a < b)
        std::swap(a, b);
    const int first = 2 - (a & 3);
    const int second = 2 - (b & 3);
    const int wa = a >> 2;
    const int wb = b >> 2;
    const int wc = c >> 2;
    simplex.offset[0] = 0;
    simplex.offset[1] = cornerOffsets[1 << first];
    simplex.offset[2] = cornerOffsets[(1 << first) | (1 << second)];
    // The last corner is one level up in all three channels whatever the order, so the third
    // channel is never decoded.
    simplex.offset[3] = cornerOffsets[7];
    simplex.coefficient[0] = 256 - wa;
    simplex.coefficient[1] = wa - wb;
    simplex.coefficient[2] = wb - wc;
    simplex.coefficient[3] = wc;
}

inline void MixSimplex3(const uint8_t* node, const CSimplex3& s, uint8_t* destination)
{
    for (int o = 0; o < 3; ++o)
    {
        const int sum = 128 + s.coefficient[0] * node[o] + s.coefficient[1] * node[s.offset[1] + o] +
                        s.coefficient[2] * node[s.offset[2] + o] + s.coefficient[3] * node[s.offset[3] + o];
        destination[o] = static_cast<uint8_t>(sum >> 8);
    }
}

}  // namespace

void CColorLut::Interpolate3To3(const uint8_t* source, uint8_t* destination, int count, ptrdiff_t sourceStride,
                                ptrdiff_t destinationStride) const
{
    const uint8_t* table = m_table.data();
    const int32_t o0 = m_cornerOffsets[1];
    const int32_t o1 = m_cornerOffsets[2];
    const int32_t o2 = m_cornerOffsets[4];
    CSimplex3 simplex;
    for (int p = 0; p < count; ++p)
    {
        const uint8_t v0 = source[0];
        const uint8_t v1 = source[1];
        const uint8_t v2 = source[2];
        const int32_t base = m_cells[0][v0] * o0 + m_cells[1][v1] * o1 + m_cells[2][v2] * o2;
        // Rewrites every field of simplex, so nothing carries over from the previous pixel.
        OrderSimplex3(m_weights[0][v0], m_weights[1][v1], m_weights[2][v2], m_cornerOffsets, simplex);
        MixSimplex3(table + base, simplex, destination);
        source += sourceStride;
        destination += destinationStride;
    }
}

void CColorLut::ApplyFirstChannelPair(const uint8_t* source, const uint8_t* changed, uint8_t* before, uint8_t* after,
                                      int count) const
{
    if (m_kind != 0 || m_inputCount != 3 || m_outputCount != 3)
        throw CLutStateError();
    const uint8_t* table = m_table.data();
    const int32_t o0 = m_cornerOffsets[1];
    const int32_t o1 = m_cornerOffsets[2];
    const int32_t o2 = m_cornerOffsets[4];
    CSimplex3 simplex;
    for (int p = 0; p < count; ++p)
    {
        const uint8_t v0 = source[0];
        const uint8_t v1 = source[1];
        const uint8_t v2 = source[2];
        const uint8_t u0 = changed[p];
        // Channels 1 and 2 are common to both results, so their cells and weights are looked up
        // once. The ordering still runs twice, because a new weight in channel 0 can change its
        // place among the three.
        const int32_t rest = m_cells[1][v1] * o1 + m_cells[2][v2] * o2;
        const int w1 = m_weights[1][v1];
        const int w2 = m_weights[2][v2];
        OrderSimplex3(m_weights[0][v0], w1, w2, m_cornerOffsets, simplex);
        MixSimplex3(table + rest + m_cells[0][v0] * o0, simplex, before);
        OrderSimplex3(m_weights[0][u0], w1, w2, m_cornerOffsets, simplex);
        MixSimplex3(table + rest + m_cells[0][u0] * o0, simplex, after);
        source += 3;
        before += 3;
        after += 3;
    }
}

void CColorLut::Apply(const uint8_t* source, uint8_t* destination, int count, int sourceStride,
                      int destinationStride) const
{
    if (count < 1)
        return;
    const ptrdiff_t srcStep = sourceStride ? sourceStride : m_inputCount;
    const ptrdiff_t dstStep = destinationStride ? destinationStride : m_outputCount;
    const uint8_t* table = m_table.data();

    if (m_kind == 1)
    {
        for (int p = 0; p < count; ++p)
        {
            uint8_t v[kLutMaxChannels];
            // All input bytes are taken before the first write, so destination may overlap them.
            std::memcpy(v, source, m_inputCount);
            for (int i = 0; i < m_inputCount; ++i)
                destination[i] = table[256 * i + v[i]];
            source += srcStep;
            destination += dstStep;
        }
        return;
    }

    switch (m_inputCount)
    {
    case 1:
        for (int p = 0; p < count; ++p)
        {
            // One node per byte value: with three outputs, source byte 10 copies table bytes 30 to
            // 32.
            std::memmove(destination, table + source[0] * m_outputCount, m_outputCount);
            source += srcStep;
            destination += dstStep;
        }
        return;
    case 2: Interpolate<2>(source, destination, count, srcStep, dstStep); return;
    case 3:
        if (m_outputCount == 3)
            Interpolate3To3(source, destination, count, srcStep, dstStep);
        else
            Interpolate<3>(source, destination, count, srcStep, dstStep);
        return;
    case 4: Interpolate<4>(source, destination, count, srcStep, dstStep); return;
    case 5: Interpolate<5>(source, destination, count, srcStep, dstStep); return;
    default: throw CLutIndexError();
    }
}
