/*
 * Keeps the state of a drawing context: coordinates, clip, paints, row operations, mask, font and
 * quality. SetBounds fixes the origin and zoom from which SetClipRect and the matrix setters
 * derive their device values, so it has to run before them. Painters, fonts and text paths are
 * held as counted references, row operations as private clones. SaveState copies this state onto a
 * linked stack, and RestoreState moves it back, handing the references over instead of taking new
 * ones. CountDraw and DrawCounterWindow share the running number that decides which drawing calls
 * take effect.
 */
#include "drawing/Canvas.h"

#include "core/ImagingLibrary.h"
#include "core/RasterImage.h"
#include "core/RowOp.h"

#include <cmath>
#include <new>

namespace
{

// Null stands for no painter in this helper and the next, so callers pass empty slots without a
// test.
void AddRefPainter(CPainter* painter)
{
    if (painter != nullptr)
        painter->AddRef();
}
void ReleasePainter(CPainter* painter)
{
    if (painter != nullptr)
        painter->Release();
}

// A clone, or null for none; false when cloning fails.
bool CloneOp(const CRowOp* op, CRowOp** out)
{
    *out = nullptr;
    // Having no operation is a success; a failed clone also leaves null but returns false.
    if (op == nullptr)
        return true;
    // An exception from Clone ends here, so SaveState and ReplaceOp can report a plain false.
    try
    {
        *out = op->Clone();
    }
    catch (...)
    {
        *out = nullptr;
    }
    return *out != nullptr;
}

// clang-format off
bool ZoomIsOne(double zoom) { return std::fabs(zoom - 1.0) < 1e-8; }
// clang-format on

}  // namespace

// Does not follow next, so deleting one state leaves the rest of the stack alone.
CCanvasState::~CCanvasState()
{
    delete fillOp;
    delete strokeOp;
    ReleasePainter(fillPainter);
    ReleasePainter(strokePainter);
    ReleaseFont(font);
    ReleaseTextPath(path1);
    ReleaseTextPath(path2);
}

CCanvas::CCanvas() : m_quality(*GetDefaultRenderQuality())
{
    m_maskSettings.samplerKind = 1;
    m_maskSettings.wrapMode = 1;
    MatrixSetIdentity(&m_userMatrix);
    MatrixSetIdentity(&m_deviceMatrix);
    MatrixSetIdentity(&m_inverseZoomMatrix);
    MatrixSetIdentity(&m_paintMatrix);
    // The canvas holds the reference to each new painter until a paint setter, RestoreState or the
    // destructor releases it.
    m_fillPainter = CreateSolidPainter(0xFFFFFFFF);
    m_strokePainter = CreateSolidPainter(0xFFFFFFFF);
}

CCanvas::~CCanvas()
{
    // Each restore releases the current references and moves a saved set into the members. The
    // oldest set ends up there and is released by the lines below.
    RestoreAllStates();
    ReleaseFont(m_fontHolder.font);
    ReleaseTextPath(m_fontHolder.path1);
    ReleaseTextPath(m_fontHolder.path2);
    ReleasePainter(m_fillPainter);
    ReleasePainter(m_strokePainter);
    delete m_fillOp;
    delete m_strokeOp;
    delete m_maskImage;
}

int CCanvas::SetFormat(int format)
{
    const int old = m_format;
    m_format = format;
    return old;
}

CIntRect CCanvas::UserToDevice(const CIntRect& rect) const
{
    // With bounds starting at (100, 50), the rectangle 110, 60, 120, 70 becomes 10, 10, 20, 20
    // before the zoom.
    CIntRect out = {rect.left - m_userBounds.left, rect.top - m_userBounds.top, rect.right - m_userBounds.left,
                    rect.bottom - m_userBounds.top};
    // A zoom within 1e-8 of 1 skips the scaling, so the integer shift stays exact.
    if (!ZoomIsOne(m_zoom))
        ScaleRect(&out, m_zoom);
    return out;
}

