// Running row operations on raw rows and on images.
//
// CRowPipe binds a clone of an operation once and then runs rows of raw
// pixel pointers. ApplyRowOp and CopyImageRect run an operation over a
// rectangle of two images row by row, in place in the images' memory
// through row locks (core/RowAccess.h); every binding uses keRowFnAuto.
// Rectangles are in view coordinates: (0, 0) is the view's top-left pixel.
#pragma once

#include <cstdint>

#include "core/Geometry.h"
#include "core/RowOp.h"
#include "core/RowOpExecutor.h"

class CProgressTracker;
class CRasterImage;

// A bound clone of an operation and the row pair it runs on.
class CRowPipe
{
public:
    // Formats only: no palettes. Rows up to widestRow pixels (a pipe that
    // runs through a working format makes its temporaries for them when it
    // binds; wider rows fail). A null operation stays unbound.
    CRowPipe(const CRowOp* operation, int dstFormat, int srcFormat, int widestRow = 0);
    // Formats, effective palettes and sizes from the images; without a source
    // image the source half stays absent.
    CRowPipe(const CRowOp* operation, const CRasterImage& dest, const CRasterImage* source);
    ~CRowPipe();

    CRowPipe(const CRowPipe&) = delete;
    CRowPipe& operator=(const CRowPipe&) = delete;

    bool IsBound() const { return m_executor.IsBound(); }
    // Runs one row of count pixels (x and y stay 0). False only when a row
    // through a working format could not get its temporaries.
    bool Run(int count, uint8_t* dstPixels, const uint8_t* srcPixels);

    const CRowPair& GetPair() const { return m_pair; }
    const CRowOpExecutor& GetExecutor() const { return m_executor; }

private:
    void BindClone(const CRowOp* operation);

    CRowPair m_pair{};
    CRowOpExecutor m_executor;
    CRowOp* m_op = nullptr;  // owned clone
};

// The rectangle, or the whole view (0, 0, width, height) when it is null or
// empty.
void ResolveImageRect(CIntRect& out, const CRasterImage& image, const CIntRect* rect);
// The whole view intersected with the rectangle (empty when they do not
// meet), or the whole view when the rectangle is null.
void ClipRectToImage(CIntRect& out, const CRasterImage& image, const CIntRect* rect);

// Runs the operation over the destination rectangle and the source rectangle
// of equal size (null or empty: the image's whole view), row by row, reporting each
// row to a child range of progress (a fresh root when null).
// A null source image runs the operation without a source half. Answers
// false for a null operation or destination, rectangles of different width
// or height (nothing touched), a cancel answered at the report of row k
// (rows 0 .. k - 1 done), or a row whose temporaries could not be allocated
// (the rows before it done). An operation that binds to nothing leaves the
// rows untouched and answers true. A row that cannot be locked (a
// rectangle outside its view) is thrown as a CJException.
bool ApplyRowOp(CRowOp* operation, CRasterImage* dest, const CRasterImage* source, const CIntRect* destRect,
                const CIntRect* sourceRect, CProgressTracker* progress);
// Copies (with conversion) the source rectangle into the destination
// rectangle, without progress; false at once when their sizes differ. Empty
// rectangles copy nothing.
bool CopyImageRect(CRasterImage& dest, const CIntRect& destRect, const CRasterImage& source,
                   const CIntRect& sourceRect);
// CopyImageRect with the destination's whole view as both rectangles; the
// source must be at least as large.
bool CopyImage(CRasterImage& dest, const CRasterImage& source);

// An owned byte buffer (array new).
class CByteBuffer
{
public:
    CByteBuffer() = default;
    ~CByteBuffer() { Free(); }
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Deletes the data and clears both fields.
    void Free();
    // Frees, then allocates n bytes: 0, or 102 when the allocation fails; n 0
    // gives null data and 0; a negative n gives 101 (empty).
    int Allocate(int n);
    // Grows only: below n it reallocates (contents are not kept), else 0.
    int Reserve(int n);

    int size = 0;
    uint8_t* data = nullptr;
};
