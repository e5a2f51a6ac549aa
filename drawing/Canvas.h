// ICanvas: the drawing context of the vector library. It carries the
// coordinate systems, the fill and stroke paint, the pen, the render quality,
// the font and text settings, a stack of saved states and a draw-counter
// window. CCanvas implements everything that is state; CImageCanvas draws
// into an image it owns.
//
// Coordinates: user units map to device pixels by subtracting the user
// bounds' top-left and multiplying by the zoom. Device matrix =
// S(zoom) x T(-x0, -y0) x user matrix.
#pragma once

#include "core/Geometry.h"
#include "core/RenderQuality.h"
#include "drawing/CharIterator.h"
#include "drawing/DrawingState.h"
#include "drawing/Font.h"
#include "drawing/GlyphSink.h"
#include "drawing/Painter.h"

#include <cstdint>

// These types appear below only as pointers and references, so declarations are enough.
class CImageOp;
class CMask;
class CRasterImage;
class CRowOp;

// Draw-counter window record; flags select what is written and read back.
enum : uint32_t
{
    // Flags combine with bitwise or. Setting is handled before getting, whatever the order of the
    // bits.
    keCounterSetEnabled = 0x1,
    keCounterGetEnabled = 0x2,
    keCounterGetCounter = 0x4,
    keCounterSetCounter = 0x8,
    // First and last travel together; to change one bound, read both with this flag and write both
    // back.
    keCounterGetRange = 0x10,
    keCounterSetRange = 0x20,
};

// Used in both directions: fields with a set flag are input, fields with a get flag are
// overwritten, and the others are ignored.
struct CDrawCounterWindow
{
    uint32_t flags;
    // 0 lets every counted call draw; any other value applies the range.
    int32_t enabled;
    // The number of the next drawing call, not of the last one. After three counted calls from a
    // fresh canvas it reads 4.
    int32_t counter;
    // Both ends are inclusive: 3 and 5 draw the calls 3, 4 and 5. A last below first draws nothing
    // while the window is enabled.
    int32_t first;
    int32_t last;
};

// The font and its text settings; the text renderer borrows it.
struct CFontHolder
{
    // A counted reference of the canvas, null until a font is set; GetGlyphMetrics returns -1
    // without one.
    IFont* font = nullptr;
    CDoublePoint origin = {0.0, 0.0};
    ITextPath* path1 = nullptr;  // the path text runs along
    ITextPath* path2 = nullptr;  // set: glyphs are bent along the path
    uint8_t pathMode = 0;        // not 0: glyphs are bent along the path
    // Multiplies the advances that GetGlyphMetrics reports: 10 with a scale of 1.5 gives 15.
    double scale = 1.0;
};