CIntRect CCanvas::DeviceToUser(const CIntRect& rect) const
{
    CIntRect out = rect;
    // Reverses UserToDevice, so the zoom is undone before the origin is added back.
    if (!ZoomIsOne(m_zoom))
        ScaleRect(&out, 1.0 / m_zoom);
    out.left += m_userBounds.left;
    out.top += m_userBounds.top;
    out.right += m_userBounds.left;
    out.bottom += m_userBounds.top;
    return out;
}

int CCanvas::SetBounds(int x0, int y0, int x1, int y1, double zoom)
{
    // A zoom that is not finite and positive maps nothing anywhere.
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        return keErrInvalidArgument;
    // The zoom must be stored before UserToDevice runs below. The matrices are not rebuilt here;
    // they keep the old origin and zoom until SetMatrix or SetPaintMatrix is called again.
    m_zoom = zoom;
    m_userBounds = {x0, y0, x1, y1};
    // New bounds discard any earlier clip.
    m_userClip = m_userBounds;
    m_deviceBounds = UserToDevice(m_userBounds);
    m_deviceClip = m_deviceBounds;
    return keErrNone;
}

void CCanvas::SetClipRect(const CIntRect* rect)
{
    // Starts from the full bounds, not from the previous clip, so successive calls do not narrow
    // each other and null removes the clip.
    m_userClip = m_userBounds;
    // A rectangle that misses the bounds leaves a clip of zero size.
    if (rect != nullptr && !IntersectRects(&m_userClip, &m_userBounds, rect))
        m_userClip = {0, 0, 0, 0};
    m_deviceClip = UserToDevice(m_userClip);
}

void CCanvas::ToDevice(CMatrix3x3* out, const CMatrix3x3* matrix) const
{
    CMatrix3x3 zoomShift;
    MatrixSetIdentity(&zoomShift);
    MatrixScale(&zoomShift, m_zoom, m_zoom);
    CMatrix3x3 shift;
    MatrixSetIdentity(&shift);
    MatrixTranslate(&shift, -m_userBounds.left, -m_userBounds.top);
    // The shift sits on the right and so acts first. With left 100 and zoom 2, user x = 110 gives
    // (110 - 100) * 2 = 20.
    MatrixMultiply(&zoomShift, &zoomShift, &shift);
    if (matrix != nullptr)
        MatrixMultiply(out, &zoomShift, matrix);
    else
        *out = zoomShift;
}

void CCanvas::SetMatrix(const CMatrix3x3* matrix)
{
    if (matrix != nullptr)
        m_userMatrix = *matrix;
    else
        MatrixSetIdentity(&m_userMatrix);
    ToDevice(&m_deviceMatrix, &m_userMatrix);
    // Builds T(x0, y0) x S(1 / zoom), which takes device 20 back to 110 for left 100 and zoom 2.
    // The user matrix is not undone by it.
    MatrixSetIdentity(&m_inverseZoomMatrix);
    MatrixTranslate(&m_inverseZoomMatrix, m_userBounds.left, m_userBounds.top);
    CMatrix3x3 unzoom;
    MatrixSetIdentity(&unzoom);
    MatrixScale(&unzoom, 1.0 / m_zoom, 1.0 / m_zoom);
    MatrixMultiply(&m_inverseZoomMatrix, &m_inverseZoomMatrix, &unzoom);
}

void CCanvas::SetPaintMatrix(const CMatrix3x3* matrix)
{
    // Null gives the plain zoom and shift without a further matrix.
    ToDevice(&m_paintMatrix, matrix);
    m_usePaintMatrix = true;
}

