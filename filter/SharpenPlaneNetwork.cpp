#include "filter/SharpenPlaneNetwork.h"

#include <algorithm>

namespace
{

constexpr int kAbove = -1;  // a padding value above every real one

int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

}  // namespace

int CSharpenNetwork::NewInput()
{
    return m_inputCount++;
}

void CSharpenNetwork::Compare(std::vector<int>& wires, int i, int j)
{
    const int a = wires[i];
    const int b = wires[j];
    if (b == kAbove)
        return;
    if (a == kAbove)
    {
        wires[i] = b;
        wires[j] = kAbove;
        return;
    }
    // Node outputs are numbered after the inputs once they are all known:
    // keep node indices here and renumber in Finish.
    const int node = static_cast<int>(m_nodes.size());
    m_nodes.push_back({a, b});
    wires[i] = -2 - 2 * node;      // low output
    wires[j] = -2 - 2 * node - 1;  // high output
}

// Batcher's odd-even merge of wires lo .. lo + n - 1 (step r): both halves
// sorted in, all sorted out.
void CSharpenNetwork::MergeLists(std::vector<int>& wires, int lo, int n, int r)
{
    const int m = r * 2;
    if (m < n)
    {
        MergeLists(wires, lo, n, m);
        MergeLists(wires, lo + r, n, m);
        for (int i = lo + r; i + r < lo + n; i += m)
            Compare(wires, i, i + r);
    }
    else
    {
        Compare(wires, lo, lo + r);
    }
}

void CSharpenNetwork::SortWires(std::vector<int>& wires, int lo, int n)
{
    if (n > 1)
    {
        const int m = n / 2;
        SortWires(wires, lo, m);
        SortWires(wires, lo + m, m);
        MergeLists(wires, lo, n, 1);
    }
}

std::vector<int> CSharpenNetwork::Merge(const std::vector<int>& x, const std::vector<int>& y)
{
    const int p = PowerOfTwoAtLeast(static_cast<int>(std::max(x.size(), y.size())));
    std::vector<int> wires(2 * static_cast<size_t>(p), kAbove);
    std::copy(x.begin(), x.end(), wires.begin());
    std::copy(y.begin(), y.end(), wires.begin() + p);
    MergeLists(wires, 0, 2 * p, 1);
    wires.resize(x.size() + y.size());
    return wires;
}

bool CSharpenNetwork::BuildSort(int n)
{
    m_inputCount = 0;
    m_nodes.clear();
    if (n < 1)
        return false;
    const int p = PowerOfTwoAtLeast(n);
    std::vector<int> wires(static_cast<size_t>(p), kAbove);
    for (int i = 0; i < n; ++i)
        wires[i] = NewInput();
    SortWires(wires, 0, p);
    wires.resize(static_cast<size_t>(n));
    return Finish(wires);
}

bool CSharpenNetwork::BuildWindowSelect(int side, int rank)
{
    m_inputCount = 0;
    m_nodes.clear();
    if (side < 1 || rank < 0 || rank >= side * side)
        return false;
    std::vector<std::vector<int>> lists(static_cast<size_t>(side));
    for (auto& list : lists)
        for (int i = 0; i < side; ++i)
            list.push_back(NewInput());
    // Pairwise merges, shortest lists first.
    while (lists.size() > 1)
    {
        std::stable_sort(lists.begin(), lists.end(),
                         [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() < b.size(); });
        std::vector<int> merged = Merge(lists[0], lists[1]);
        lists.erase(lists.begin(), lists.begin() + 2);
        lists.push_back(std::move(merged));
    }
    const std::vector<int>& all = lists[0];
    return Finish({all[0], all[static_cast<size_t>(rank)], all.back()});
}

