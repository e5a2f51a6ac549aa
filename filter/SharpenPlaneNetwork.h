// Comparator networks of the engine's small windows, built per run.
//
// A network works on slots of values (bytes, or 16 bytes side by side in
// the SSE2 rows): its inputs are loaded into given slots, every operation
// writes the minimum and/or the maximum of two slots into others, and the
// chosen outputs are left in given slots. Two kinds are built:
//   - sorting n values (the columns of a window), from Batcher's odd-even
//     merge sort;
//   - the minimum, the value of rank r and the maximum of A sorted lists of
//     A values each (the columns of an A x A window), from odd-even merges;
// both pruned to the operations the outputs need, with padding values that
// stand above everything folded away, and slots reused once read for the
// last time.
#pragma once

#include <cstdint>
#include <vector>

class CSharpenNetwork
{
public:
    enum : uint8_t
    {
        keOpMinMax = 0,  // low = min(a, b), high = max(a, b)
        keOpMin = 1,     // low = min(a, b)
        keOpMax = 2,     // high = max(a, b)
    };
    struct COp
    {
        uint16_t a;
        uint16_t b;
        uint16_t low;
        uint16_t high;
        uint8_t kind;
    };

    // n values in, the same n sorted ascending out (output i = rank i).
    bool BuildSort(int n);
    // side lists of side sorted values in (input j x side + i = rank i of
    // list j); outputs 0, 1, 2 = the minimum, the value of rank `rank` and
    // the maximum of all side x side values.
    bool BuildWindowSelect(int side, int rank);

    const std::vector<COp>& Ops() const { return m_ops; }
    const std::vector<uint16_t>& InputSlots() const { return m_inputSlots; }
    const std::vector<uint16_t>& OutputSlots() const { return m_outputSlots; }
    int SlotCount() const { return m_slotCount; }

    // Runs the network on byte values: inputs in, outputs out (scalar
    // reference of the SSE2 rows).
    void Run(const uint8_t* inputs, uint8_t* outputs) const;

private:
    struct CNode
    {
        int a;
        int b;
    };
    // Builder state: value ids per wire position (-1 above everything).
    int NewInput();
    void Compare(std::vector<int>& wires, int i, int j);
    void MergeLists(std::vector<int>& wires, int lo, int n, int r);
    void SortWires(std::vector<int>& wires, int lo, int n);
    std::vector<int> Merge(const std::vector<int>& x, const std::vector<int>& y);
    bool Finish(const std::vector<int>& outputs);

    // Value v >= m_inputCount is output (v - inputs) % 2 (0 low, 1 high) of
    // node (v - inputs) / 2.
    int m_inputCount = 0;
    std::vector<CNode> m_nodes;

    std::vector<COp> m_ops;
    std::vector<uint16_t> m_inputSlots;
    std::vector<uint16_t> m_outputSlots;
    int m_slotCount = 0;
};