bool CCanvas::SaveState()
{
    // The steps that can fail come first, while the new state holds no counted references;
    // deleting it then frees just the clones made so far, and the canvas is unchanged.
    CCanvasState* state = new (std::nothrow) CCanvasState();
    if (state == nullptr)
        return false;
    // Copying the pen may throw, which is turned into a false return.
    try
    {
        state->pen = m_pen;
    }
    catch (...)
    {
        delete state;
        return false;
    }
    if (!CloneOp(m_fillOp, &state->fillOp) || !CloneOp(m_strokeOp, &state->strokeOp))
    {
        delete state;
        return false;
    }
    state->fillOpacity = m_fillOpacity;
    state->strokeOpacity = m_strokeOpacity;
    state->deviceClip = m_deviceClip;
    state->userClip = m_userClip;
    state->maskArea = m_maskArea;
    state->maskSettings = m_maskSettings;
    state->zoom = m_zoom;
    state->quality = m_quality;
    state->textOrigin = m_fontHolder.origin;
    state->textPathMode = m_fontHolder.pathMode;
    state->textScale = m_fontHolder.scale;
    state->usePaintMatrix = m_usePaintMatrix;
    state->userMatrix = m_userMatrix;
    state->deviceMatrix = m_deviceMatrix;
    state->inverseZoomMatrix = m_inverseZoomMatrix;
    state->paintMatrix = m_paintMatrix;
    // The canvas and the state now share the painter, so each needs a reference of its own.
    state->fillPainter = m_fillPainter;
    AddRefPainter(m_fillPainter);
    state->strokePainter = m_strokePainter;
    AddRefPainter(m_strokePainter);
    state->font = m_fontHolder.font;
    AddRefFont(m_fontHolder.font);
    state->path1 = m_fontHolder.path1;
    AddRefTextPath(m_fontHolder.path1);
    state->path2 = m_fontHolder.path2;
    AddRefTextPath(m_fontHolder.path2);
    // Linked in last, so the stack never shows a half-filled state.
    state->next = m_states;
    m_states = state;
    return true;
}

bool CCanvas::RestoreState()
{
    CCanvasState* state = m_states;
    if (state == nullptr)
        return false;
    // Format, bounds, mask image and draw counter are not part of a state and keep their current
    // values.
    m_states = state->next;
    // The canvas gives up its own objects first, because the assignments below overwrite the only
    // pointers it has to them.
    delete m_fillOp;
    delete m_strokeOp;
    ReleasePainter(m_fillPainter);
    ReleasePainter(m_strokePainter);
    ReleaseFont(m_fontHolder.font);
    ReleaseTextPath(m_fontHolder.path1);
    ReleaseTextPath(m_fontHolder.path2);
    // The references move over; the emptied state releases nothing.
    m_fillOp = state->fillOp;
    m_strokeOp = state->strokeOp;
    m_fillPainter = state->fillPainter;
    m_strokePainter = state->strokePainter;
    m_fontHolder.font = state->font;
    m_fontHolder.path1 = state->path1;
    m_fontHolder.path2 = state->path2;
    state->fillOp = nullptr;
    state->strokeOp = nullptr;
    state->fillPainter = nullptr;
    state->strokePainter = nullptr;
    state->font = nullptr;
    state->path1 = nullptr;
    state->path2 = nullptr;
    m_fillOpacity = state->fillOpacity;
    m_strokeOpacity = state->strokeOpacity;
    m_deviceClip = state->deviceClip;
    m_userClip = state->userClip;
    m_maskArea = state->maskArea;
    m_maskSettings = state->maskSettings;
    m_zoom = state->zoom;
    // The state is about to be deleted, so the pen is moved instead of copied.
    m_pen = static_cast<CStrokePen&&>(state->pen);
    m_quality = state->quality;
    m_fontHolder.origin = state->textOrigin;
    m_fontHolder.pathMode = state->textPathMode;
    m_fontHolder.scale = state->textScale;
    m_usePaintMatrix = state->usePaintMatrix;
    m_userMatrix = state->userMatrix;
    m_deviceMatrix = state->deviceMatrix;
    m_inverseZoomMatrix = state->inverseZoomMatrix;
    m_paintMatrix = state->paintMatrix;
    delete state;
    return true;
}