// Ownership as CCanvas implements it: setters take their own reference to painters, fonts and text
// paths, and clone row operations. Getters return borrowed pointers, which a later setter or
// restore may leave dangling unless the caller holds a reference.
class ICanvas
{
public:
    // Lets a canvas be deleted through this interface.
    virtual ~ICanvas() = default;
    virtual int GetKind() const = 0;
    // Returns the previous format.
    virtual int SetFormat(int format) = 0;
    virtual int GetFormat() const = 0;
    virtual bool GetPalette(int* count, const uint32_t** palette) = 0;
    // 0, or 101 (nothing changed) for a zoom that is not finite and positive.
    virtual int SetBounds(int x0, int y0, int x1, int y1, double zoom) = 0;
    // True asks for user units, false for device pixels.
    virtual CIntRect GetBounds(bool user) const = 0;
    // Takes user units. The clip is cut to the bounds, and null resets it to them.
    virtual void SetClipRect(const CIntRect* rect) = 0;
    virtual CIntRect GetClipRect() const = 0;
    virtual bool Scroll(int dx, int dy, const CIntRect* rect) = 0;
    virtual CMatrix3x3 GetMatrix() const = 0;
    // Null means identity. Call it after SetBounds, whose origin and zoom go into the device
    // matrix.
    virtual void SetMatrix(const CMatrix3x3* matrix) = 0;
    // Also switches the paint matrix on, so no UsePaintMatrix call is needed afterwards.
    virtual void SetPaintMatrix(const CMatrix3x3* matrix) = 0;
    virtual void UsePaintMatrix(bool use) = 0;
    // False when memory runs out; nothing is pushed then, so a matching RestoreState would pop an
    // older state.
    virtual bool SaveState() = 0;
    virtual bool RestoreState() = 0;
    // False when no state was saved. Otherwise it returns to the oldest saved state and leaves the
    // stack empty.
    virtual bool RestoreAllStates() = 0;
    virtual CPainter* GetFillPaint() const = 0;
    virtual bool IsFillPaintOpaque() const = 0;
    virtual void SetFillOpacity(uint8_t opacity) = 0;
    // Null removes the operation and succeeds.
    virtual bool SetFillOp(const CRowOp* op) = 0;
    // Passes the current fill opacity on to the painter, which changes that object for its other
    // holders too.
    virtual void SetFillPaint(CPainter* painter) = 0;
    virtual bool FillRect(const CIntRect* rect) = 0;
    virtual CPainter* GetStrokePaint() const = 0;
    virtual bool IsStrokePaintOpaque() const = 0;
    virtual void SetStrokeOpacity(uint8_t opacity) = 0;
    virtual bool SetStrokeOp(const CRowOp* op) = 0;
    virtual void SetStrokePaint(CPainter* painter) = 0;
    virtual double SetPenWidth(double width, int deviceWidthFlag) = 0;
    virtual double SetMiterLimit(double limit) = 0;
    virtual int SetPenStyle(int join) = 0;
    virtual int SetEndKind(int index, int kind) = 0;
    virtual CEndSize SetEndSize(int index, double lengthFactor, double widthFactor) = 0;
    virtual bool SetDash(const double* values, int count, double offset) = 0;
    virtual CMask* FillPathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip) = 0;
    virtual CMask* StrokePathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip) = 0;
    virtual bool FillMask(CMask* mask) = 0;
    virtual bool StrokeMask(CMask* mask) = 0;
    // A null image removes the mask and succeeds, leaving area and settings as they were.
    virtual bool SetMaskImage(const CRasterImage* image, const CDoubleRect* area,
                              const CImageReaderSettings* settings) = 0;
    virtual bool FillCoverageImage(const CRasterImage& image, const CIntRect* offset) = 0;
    virtual bool StrokeCoverageImage(const CRasterImage& image, const CIntRect* offset) = 0;
    virtual bool StrokePath(IPathIterator* path, const CMatrix3x3* matrix) = 0;
    virtual bool FillPath(IPathIterator* path, const CMatrix3x3* matrix) = 0;
    virtual void SetFont(IFont* font) = 0;
    virtual void GetFont(IFont** font) const = 0;
    virtual CDoublePoint GetTextOrigin() const = 0;
    virtual void SetTextOrigin(const CDoublePoint& origin) = 0;
    virtual void SetTextScale(double scale) = 0;
    virtual void SetTextPath(ITextPath* path1, uint8_t mode, ITextPath* path2) = 0;
    // Returns the number of characters handled, or -1 without a font or text or when a glyph
    // record fails. Records may be null to check the text alone; otherwise it needs room for the
    // smaller of n and the text length.
    virtual int GetGlyphMetrics(CGlyphRecord* records, int n, CCharIterator* text) = 0;
    virtual bool DrawText(const void* argument, CCharIterator* text) = 0;
    // Points at the live settings. Pointers written through it bypass the reference counting of
    // SetFont and SetTextPath.
    virtual CFontHolder* GetFontSlot() = 0;
    virtual int SetAntialias(int level) = 0;
    virtual int GetAntialias() const = 0;
    virtual int SetResolveFilter(int filter) = 0;
    virtual int GetResolveFilter() const = 0;
    virtual double SetFlatness(double flatness) = 0;
    virtual int SetFillRule(int rule) = 0;
    virtual int GetFillRule() const = 0;
    virtual int SetQualityOption(int option) = 0;
    // Either pointer may be null when only the other value is wanted.
    virtual void GetGlyphBitmapSettings(uint8_t* flag, int* limit) const = 0;
    virtual void SetGlyphBitmapSettings(int flag, int limit) = 0;
    // Points at the live settings, so a change through it takes effect without a setter and is
    // undone by RestoreState.
    virtual CRenderQuality* GetRenderQuality() = 0;
    virtual bool InitCompatible(ICanvas* other, const CIntRect* rect, double zoom) = 0;
    virtual bool BlendCanvas(ICanvas* other, const CIntRect* rect, const CRowOp* op) = 0;
    virtual int ApplyImageOp(CImageOp* op, const CIntRect* rect, const CRasterImage* mask) = 0;
    virtual bool DrawImageSampled(CRowOp* op, const CIntRect* rect, const CRasterImage& image,
                                  const CIntRect* sourceRect, const CImageReaderSettings& settings, bool flag) = 0;
    virtual bool DrawImage(CRowOp* op, const CIntRect* rect, const CRasterImage& image, const CIntRect* sourceRect) = 0;
    virtual bool DrawImageTransformed(CRowOp* op, const CIntRect* rect, const CRasterImage& image,
                                      const CMatrix3x3* matrix, const CImageReaderSettings* settings) = 0;
    virtual int DrawImageScaled(const CRasterImage& image, const CDoubleRect& area, int samplerKind, int setting,
                                CRowOp* op) = 0;
    virtual bool DrawCheckerboard(const CRasterImage& image, int cell, uint32_t color1, uint32_t color2, int x,
                                  int y) = 0;
    virtual int CopyTo(CRasterImage* out, const CIntRect& rect) = 0;
    virtual int CopyFrom(const CRasterImage& image, const CIntRect& rect) = 0;
    virtual int SetImage(const CRasterImage& image) = 0;
    virtual int ReleaseImage() = 0;
    virtual bool DrawCounterWindow(CDrawCounterWindow* record) = 0;
    virtual CRasterImage* GetImage() = 0;
};

