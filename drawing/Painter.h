// The painter: receives coverage through its span-sink interface, asks its
// paint source for the colours of the covered pixels, weights their alpha by
// coverage, opacity, an optional pattern image and an optional mask image,
// and composites them into the target through a compositing row operation
// (Over when the target names none).
//
// Protocol: Begin(target), then AddSpan / AddCoverageSpan / FillRect in
// target pixels, then End before the target or its palette changes.
// Painters are reference-counted (the count starts at 1).
//
// Weighting, each step the rounded product M(a, b) of core/PixelMath.h:
//   AddSpan          c = M(c, opacity); palette targets take c = 255 (no
//                    partial coverage there); alpha = M(alpha, c) when
//                    c < 255, then M(alpha, pattern), then M(alpha, mask)
//   AddCoverageSpan  alpha = M(alpha, pattern), M(alpha, mask), then
//                    M(alpha, M(coverage, opacity)); palette targets too
// Opaque spans of opaque sources with no pattern or mask (and no compositing
// operation of the caller's) are rendered straight into the target row.
#pragma once

#include <cstdint>
#include <memory>

#include "core/RowBlend.h"
#include "core/SpanSink.h"
#include "drawing/PaintSource.h"

class CImagePatternSource;

enum : int
{
    kePainterSolid = 1,
    kePainterImage = 6,
    kePainterChecker = 7,
};

class CPainter : public ISpanSink
{
public:
    // Takes the source (owned).
    CPainter(int kind, CPaintSource* source);
    ~CPainter() override;

    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    void AddRef() { ++m_refCount; }
    // Deletes the painter at 0; returns the count left.
    int Release();

    // False (nothing begun) without a target image, when the compositing
    // operation does not bind to the target format, when a buffer cannot be
    // allocated or a source cannot begin (a pattern or mask matrix that
    // cannot be inverted among them). The clip is intersected with the image.
    virtual bool Begin(const CPaintTarget& target);
    // Ends the sources; passes on the paint source's answer.
    virtual bool End();
    virtual int GetKind() const { return m_kind; }
    // Takes effect at the next Begin.
    virtual void SetOpacity(uint8_t opacity) { m_opacity = opacity; }
    virtual bool IsOpaque() const;
    // A grey image whose values multiply the painted alpha, drawn through
    // the matrix (image to user units); null removes it. 0, or 102 when it
    // cannot be made (or begun, inside Begin/End).
    virtual int SetPatternImage(const CRasterImage* image, bool copy, const CMatrix3x3* matrix,
                                const CImageReaderSettings* settings);

    void AddSpan(int x, int y, uint8_t coverage, int length) override;
    void AddCoverageSpan(int x, int y, const uint8_t* coverage, int length) override;
    void FillRect(int x, int y, int width, int height, uint8_t coverage) override;

    uint8_t GetOpacity() const { return m_opacity; }
    bool IsBegun() const { return m_target.image != nullptr; }
    const CIntRect& GetClip() const { return m_clip; }
    CPaintSource* GetSource() const { return m_source.get(); }

private:
    bool Fail();
    // Renders BGRA colours of n pixels at (x, y) into the row buffer and
    // applies the pattern and mask.
    void RenderWeighted(int x, int y, int n, uint8_t coverage);
    void MultiplyAlphaByGrey(CPaintSource& source, int x, int y, int n);
    void Composite(int x, int y, int n);
    // Clips a run of row y to the clip: false when nothing is left.
    bool ClipRun(int x, int y, int length, int& first, int& count) const;
    bool IsPaletteTarget() const;

    int m_refCount = 1;
    int m_kind;
    CRowOpExecutor m_executor;
    CRowPair m_pair{};
    CPaintTarget m_target{};
    CIntRect m_clip = {0, 0, 0, 0};
    CRowOp* m_op = nullptr;
    CByteBuffer m_bgra;
    CByteBuffer m_grey;
    bool m_direct = true;
    OpacityScaleRowFn m_scaleAlpha = nullptr;
    uint8_t m_opacity = 255;
    uint8_t m_opacityInForce = 255;
    const void* m_registeredPalette = nullptr;
    std::unique_ptr<CImagePatternSource> m_pattern;
    std::unique_ptr<CImagePatternSource> m_mask;
    std::unique_ptr<CPaintSource> m_source;
};

// Painters of kind 1, 6 and 7 with their source; null when an allocation or
// the source's set-up fails, or for a checkerboard cell below 1.
CPainter* CreateSolidPainter(uint32_t color);
CPainter* CreateImagePainter(const CRasterImage& image, bool copy, const CMatrix3x3* matrix,
                             const CImageReaderSettings* settings);
CPainter* CreateCheckerPainter(int cell, uint32_t color1, uint32_t color2);
