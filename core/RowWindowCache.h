// Rows of an image in a working pixel format of a kernel's choice.
//
// Protocol: construct with the working format and a direction, Setup with
// the image and a slot count, then for each row the kernel needs GetRow
// (y, x, width) ... ReleaseRow(y); Reset or destroy at the end.
//   Read direction:  GetRow converts the image's pixels into a slot buffer.
//   Write direction: ReleaseRow converts the slot buffer into the image.
// A slot remembers the row and span it holds after its last release, so a
// later GetRow of the same row, column and width returns the same buffer
// without converting again; a different span of the row takes another
// slot. When the image's view format already is the working format nothing
// is converted and GetRow hands out the image's own locked row.
// Slot buffers hold the view's full width in the working format, rounded
// up to whole 32-bit words.
// A cache belongs to one thread; row locks failing inside the image are
// thrown as CJException.
#pragma once

#include <cstdint>

#include "core/RowCopy.h"
#include "core/RowOp.h"
#include "core/RowOpExecutor.h"

class CRasterImage;

enum : int
{
    keRowWindowRead = 0,
    keRowWindowWrite = 1,
};

class CRowWindowCache
{
public:
    // useCount of a slot that never held a row.
    static constexpr int kNeverUsed = -9999;

    struct CSlot
    {
        int y;
        int x;
        int width;
        uint8_t* buffer;  // rowBytes bytes in the working format; null when not converting
        uint8_t* raw;     // the image's locked row while the slot is in use
        int useCount;
    };

    CRowWindowCache(int workingFormat, int direction);
    ~CRowWindowCache();

    CRowWindowCache(const CRowWindowCache&) = delete;
    CRowWindowCache& operator=(const CRowWindowCache&) = delete;

    // Resets, then binds the image (not owned): the converter when the
    // image's view format differs from the working format, the slot array
    // and, when converting, one buffer per slot. False (after a reset) for
    // a null image, a negative slot count, a failed allocation, or a
    // conversion the copy rows cannot make.
    bool Setup(CRasterImage* image, int slotCount);
    // The working-format pixels of row y from column x, width pixels (-1:
    // to the view's right edge): a slot buffer when converting, else the
    // image's row. Null when every slot is in use, before Setup, or when a
    // conversion could not get its temporaries.
    uint8_t* GetRow(int y, int x, int width);
    // Ends one use of the row y (the first slot of it in use), or of that
    // exact span; in write direction the slot's pixels are converted into
    // the image first. The last use unlocks the image's cached row.
    void ReleaseRow(int y);
    void ReleaseRow(int y, int x, int width);
    // Unbinds the converter, frees buffers and slots and forgets the image;
    // the working format and direction stay.
    void Reset();

    bool IsConverting() const { return converting; }
    int GetRowBytes() const { return rowBytes; }
    int GetSlotCount() const { return slotCount; }
    int GetWorkingFormat() const { return workingFormat; }
    int GetDirection() const { return direction; }
    // Rows converted since construction (either direction).
    int GetConversionCount() const { return conversions; }

private:
    // The first slot holding row y (and the span {x, width} when given).
    CSlot* FindSlot(int y, const int* span, bool inUseOnly);
    void Release(CSlot& slot);
    bool Convert(CSlot& slot, bool intoImage);

    CRasterImage* image = nullptr;
    int slotCount = 0;
    int rowBytes = 0;
    CSlot* slots = nullptr;
    int direction;
    CRowOpCopy copy;
    CRowOpExecutor executor;
    CRowPair pair{};
    int workingFormat;
    bool converting = false;
    int conversions = 0;
};