// One saved state: what SaveState copies and RestoreState takes back.
struct CCanvasState
{
    // The state saved before this one; null at the bottom of the stack.
    CCanvasState* next = nullptr;
    // Clones owned by the state, so later changes to the canvas's operations do not reach it.
    CRowOp* fillOp = nullptr;
    CRowOp* strokeOp = nullptr;
    uint8_t fillOpacity = 255;
    uint8_t strokeOpacity = 255;
    // Both forms of the clip are kept, so a restore maps nothing.
    CIntRect deviceClip = {0, 0, 0, 0};
    CIntRect userClip = {0, 0, 0, 0};
    CDoubleRect maskArea = {0.0, 0.0, 0.0, 0.0};
    CImageReaderSettings maskSettings;
    double zoom = 1.0;
    // Copied on saving, which may throw, and moved back on restoring.
    CStrokePen pen;
    CRenderQuality quality;
    CDoublePoint textOrigin = {0.0, 0.0};
    uint8_t textPathMode = 0;
    double textScale = 1.0;
    bool usePaintMatrix = false;
    // All four matrices are stored, so a restore recomputes none of them.
    CMatrix3x3 userMatrix;
    CMatrix3x3 deviceMatrix;
    CMatrix3x3 inverseZoomMatrix;
    CMatrix3x3 paintMatrix;
    // Counted references from here down. They start as null so that a state dropped early has
    // nothing to release.
    CPainter* fillPainter = nullptr;
    CPainter* strokePainter = nullptr;
    IFont* font = nullptr;
    ITextPath* path1 = nullptr;
    ITextPath* path2 = nullptr;

    CCanvasState() = default;
    // A copy would delete the same clones and release the same references a second time.
    CCanvasState(const CCanvasState&) = delete;
    CCanvasState& operator=(const CCanvasState&) = delete;
    // Releases what the state still holds.
    ~CCanvasState();
};