bool CCanvas::RestoreAllStates()
{
    if (m_states == nullptr)
        return false;
    while (RestoreState())
    {
    }
    return true;
}

// clang-format off
bool CCanvas::IsFillPaintOpaque() const { return m_fillPainter != nullptr && m_fillPainter->IsOpaque(); }
// clang-format on

// clang-format off
bool CCanvas::IsStrokePaintOpaque() const { return m_strokePainter != nullptr && m_strokePainter->IsOpaque(); }
// clang-format on

void CCanvas::SetFillOpacity(uint8_t opacity)
{
    // Remembered even without a painter, since SetFillPaint applies it to the next one.
    m_fillOpacity = opacity;
    if (m_fillPainter != nullptr)
        m_fillPainter->SetOpacity(opacity);
}

void CCanvas::SetStrokeOpacity(uint8_t opacity)
{
    m_strokeOpacity = opacity;
    if (m_strokePainter != nullptr)
        m_strokePainter->SetOpacity(opacity);
}

bool CCanvas::ReplaceOp(CRowOp** slot, const CRowOp* op)
{
    CRowOp* clone = nullptr;
    // Cloned before the old operation is deleted, so op may be the very one in the slot. If
    // cloning fails, the slot ends up empty.
    const bool cloned = CloneOp(op, &clone);
    delete *slot;
    *slot = clone;
    return cloned;
}

// clang-format off
bool CCanvas::SetFillOp(const CRowOp* op) { return ReplaceOp(&m_fillOp, op); }
// clang-format on

// clang-format off
bool CCanvas::SetStrokeOp(const CRowOp* op) { return ReplaceOp(&m_strokeOp, op); }
// clang-format on

void CCanvas::SetFillPaint(CPainter* painter)
{
    // The new reference is taken before the old one is dropped; otherwise setting the current
    // painter again could destroy it.
    AddRefPainter(painter);
    ReleasePainter(m_fillPainter);
    m_fillPainter = painter;
    if (painter != nullptr)
        painter->SetOpacity(m_fillOpacity);
}

void CCanvas::SetStrokePaint(CPainter* painter)
{
    AddRefPainter(painter);
    ReleasePainter(m_strokePainter);
    m_strokePainter = painter;
    if (painter != nullptr)
        painter->SetOpacity(m_strokeOpacity);
}

bool CCanvas::SetMaskImage(const CRasterImage* image, const CDoubleRect* area, const CImageReaderSettings* settings)
{
    // The old mask goes first, so a failure below leaves the canvas without a mask. The area and
    // settings change only once the new image is in place.
    delete m_maskImage;
    m_maskImage = nullptr;
    if (image == nullptr)
        return true;
    CRasterImage* shared = new (std::nothrow) CRasterImage();
    if (shared == nullptr)
        return false;
    if (shared->ShareFrom(*image).GetCode() != keErrNone)
    {
        delete shared;
        return false;
    }
    m_maskImage = shared;
    // Without an area the mask covers its own size: a 64 x 32 image gives 0, 0, 64, 32.
    if (area != nullptr)
        m_maskArea = *area;
    else
        m_maskArea = {0.0, 0.0, static_cast<double>(image->GetWidth()), static_cast<double>(image->GetHeight())};
    if (settings != nullptr)
    {
        m_maskSettings = *settings;
    }
    else
    {
        m_maskSettings = CImageReaderSettings();
        m_maskSettings.samplerKind = 1;
        m_maskSettings.wrapMode = 2;
    }
    return true;
}

void CCanvas::SetFont(IFont* font)
{
    AddRefFont(font);
    ReleaseFont(m_fontHolder.font);
    m_fontHolder.font = font;
}

void CCanvas::GetFont(IFont** font) const
{
    // Without a font the caller's pointer is left as it was, so it should be initialised
    // beforehand. No reference is added for the caller.
    if (m_fontHolder.font != nullptr && font != nullptr)
        *font = m_fontHolder.font;
}

