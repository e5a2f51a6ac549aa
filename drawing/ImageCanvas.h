// CImageCanvas: the canvas that owns a raster image and draws into it. Paths
// become coverage masks painted by the fill or stroke painter; images are
// copied, blended, resampled or sampled into the canvas image through row
// operations; glyphs arrive through the glyph sink.
//
// Pixels: device pixels are the canvas image's pixels (device bounds
// (0, 0, width, height) once bounds or an image are set). Image-drawing calls
// place source pixels one to one on device pixels unless they scale or
// sample, and never read outside their source image.
#pragma once

#include "core/RasterImage.h"
#include "drawing/Canvas.h"

class CImageCanvas : public CCanvas
{
public:
    CImageCanvas() = default;
    ~CImageCanvas() override = default;

    int GetKind() const override { return 0; }
    // 256 and the grey ramp for the 8-bit grey formats, else the image's
    // palette (0 and null without one); false without an image.
    bool GetPalette(int* count, const uint32_t** palette) override;
    // As CCanvas, then the identity user matrix; an image of another size
    // than the device bounds is made anew (unfilled) in the canvas format.
    // Returns that creation's error.
    int SetBounds(int x0, int y0, int x1, int y1, double zoom) override;
    // Moves the pixels of the user rectangle (the whole image when null) by
    // minus (dx, dy) user units.
    bool Scroll(int dx, int dy, const CIntRect* rect) override;
    bool FillRect(const CIntRect* rect) override;
    // Masks in user pixels (as FillPathToMask makes them).
    bool FillMask(CMask* mask) override;
    bool StrokeMask(CMask* mask) override;
    // A grey coverage image at the device translation plus the offset's
    // top-left; false unless the device matrix is a translation.
    bool FillCoverageImage(const CRasterImage& image, const CIntRect* offset) override;
    bool StrokeCoverageImage(const CRasterImage& image, const CIntRect* offset) override;
    bool InitCompatible(ICanvas* other, const CIntRect* rect, double zoom) override;
    // The other canvas's image combined into the rectangle (its user bounds
    // when null): the part outside this canvas is cropped, and an image whose
    // size is not the rectangle's device size is resampled (bilinear) to it.
    // The operation, or Over.
    bool BlendCanvas(ICanvas* other, const CIntRect* rect, const CRowOp* op) override;
    int ApplyImageOp(CImageOp* op, const CIntRect* rect, const CRasterImage* mask) override;
    // As DrawImage with rows read by an image reader (settings' wrap mode for
    // pixels outside the image); false when the flag is set.
    bool DrawImageSampled(CRowOp* op, const CIntRect* rect, const CRasterImage& image, const CIntRect* sourceRect,
                          const CImageReaderSettings& settings, bool flag) override;
    // Source pixels one to one from the source rectangle's top-left (the
    // image's origin without one; it must have the rectangle's size) onto
    // the rectangle's device pixels, clipped by the device clip and by the
    // image. The operation, or a copy.
    bool DrawImage(CRowOp* op, const CIntRect* rect, const CRasterImage& image, const CIntRect* sourceRect) override;
    // The image through the matrix (image to user units) into the
    // rectangle; whole-pixel translations draw as DrawImage.
    bool DrawImageTransformed(CRowOp* op, const CIntRect* rect, const CRasterImage& image, const CMatrix3x3* matrix,
                              const CImageReaderSettings* settings) override;
    int DrawImageScaled(const CRasterImage& image, const CDoubleRect& area, int samplerKind, int setting,
                        CRowOp* op) override;
    // A checkerboard whose cells start at user (x, y) under the image, then
    // the image over it at the user bounds' top-left.
    bool DrawCheckerboard(const CRasterImage& image, int cell, uint32_t color1, uint32_t color2, int x, int y) override;
    int CopyTo(CRasterImage* out, const CIntRect& rect) override;
    // The given image's pixels inside the rectangle's device pixels, copied
    // to the same place of the canvas image.
    int CopyFrom(const CRasterImage& image, const CIntRect& rect) override;
    int SetImage(const CRasterImage& image) override;
    int ReleaseImage() override;
    CRasterImage* GetImage() override { return &m_image; }

    bool PaintPath(IPathIterator* path, int maskType, CPainter* painter, int fillRule,
                   const CMatrix3x3* matrix) override;

    bool DrawGlyphBitmap(const CRasterImage& image, const CDoubleRect& position) override;
    bool CanUseGlyphBitmaps() override;

    // What a painter paints into: the canvas image, clip, matrices, the mask
    // image and the painter's compositing operation.
    CPaintTarget MakePaintTarget(const CPainter* painter);
    // Renders the mask into the painter; fill rule -1 keeps the default
    // record's rule. True without a painter or a mask.
    bool PaintThroughMask(CPainter* painter, CMask* mask, int fillRule);

private:
    bool PaintCoverageImage(CPainter* painter, const CRasterImage& image, const CIntRect* offset);
    // The device rectangle clipped by the device clip, and from where in the
    // source (device pixels, one to one) it is read.
    bool ClipImageDraw(const CIntRect* rect, const CIntRect* sourceRect, CIntRect* device, int* sx, int* sy) const;
    // Runs the operation from source (sx, sy) onto the device rectangle,
    // clipped to the image; no counting.
    bool DrawImageDevice(CRowOp* op, const CIntRect& device, const CRasterImage& image, int sx, int sy);
    bool DrawImageSampledDevice(CRowOp* op, const CIntRect& device, const CRasterImage& image, int sx, int sy,
                                const CImageReaderSettings& settings);
    bool DrawImageThroughReader(CRowOp* op, const CIntRect& device, const CRasterImage& image,
                                const CMatrix3x3& inverse, const CImageReaderSettings& settings);
    // Steps of DrawImageScaled: 1 when drawn through a resample, 0 when the
    // general path must run, or the negative of an error.
    int DrawImageResampled(const CRasterImage& image, const CDoubleRect& area, int samplerKind, CRowOp* op);
    int DrawImagePainted(const CRasterImage& image, const CDoubleRect& area, const CMatrix3x3& placement,
                         int samplerKind, int setting, CRowOp* op);

    CRasterImage m_image;
};

// A new image canvas whose images are made in the format; null when it
// cannot be allocated.
CImageCanvas* CreateImageCanvas(int format);