// Holds the state behind the interface and leaves the drawing itself, such as PaintPath, to
// derived classes. Code that draws reads the device matrix, device clip and pen from here. As a
// glyph sink it also takes glyph outlines through DrawGlyphPath.
class CCanvas : public ICanvas, public IGlyphSink
{
public:
    CCanvas();
    ~CCanvas() override;
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    int SetFormat(int format) override;
    int GetFormat() const override { return m_format; }
    int SetBounds(int x0, int y0, int x1, int y1, double zoom) override;
    CIntRect GetBounds(bool user) const override { return user ? m_userBounds : m_deviceBounds; }
    void SetClipRect(const CIntRect* rect) override;
    CIntRect GetClipRect() const override { return m_userClip; }
    CMatrix3x3 GetMatrix() const override { return m_userMatrix; }
    void SetMatrix(const CMatrix3x3* matrix) override;
    void SetPaintMatrix(const CMatrix3x3* matrix) override;
    // Flips the flag alone; the stored matrix survives being switched off and on.
    void UsePaintMatrix(bool use) override { m_usePaintMatrix = use; }
    bool SaveState() override;
    bool RestoreState() override;
    bool RestoreAllStates() override;
    CPainter* GetFillPaint() const override { return m_fillPainter; }
    bool IsFillPaintOpaque() const override;
    void SetFillOpacity(uint8_t opacity) override;
    bool SetFillOp(const CRowOp* op) override;
    void SetFillPaint(CPainter* painter) override;
    CPainter* GetStrokePaint() const override { return m_strokePainter; }
    bool IsStrokePaintOpaque() const override;
    void SetStrokeOpacity(uint8_t opacity) override;
    bool SetStrokeOp(const CRowOp* op) override;
    void SetStrokePaint(CPainter* painter) override;
    double SetPenWidth(double width, int deviceWidthFlag) override { return m_pen.SetWidth(width, deviceWidthFlag); }
    double SetMiterLimit(double limit) override { return m_pen.SetMiterLimit(limit); }
    int SetPenStyle(int join) override { return m_pen.SetJoin(join); }
    int SetEndKind(int index, int kind) override { return m_pen.SetEndKind(index, kind); }
    CEndSize SetEndSize(int index, double lengthFactor, double widthFactor) override
    {
        return m_pen.SetEndSize(index, lengthFactor, widthFactor);
    }
    bool SetDash(const double* values, int count, double offset) override
    {
        return m_pen.SetDash(values, count, offset);
    }
    bool SetMaskImage(const CRasterImage* image, const CDoubleRect* area,
                      const CImageReaderSettings* settings) override;
    // Masks in user pixels (moved by the user bounds' top-left); with runs
    // set, in run form when that conversion succeeds. Null on failure.
    CMask* FillPathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip) override;
    CMask* StrokePathToMask(IPathIterator* path, bool runs, const CMatrix3x3* matrix, bool clip) override;
    bool StrokePath(IPathIterator* path, const CMatrix3x3* matrix) override;
    bool FillPath(IPathIterator* path, const CMatrix3x3* matrix) override;
    void SetFont(IFont* font) override;
    void GetFont(IFont** font) const override;
    CDoublePoint GetTextOrigin() const override { return m_fontHolder.origin; }
    void SetTextOrigin(const CDoublePoint& origin) override { m_fontHolder.origin = origin; }
    void SetTextScale(double scale) override { m_fontHolder.scale = scale; }
    void SetTextPath(ITextPath* path1, uint8_t mode, ITextPath* path2) override;
    int GetGlyphMetrics(CGlyphRecord* records, int n, CCharIterator* text) override;
    bool DrawText(const void* argument, CCharIterator* text) override;
    CFontHolder* GetFontSlot() override { return &m_fontHolder; }
    int SetAntialias(int level) override { return m_quality.SetAntialias(level); }
    int GetAntialias() const override { return m_quality.antialias; }
    int SetResolveFilter(int filter) override { return m_quality.SetResolveFilter(filter); }
    int GetResolveFilter() const override { return m_quality.resolveFilter; }
    double SetFlatness(double flatness) override { return m_quality.SetFlatness(flatness); }
    int SetFillRule(int rule) override { return m_quality.SetFillRule(rule); }
    int GetFillRule() const override { return m_quality.fillRule; }
    int SetQualityOption(int option) override;
    void GetGlyphBitmapSettings(uint8_t* flag, int* limit) const override;
    void SetGlyphBitmapSettings(int flag, int limit) override;
    CRenderQuality* GetRenderQuality() override { return &m_quality; }
    bool DrawCounterWindow(CDrawCounterWindow* record) override;
    // The base has no image to offer; a canvas that draws into one overrides this.
    CRasterImage* GetImage() override { return nullptr; }

    // Paints the path through a coverage mask of the given type with the
    // painter and fill rule; extra matrix on the right of the device matrix.
    virtual bool PaintPath(IPathIterator* path, int maskType, CPainter* painter, int fillRule,
                           const CMatrix3x3* matrix) = 0;

    bool DrawGlyphPath(IPathIterator* path, const CMatrix3x3* matrix, double flatness) override;

    // These references follow the live members, so SetMatrix, SetClipRect or RestoreState changes
    // what they show.
    const CMatrix3x3& GetDeviceMatrix() const { return m_deviceMatrix; }
    const CIntRect& GetDeviceClip() const { return m_deviceClip; }
    double GetZoom() const { return m_zoom; }
    const CStrokePen& GetPen() const { return m_pen; }

    // Device rectangle of a user rectangle, and back.
    CIntRect UserToDevice(const CIntRect& rect) const;
    // The rectangles are integers, so with a zoom other than 1 a round trip may not return the
    // original.
    CIntRect DeviceToUser(const CIntRect& rect) const;

