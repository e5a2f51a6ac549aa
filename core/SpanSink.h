// Receiver of coverage from the rasterizer and from coverage images.
//
// Coverage is a byte per pixel, 0 (none) to 255 (full); spans lie on one
// row, from x to x + length - 1. AddSpan is the one operation every sink
// implements; the others come in terms of it unless a sink does better:
// AddCoverageSpan cuts its array into runs of equal non-zero bytes (zero
// bytes are skipped), FillRect calls AddSpan once per row.
#pragma once

#include <cstdint>

class ISpanSink
{
public:
    virtual ~ISpanSink() = default;

    virtual void AddSpan(int x, int y, uint8_t coverage, int length) = 0;

    virtual void AddCoverageSpan(int x, int y, const uint8_t* coverage, int length)
    {
        int i = 0;
        while (i < length)
        {
            const uint8_t c = coverage[i];
            int end = i + 1;
            while (end < length && coverage[end] == c)
                ++end;
            if (c != 0)
                AddSpan(x + i, y, c, end - i);
            i = end;
        }
    }

    virtual void FillRect(int x, int y, int width, int height, uint8_t coverage)
    {
        for (int row = 0; row < height; ++row)
            AddSpan(x, y + row, coverage, width);
    }
};