void CCanvas::SetTextPath(ITextPath* path1, uint8_t mode, ITextPath* path2)
{
    // Both references are taken before any release, which also covers swapping the two current
    // paths.
    AddRefTextPath(path1);
    AddRefTextPath(path2);
    ReleaseTextPath(m_fontHolder.path1);
    ReleaseTextPath(m_fontHolder.path2);
    m_fontHolder.path1 = path1;
    m_fontHolder.path2 = path2;
    m_fontHolder.pathMode = mode;
}

int CCanvas::GetGlyphMetrics(CGlyphRecord* records, int n, CCharIterator* text)
{
    IFont* font = m_fontHolder.font;
    if (font == nullptr || text == nullptr)
        return -1;
    int setCodePage = 0;
    // An iterator without a code page borrows one from the font's character set. A nonzero
    // setCodePage marks that it must be reset at the end.
    if (text->GetCodePage() == 0)
    {
        const CLogFont* logFont = font->GetLogFont();
        setCodePage = CharsetToCodePage(logFont != nullptr ? logFont->charSet : 0);
        if (setCodePage != 0)
            text->SetCodePage(setCodePage);
    }
    const int length = text->Length();
    // Room for 10 records and a text of 4 characters handles 4.
    const int count = n < length ? n : length;
    text->Rewind();
    int result = count;
    for (int i = 0; i < count; ++i)
    {
        CGlyphRecord record;
        if (!font->GetGlyphRecord(text->Next(), &record))
        {
            // Leaves the loop instead of returning, so the iterator is still rewound and its code
            // page reset. Records before this one are already written.
            result = -1;
            break;
        }
        record.advanceX *= m_fontHolder.scale;
        record.advanceY *= m_fontHolder.scale;
        if (records != nullptr)
            records[i] = record;
    }
    text->Rewind();
    if (setCodePage != 0)
        text->SetCodePage(0);
    return result;
}

int CCanvas::SetQualityOption(int option)
{
    const int old = m_quality.option;
    m_quality.option = option;
    return old;
}

void CCanvas::GetGlyphBitmapSettings(uint8_t* flag, int* limit) const
{
    if (flag != nullptr)
        *flag = static_cast<uint8_t>(m_quality.glyphBitmaps);
    if (limit != nullptr)
        *limit = m_quality.bitmapLimit;
}

void CCanvas::SetGlyphBitmapSettings(int flag, int limit)
{
    m_quality.glyphBitmaps = flag;
    m_quality.bitmapLimit = limit;
}

bool CCanvas::CountDraw()
{
    // Counted even while the window is off, so the numbering does not depend on it.
    ++m_counter;
    return m_counterEnabled == 0 || (m_counter >= m_counterFirst && m_counter <= m_counterLast);
}

bool CCanvas::DrawCounterWindow(CDrawCounterWindow* record)
{
    if (record == nullptr)
        return false;
    const uint32_t flags = record->flags;
    if ((flags & keCounterSetEnabled) != 0)
        m_counterEnabled = record->enabled;
    // CountDraw increments before it compares, hence one less is stored: setting 1 stores 0, and
    // the next call is number 1.
    if ((flags & keCounterSetCounter) != 0)
        m_counter = record->counter - 1;
    if ((flags & keCounterSetRange) != 0)
    {
        m_counterFirst = record->first;
        m_counterLast = record->last;
    }
    // Reads come after all writes, so a record with both kinds of flags gets the new values back.
    if ((flags & keCounterGetEnabled) != 0)
        record->enabled = m_counterEnabled;
    if ((flags & keCounterGetCounter) != 0)
        record->counter = m_counter + 1;
    if ((flags & keCounterGetRange) != 0)
    {
        record->first = m_counterFirst;
        record->last = m_counterLast;
    }
    return true;
}