protected:
    // Counts a drawing call; false when the window says it is not drawn.
    bool CountDraw();

    // Owned. SetMaskImage fills it through ShareFrom, so the caller's image object is not kept.
    CRasterImage* m_maskImage = nullptr;
    // Saved and restored together with the settings, unlike the mask image itself.
    CDoubleRect m_maskArea = {0.0, 0.0, 0.0, 0.0};
    CImageReaderSettings m_maskSettings;
    int m_format = 0;
    // Derived from the user bounds by SetBounds; the two must change together.
    CIntRect m_deviceBounds = {0, 0, 0, 0};
    CIntRect m_userBounds = {0, 0, 0, 0};
    // Derived from the user clip through UserToDevice, which depends on the bounds and zoom of
    // that moment.
    CIntRect m_deviceClip = {0, 0, 0, 0};
    CIntRect m_userClip = {0, 0, 0, 0};
    // Kept apart from the painter so that a replacement painter receives the same opacity.
    uint8_t m_fillOpacity = 255;
    uint8_t m_strokeOpacity = 255;
    // Owned clones; null means no operation.
    CRowOp* m_fillOp = nullptr;
    CRowOp* m_strokeOp = nullptr;
    // SetBounds accepts only finite values above zero, which keeps 1 / zoom defined.
    double m_zoom = 1.0;
    CMatrix3x3 m_userMatrix;
    // Computed by SetMatrix from the user matrix, origin and zoom; it does not follow SetBounds by
    // itself.
    CMatrix3x3 m_deviceMatrix;
    // Takes device pixels back to user units, leaving the user matrix applied.
    CMatrix3x3 m_inverseZoomMatrix;
    CMatrix3x3 m_paintMatrix;
    bool m_usePaintMatrix = false;
    // Each painter slot holds one counted reference and may be null.
    CPainter* m_fillPainter = nullptr;
    CPainter* m_strokePainter = nullptr;
    CStrokePen m_pen;
    CRenderQuality m_quality;
    CFontHolder m_fontHolder;
    // Newest saved state, owned with everything linked behind it.
    CCanvasState* m_states = nullptr;
    int32_t m_counterEnabled = 0;
    // Calls counted so far. DrawCounterWindow reports and accepts this number plus one.
    int32_t m_counter = 0;
    int32_t m_counterFirst = 0;
    int32_t m_counterLast = 0;

private:
    // S(zoom) x T(-x0, -y0) x matrix.
    void ToDevice(CMatrix3x3* out, const CMatrix3x3* matrix) const;
    // Puts a clone of op in the slot and deletes the old one; the slot must hold null or an owned
    // operation.
    bool ReplaceOp(CRowOp** slot, const CRowOp* op);
    CMask* FinishMask(CMask* mask, bool runs);
};
