// Medians of square windows in constant time per pixel.
//
// Every column keeps the histogram of its window rows in 16 coarse bins of
// 16 fine bins each, moved down the plane a row at a time. Along a row the
// window's coarse histogram moves by adding the entering column's and
// taking away the leaving one's, 16 bins at a time; the window's fine bins
// of a coarse bin are brought up to date only when the median falls in it.
// The plane is taken in stripes of columns so that the stripe's column
// histograms stay in cache while its rows are done. Counts are 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

class CSharpenStripeMedian
{
public:
    // Widest window taken: every window count fits a signed 16-bit lane.
    static constexpr int kMaxWindow = 181;
    // Output columns of a stripe unless told otherwise.
    static constexpr int kStripeColumns = 384;

    CSharpenStripeMedian() = default;
    ~CSharpenStripeMedian();
    CSharpenStripeMedian(const CSharpenStripeMedian&) = delete;
    CSharpenStripeMedian& operator=(const CSharpenStripeMedian&) = delete;

    // For a x a windows (a odd or even, 1 .. kMaxWindow) over rows of the
    // given columns, stripeColumns output columns at a time (at least 1).
    // False for a window out of reach or when there is no memory.
    bool Prepare(int a, int columns, int stripeColumns = kStripeColumns);

    // The median (the smallest m with more than a^2 / 2 window pixels at or
    // below it) of the window of rows y - a / 2 .. and columns x - a / 2 ..
    // for every x of the row and every y of first .. first + count - 1 into
    // out[y - first]. Rows and columns are read through the index tables,
    // whose margins reach a / 2 past either end.
    void Rows(const uint8_t* const* source, const uint16_t* rowEntries, const uint16_t* columnEntries, int first,
              int count, uint8_t* const* out);

private:
    void Stripe(const uint8_t* const* source, const uint16_t* rowEntries, const uint16_t* columnEntries, int first,
                int count, int x0, int width, uint8_t* const* out);

    int m_window = 0;
    int m_columns = 0;
    int m_stripe = 0;
    uint16_t* m_coarse = nullptr;  // [position][16]
    uint16_t* m_fine = nullptr;    // [position][256]
    void* m_block = nullptr;
};
