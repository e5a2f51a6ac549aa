/*
 * Paints a checkerboard by copying from rows prepared in advance. Begin builds two rows as wide as
 * the target, starting with opposite colours, and converts them if the target format is not BGRA.
 * RenderRow then only picks a row by the parity of y and copies the visible columns. End frees the
 * rows and zeroes the width, after which RenderRow writes nothing until another Begin succeeds.
 */
#include "drawing/CheckerSource.h"

#include <algorithm>
#include <cstring>

#include "core/BitOps.h"
#include "core/RowCopy.h"

// The lower limit of 1 keeps the divisions by m_cell valid, and the forced alpha backs the answer
// of IsOpaque.
CCheckerSource::CCheckerSource(int cell, uint32_t color1, uint32_t color2)
    : m_cell(cell < 1 ? 1 : cell), m_color1(color1 | 0xFF000000u), m_color2(color2 | 0xFF000000u)
{
}

bool CCheckerSource::Begin(const CPaintTarget& target)
{
    if (!CPaintSource::Begin(target))
        return false;
    m_phase = target.userBounds;
    m_width = target.image->GetWidth();
    CRowSpan description{};
    DescribeTargetRow(description, *target.image);
    m_targetFormat = description.format;
    m_targetBits = CPixelFormat(m_targetFormat).BitsPerPixel();
    // Rounds up to whole bytes, in 64 bits so that the product cannot overflow: 10 pixels of 1 bit
    // need 17 / 8 = 2 bytes.
    const int64_t targetBytes = (static_cast<int64_t>(m_width) * m_targetBits + 7) / 8;
    for (int r = 0; r < 2; ++r)
        if (m_bgra[r].Reserve(m_width * 4) != 0 ||
            (m_targetFormat != keFormatBGRA && m_target[r].Reserve(static_cast<int>(targetBytes)) != 0))
        {
            End();
            return false;
        }
    for (int x = 0; x < m_width; ++x)
    {
        // With a cell of 8 and a phase of 0, columns 0 to 7 are even and 8 to 15 odd.
        const bool odd = ((x + m_phase.left) / m_cell & 1) != 0;
        FillRow32(m_bgra[0].data + x * 4, odd ? m_color2 : m_color1, 1);
        FillRow32(m_bgra[1].data + x * 4, odd ? m_color1 : m_color2, 1);
    }
    if (m_targetFormat != keFormatBGRA)
    {
        CRowOpCopy copy;
        CRowPair pair{};
        pair.dst = description;
        pair.dst.count = m_width;
        pair.src = {keFormatBGRA, m_width, nullptr, 0, nullptr, 0, 0, m_width, 1};
        CRowOpExecutor executor;
        if (!executor.Bind(&copy, &pair, keRowFnAuto))
        {
            End();
            return false;
        }
        // The executor is bound once; only the pixel addresses change between the two rows.
        for (int r = 0; r < 2; ++r)
        {
            pair.dst.pixels = m_target[r].data;
            pair.src.pixels = m_bgra[r].data;
            if (!executor.RunRow(&pair))
            {
                End();
                return false;
            }
        }
    }
    return true;
}

bool CCheckerSource::End()
{
    for (int r = 0; r < 2; ++r)
    {
        m_bgra[r].Free();
        m_target[r].Free();
    }
    m_width = 0;
    return CPaintSource::End();
}

void CCheckerSource::RenderRow(CRowSpan& row)
{
    if (row.count <= 0 || !UseOwnRow(row) || m_width == 0)
        return;
    // Clips the span to the target: x = -3 with count 10 on a width of 5 gives first 0, end 5 and
    // skip 3, so three pixels of the caller's row stay untouched.
    const int first = std::max(row.x, 0);
    const int end = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(row.x) + row.count, m_width));
    if (end <= first)
        return;
    const int parity = (row.y + m_phase.top) / m_cell & 1;
    const int skip = first - row.x;
    if (row.format == keFormatBGRA)
    {
        std::memcpy(row.pixels + skip * 4, m_bgra[parity].data + first * 4, static_cast<size_t>(end - first) * 4);
        return;
    }
    if (row.format != m_targetFormat)
        return;
    // Formats of 8 bits or more start each pixel on a byte, so memcpy will do. Smaller pixels can
    // start inside a byte: at 1 bit, a row at x = 10 begins at bit 2 of its first byte.
    if (m_targetBits >= 8)
    {
        const int bpp = m_targetBits / 8;
        std::memcpy(row.pixels + skip * bpp, m_target[parity].data + first * bpp,
                    static_cast<size_t>(end - first) * static_cast<size_t>(bpp));
        return;
    }
    // Packed rows: row.pixels holds pixel row.x at its bit position.
    CopyBits(row.pixels, (row.x * m_targetBits) % 8 + skip * m_targetBits, m_target[parity].data, first * m_targetBits,
             (end - first) * m_targetBits);
}