// Prunes the nodes to what the outputs need and gives every value a slot.
bool CSharpenNetwork::Finish(const std::vector<int>& outputs)
{
    // Values: inputs 0 .. n - 1, node k's low n + 2k, high n + 2k + 1.
    const int n = m_inputCount;
    auto value = [n](int wire) { return wire >= 0 ? wire : n + (-2 - wire); };
    const int valueCount = n + 2 * static_cast<int>(m_nodes.size());
    std::vector<char> needed(static_cast<size_t>(valueCount), 0);
    for (int w : outputs)
        needed[value(w)] = 1;
    std::vector<uint8_t> kinds(m_nodes.size(), 0xFF);
    for (int k = static_cast<int>(m_nodes.size()) - 1; k >= 0; --k)
    {
        const bool low = needed[n + 2 * k] != 0;
        const bool high = needed[n + 2 * k + 1] != 0;
        if (!low && !high)
            continue;
        kinds[k] = low && high ? keOpMinMax : (low ? keOpMin : keOpMax);
        needed[value(m_nodes[k].a)] = 1;
        needed[value(m_nodes[k].b)] = 1;
    }

    // Last reader of every value (outputs live to the end).
    const int end = static_cast<int>(m_nodes.size());
    std::vector<int> lastUse(static_cast<size_t>(valueCount), -1);
    for (int k = 0; k < end; ++k)
        if (kinds[k] != 0xFF)
            lastUse[value(m_nodes[k].a)] = lastUse[value(m_nodes[k].b)] = k;
    for (int w : outputs)
        lastUse[value(w)] = end;

    std::vector<int> slotOf(static_cast<size_t>(valueCount), -1);
    std::vector<int> freeSlots;
    int slots = 0;
    auto take = [&]() {
        if (!freeSlots.empty())
        {
            const int s = freeSlots.back();
            freeSlots.pop_back();
            return s;
        }
        return slots++;
    };
    m_inputSlots.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
    {
        slotOf[i] = take();
        m_inputSlots[i] = static_cast<uint16_t>(slotOf[i]);
    }
    // An input nobody reads frees its slot at once.
    for (int i = n - 1; i >= 0; --i)
        if (lastUse[i] < 0)
            freeSlots.push_back(slotOf[i]);

    m_ops.clear();
    for (int k = 0; k < end; ++k)
    {
        if (kinds[k] == 0xFF)
            continue;
        const int a = value(m_nodes[k].a);
        const int b = value(m_nodes[k].b);
        COp op = {static_cast<uint16_t>(slotOf[a]), static_cast<uint16_t>(slotOf[b]), 0, 0, kinds[k]};
        // Inputs read for the last time give their slots to the outputs;
        // an operation reads both inputs before it writes.
        if (lastUse[a] == k)
            freeSlots.push_back(slotOf[a]);
        if (lastUse[b] == k)
            freeSlots.push_back(slotOf[b]);
        const int low = n + 2 * k;
        const int high = low + 1;
        if (kinds[k] != keOpMax)
        {
            slotOf[low] = take();
            op.low = static_cast<uint16_t>(slotOf[low]);
        }
        if (kinds[k] != keOpMin)
        {
            slotOf[high] = take();
            op.high = static_cast<uint16_t>(slotOf[high]);
        }
        m_ops.push_back(op);
        // Outputs nobody reads (only possible for pruned halves) are none here.
    }
    m_outputSlots.clear();
    for (int w : outputs)
        m_outputSlots.push_back(static_cast<uint16_t>(slotOf[value(w)]));
    m_slotCount = slots;
    m_nodes.clear();
    m_nodes.shrink_to_fit();
    return slots <= 0xFFFF;
}

void CSharpenNetwork::Run(const uint8_t* inputs, uint8_t* outputs) const
{
    std::vector<uint8_t> slots(static_cast<size_t>(m_slotCount));
    for (size_t i = 0; i < m_inputSlots.size(); ++i)
        slots[m_inputSlots[i]] = inputs[i];
    for (const COp& op : m_ops)
    {
        const uint8_t a = slots[op.a];
        const uint8_t b = slots[op.b];
        if (op.kind != keOpMax)
            slots[op.low] = a < b ? a : b;
        if (op.kind != keOpMin)
            slots[op.high] = a < b ? b : a;
    }
    for (size_t i = 0; i < m_outputSlots.size(); ++i)
        outputs[i] = slots[m_outputSlots[i]];
}
