/*
 * Lends out image rows in a working pixel format through a fixed set of slots that remember the
 * span they last held. Setup binds one converter and gives the slots buffers only when the formats
 * differ. GetRow then finds or claims a slot and locks the row, and ReleaseRow writes back and
 * unlocks. The useCount field steers this: kNeverUsed is blank, 0 is idle but remembered, above 0
 * is in use. Match each GetRow with a release before Reset, which neither writes back nor unlocks.
 */
#include "core/RowWindowCache.h"

#include <climits>
#include <new>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"

// clang-format off
CRowWindowCache::CRowWindowCache(int format, int dir) : direction(dir), workingFormat(format) {}
// clang-format on

CRowWindowCache::~CRowWindowCache()
{
    Reset();
}

void CRowWindowCache::Reset()
{
    executor.Reset();
    if (slots)
    {
        // FreeBytes needs the buffer size, so rowBytes is cleared only after this loop.
        for (int i = 0; i < slotCount; ++i)
            FreeBytes(slots[i].buffer, static_cast<size_t>(rowBytes));
        delete[] slots;
    }
    slots = nullptr;
    image = nullptr;
    slotCount = 0;
    rowBytes = 0;
    converting = false;
    pair = CRowPair{};
}

// The converter runs between the image's view format (with its effective
// palette) and the working format: image -> working when reading, working
// -> image when writing.
bool CRowWindowCache::Setup(CRasterImage* target, int count)
{
    Reset();
    if (!target || count < 0)
        return false;

    // Widened to 64 bits before multiplying, so an oversized row is refused below instead of
    // wrapping. Five pixels at 24 bits are 120 bits: (120 + 31) / 32 = 4 words, 16 bytes.
    const long long bits = static_cast<long long>(target->GetWidth()) * CPixelFormat(workingFormat).BitsPerPixel();
    const long long bytes = (bits + 31) / 32 * 4;
    if (bytes > INT_MAX)
        return false;

    image = target;
    converting = target->GetViewFormat() != workingFormat;
    if (converting)
    {
        if (direction == keRowWindowWrite)
        {
            pair.SetDest(*target, 0, 0);
            pair.src.format = workingFormat;
        }
        else
        {
            pair.SetSource(*target, 0, 0);
            pair.dst.format = workingFormat;
        }
        if (!executor.Bind(&copy, &pair, keRowFnAuto))
        {
            Reset();
            return false;
        }
    }
    rowBytes = static_cast<int>(bytes);

    // A count of 0 still allocates one slot to keep the pointer non-null; slotCount stays 0, so
    // GetRow finds no slot and returns null.
    slots = new (std::nothrow) CSlot[count > 0 ? count : 1];
    if (!slots)
    {
        Reset();
        return false;
    }
    // The count and the null buffers are in place before any buffer is allocated, so Reset can
    // walk the whole array after a failure halfway.
    slotCount = count;
    for (int i = 0; i < count; ++i)
        slots[i] = CSlot{0, 0, 0, nullptr, nullptr, kNeverUsed};
    if (converting)
        for (int i = 0; i < count; ++i)
        {
            slots[i].buffer = AllocBytes(static_cast<size_t>(rowBytes));
            if (!slots[i].buffer)
            {
                Reset();
                return false;
            }
        }
    return true;
}

CRowWindowCache::CSlot* CRowWindowCache::FindSlot(int y, const int* span, bool inUseOnly)
{
    for (int i = 0; i < slotCount; ++i)
    {
        CSlot& s = slots[i];
        // Blank slots carry y 0 from Setup and would otherwise match row 0.
        if (s.useCount == kNeverUsed || s.y != y)
            continue;
        if (span && (s.x != span[0] || s.width != span[1]))
            continue;
        if (inUseOnly && s.useCount <= 0)
            continue;
        return &s;
    }
    return nullptr;
}

bool CRowWindowCache::Convert(CSlot& slot, bool intoImage)
{
    CRowSpan& imageHalf = intoImage ? pair.dst : pair.src;
    CRowSpan& workHalf = intoImage ? pair.src : pair.dst;
    pair.dst.count = pair.src.count = slot.width;
    imageHalf.pixels = slot.raw;
    imageHalf.x = slot.x;
    imageHalf.y = slot.y;
    workHalf.pixels = slot.buffer;
    // The buffer begins with the span's first pixel, so its column is 0 whatever slot.x is.
    workHalf.x = 0;
    workHalf.y = slot.y;
    if (!executor.RunRow(&pair))
        return false;
    ++conversions;
    return true;
}

uint8_t* CRowWindowCache::GetRow(int y, int x, int width)
{
    if (!image || !slots)
        return nullptr;
    if (width == -1)
        width = image->GetWidth() - x;

    const int span[2] = {x, width};
    // A converted row found here is not converted again, so later changes to the image's pixels do
    // not show in it.
    if (CSlot* held = FindSlot(y, span, false))
    {
        // The last release cleared raw and unlocked the row, so an idle slot must lock it again.
        if (held->useCount == 0)
            held->raw = image->GetRowPtr(y, x, width);
        ++held->useCount;
        return converting ? held->buffer : held->raw;
    }

    CSlot* slot = nullptr;
    for (int i = 0; i < slotCount && !slot; ++i)
        if (slots[i].useCount == kNeverUsed)
            slot = &slots[i];
    // Idle slots are reused only when no blank one is left; the lowest index goes first, not the
    // oldest.
    for (int i = 0; i < slotCount && !slot; ++i)
        if (slots[i].useCount == 0)
            slot = &slots[i];
    if (!slot)
        return nullptr;

    uint8_t* raw = image->GetRowPtr(y, x, width);  // throws before the slot changes
    slot->y = y;
    slot->x = x;
    slot->width = width;
    slot->raw = raw;
    slot->useCount = 1;
    // In write direction nothing is loaded from the image, so the caller must fill the whole span
    // before releasing it.
    if (converting && direction == keRowWindowRead && !Convert(*slot, false))
    {
        // No stale pixels: the slot is given up and the row unlocked.
        slot->raw = nullptr;
        slot->useCount = kNeverUsed;
        image->UnlockCachedRow(y);
        return nullptr;
    }
    return converting ? slot->buffer : slot->raw;
}

void CRowWindowCache::ReleaseRow(int y)
{
    if (CSlot* slot = FindSlot(y, nullptr, true))
        Release(*slot);
}

void CRowWindowCache::ReleaseRow(int y, int x, int width)
{
    if (!image)
        return;
    // Resolved as in GetRow, so that -1 matches the width stored in the slot.
    if (width == -1)
        width = image->GetWidth() - x;
    const int span[2] = {x, width};
    if (CSlot* slot = FindSlot(y, span, true))
        Release(*slot);
}

// The raw pointer stays while other uses of the slot remain, so each of
// them can still write back.
void CRowWindowCache::Release(CSlot& slot)
{
    // Runs at each release, not just the last: two uses of one slot convert it twice.
    if (converting && direction == keRowWindowWrite)
        Convert(slot, true);
    if (--slot.useCount > 0)
        return;
    // Only raw is cleared; y, x and width stay so that GetRow can find the slot again.
    slot.raw = nullptr;
    if (slot.y >= 0 && slot.y < image->GetHeight())
        image->UnlockCachedRow(slot.y);
}
