// Colour lookup tables: a costly one-pixel conversion (CPixelConverter) is
// sampled once at every node of a lattice over the input channels, and each
// pixel is then converted by simplex interpolation inside its lattice cell in
// 8-bit fixed point (weights out of 256).
//
// CColorGrid says where the lattice levels of each of up to five input channels
// lie; CColorLut owns the sampled lattice, the per-channel cell and weight
// tables, and converts runs of pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

struct CColorSpace;
class CPixelConverter;

constexpr int kLutMaxChannels = 5;

// A channel outside 0..4, or an input or output count outside 1..5.
struct CLutIndexError : std::exception
{
    const char* what() const noexcept override { return "colour table channel or count out of range"; }
};

// A level count or level index out of range, grid levels that do not run
// strictly upwards from 0 to 255, or a lattice too large to address.
struct CLutRangeError : std::exception
{
    const char* what() const noexcept override { return "colour table level out of range"; }
};

// Filling a table without a converter, or a table kind its contents cannot serve.
struct CLutStateError : std::exception
{
    const char* what() const noexcept override { return "colour table not usable in this state"; }
};

class CColorGridBase
{
public:
    CColorGridBase();
    virtual ~CColorGridBase() = default;

    virtual int GetLevelCount(int channel) const;

protected:
    static void CheckChannel(int channel);

    int32_t m_levelCounts[kLutMaxChannels];
};

// Lattice levels per channel. Channel 0 has 2..256 levels, the others 1..256;
// the first channel from 1 on with one level makes every later channel one
// level. Levels start evenly spread: level i of n = ((n - 1) / 2 + 255 i) / (n - 1).
class CColorGrid : public CColorGridBase
{
public:
    CColorGrid(int c0, int c1, int c2, int c3, int c4);

    virtual uint8_t GetLevel(int channel, int index) const;
    virtual void SetLevel(int channel, int index, uint8_t value);

private:
    void CheckIndex(int channel, int index) const;

    std::vector<uint8_t> m_levels[kLutMaxChannels];
};

// Places the n levels of one channel evenly in perceived lightness between low
// and high (swapped when low > high), always keeping 0 and 255: n - k levels at
// LinearToTransfer(LstarToY(i / (n - k + 1))) scaled into low..high, then the
// bytes after low while room is left, then midpoints of the widest gaps.
// Nothing happens for a channel outside 0..4 or with fewer than 2 levels.
void SpaceLevelsByLightness(CColorGrid& grid, int channel, const CColorSpace& space, uint8_t low, uint8_t high);

// The first `count` levels of the channel form an ascending set. Inserts value
// in order unless it is present or the set already holds all of the channel's
// levels; returns the new count.
int InsertLevel(CColorGrid& grid, int channel, int count, uint8_t value);

// Inserts the midpoint of the widest gap wider than 1 (the lowest one on a
// tie) among the first `count` levels; returns the new count.
int SplitWidestGap(CColorGrid& grid, int channel, int count);

class CColorLutBase
{
public:
    CColorLutBase(int inputCount, int outputCount);
    virtual ~CColorLutBase() = default;

    // Copies up to 255 characters of text (null gives an empty name).
    virtual void SetName(const char* text);
    virtual uint8_t GetKind() const { return m_kind; }
    virtual int GetInputCount() const { return m_inputCount; }
    virtual int GetOutputCount() const { return m_outputCount; }
    virtual int GetLevelCount(int channel) const;
    // Copies the name with its terminator into a buffer of bufferSize bytes,
    // cutting it short to fit.
    virtual void GetName(char* buffer, size_t bufferSize) const;

    // Byte distance from a cell's lowest node to the node one level higher in
    // every input channel j whose bit (1 << j) is set in corner (0..31).
    int32_t GetCornerOffset(int corner) const;

protected:
    uint8_t m_kind = 0;  // 0 lattice, 1 one 256-entry curve per channel
    int32_t m_inputCount;
    int32_t m_outputCount;
    int32_t m_levelCounts[kLutMaxChannels];
    char m_name[256];
    int32_t m_cornerOffsets[1 << kLutMaxChannels];  // entry 0 is the lowest node
};

// Node (i0, ..., i4) lies at (i0 + N0 (i1 + N1 (i2 + N2 (i3 + N3 i4)))) x outputs,
// channel 0 varying fastest. A one-input table has 256 nodes in channel 0, one
// per byte value, and copies instead of interpolating.
class CColorLut : public CColorLutBase
{
public:
    // Builds the tables and fills them through the converter (not owned); the
    // grid is needed only here. The grid's levels of each input channel must
    // rise strictly from 0 to 255.
    CColorLut(int inputCount, int outputCount, const CColorGrid& grid, const CPixelConverter* converter);

    // Converts count pixels. A stride of 0 means packed pixels: the input count
    // of bytes per source pixel, the output count per destination pixel.
    // Source and destination may be the same buffer with the same stride; a
    // pixel's source bytes are all read before its destination is written.
    virtual void Apply(const uint8_t* source, uint8_t* destination, int count, int sourceStride,
                       int destinationStride) const;

    // Samples the converter at every node; the grid must have the table's
    // level counts. The converter reads up to five and writes up to five bytes.
    virtual void Fill(const CColorGrid& grid);

    // For each of count packed three-byte pixels (c0, c1, c2) and a second
    // first channel c0' (changed[i]), the pixel's conversion into before
    // and that of (c0', c1, c2) into after, three bytes each; the same
    // bytes as two Apply calls. Three inputs and three outputs only.
    void ApplyFirstChannelPair(const uint8_t* source, const uint8_t* changed, uint8_t* before, uint8_t* after,
                               int count) const;

    const uint8_t* GetTable() const { return m_table.data(); }
    size_t GetTableSize() const { return m_table.size(); }
    // Lower level index of the cell that holds v, and v's place in it (0..256).
    uint8_t GetCell(int channel, uint8_t v) const;
    int16_t GetWeight(int channel, uint8_t v) const;

protected:
    // Kind 1 reads the table as one 256-entry curve per channel; it needs as
    // many outputs as inputs and a table of at least 256 x inputs bytes.
    void SetKind(uint8_t kind);

private:
    void Build(const CColorGrid& grid);
    template <int N>
    void Interpolate(const uint8_t* source, uint8_t* destination, int count, ptrdiff_t sourceStride,
                     ptrdiff_t destinationStride) const;
    // Three inputs, three outputs: the weights ordered by comparisons.
    void Interpolate3To3(const uint8_t* source, uint8_t* destination, int count, ptrdiff_t sourceStride,
                         ptrdiff_t destinationStride) const;

    const CPixelConverter* m_converter;
    std::vector<uint8_t> m_table;
    uint8_t m_cells[kLutMaxChannels][256] = {};
    int16_t m_weights[kLutMaxChannels][256] = {};
};
