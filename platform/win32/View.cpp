#include "platform/win32/View.h"

#include <algorithm>

CLX_IMPLEMENT_DYNAMIC(CView, CWnd)
CLX_IMPLEMENT_DYNAMIC(CScrollView, CView)

CLX_BEGIN_MESSAGE_MAP(CView, CWnd)
MapMessage<&CView::OnPaint>(WM_PAINT), MapMessage<&CView::OnPrintClient>(WM_PRINTCLIENT),
    CLX_END_MESSAGE_MAP()

        CLX_BEGIN_MESSAGE_MAP(CScrollView, CView) MapMessage<&CScrollView::OnSize>(WM_SIZE),
    MapMessage<&CScrollView::OnHScroll>(WM_HSCROLL), MapMessage<&CScrollView::OnVScroll>(WM_VSCROLL),
    CLX_END_MESSAGE_MAP()

    // ---- CView -----------------------------------------------------------------

    // clang-format off
CView::CView() : m_self(std::make_shared<CView*>(this)) {}
// clang-format on

CView::~CView()
{
    *m_self = nullptr;
}

void CView::OnInitialUpdate()
{
    Invalidate(true);
}

void CView::OnPrepareDC(CDC*) {}

bool CView::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Views paint all of themselves: no class background to erase with.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(0, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */));
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

void CView::PostNcDestroy()
{
    delete this;
}

LRESULT CView::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    return 0;
}

LRESULT CView::OnPrintClient(WPARAM wParam, LPARAM)
{
    CDC dc;
    if (!dc.Attach(reinterpret_cast<HDC>(wParam)))
        return 0;
    const int saved = dc.SaveDC();
    OnPrepareDC(&dc);
    OnDraw(&dc);
    dc.RestoreDC(saved);
    dc.Detach();
    return 0;
}

// ---- CScrollView -------------------------------------------------------------

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    m_mapMode = mapMode;
    m_total = SIZE{std::max(0L, total.cx), std::max(0L, total.cy)};
    m_page = SIZE{page.cx > 0 ? page.cx : m_total.cx / 10, page.cy > 0 ? page.cy : m_total.cy / 10};
    m_line = SIZE{line.cx > 0 ? line.cx : std::max(1L, m_page.cx / 10),
                  line.cy > 0 ? line.cy : std::max(1L, m_page.cy / 10)};
    if (m_hWnd)
        UpdateBars();
}

POINT CScrollView::GetScrollPosition() const
{
    return m_position;
}

void CScrollView::OnPrepareDC(CDC* dc)
{
    SetMapMode(dc->GetSafeHdc(), m_mapMode);
    dc->SetViewportOrg(-m_position.x, -m_position.y);
}

void CScrollView::ScrollToPosition(POINT position)
{
    const RECT client = GetClientRect();
    const LONG maxX = std::max(0L, m_total.cx - (client.right - client.left));
    const LONG maxY = std::max(0L, m_total.cy - (client.bottom - client.top));
    const POINT clamped{std::clamp(position.x, 0L, maxX), std::clamp(position.y, 0L, maxY)};
    const int dx = static_cast<int>(m_position.x - clamped.x);
    const int dy = static_cast<int>(m_position.y - clamped.y);
    m_position = clamped;
    if (!m_hWnd)
        return;
    SetScrollPos(m_hWnd, SB_HORZ, static_cast<int>(clamped.x), TRUE);
    SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(clamped.y), TRUE);
    if (dx || dy)
        ScrollWindowEx(m_hWnd, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void CScrollView::UpdateBars()
{
    if (!m_hWnd || m_updatingBars)
        return;
    m_updatingBars = true;  // showing a bar sends WM_SIZE
    // Twice: one bar appearing narrows the room of the other.
    for (int pass = 0; pass < 2; ++pass)
    {
        const RECT client = GetClientRect();
        const SIZE room{client.right - client.left, client.bottom - client.top};
        const SIZE totals[2] = {SIZE{m_total.cx, room.cx}, SIZE{m_total.cy, room.cy}};
        const int bars[2] = {SB_HORZ, SB_VERT};
        for (int i = 0; i < 2; ++i)
        {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            const bool needed = totals[i].cx > totals[i].cy;
            info.nMin = 0;
            info.nMax = needed ? static_cast<int>(totals[i].cx - 1) : 0;
            info.nPage = needed ? static_cast<UINT>(totals[i].cy) : 0;
            info.nPos = static_cast<int>(i == 0 ? m_position.x : m_position.y);
            SetScrollInfo(m_hWnd, bars[i], &info, TRUE);
            ShowScrollBar(m_hWnd, bars[i], needed ? TRUE : FALSE);
        }
    }
    m_updatingBars = false;
    ScrollToPosition(m_position);
}

LRESULT CScrollView::OnSize(WPARAM, LPARAM)
{
    Default();
    UpdateBars();
    return 0;
}

void CScrollView::ScrollBy(int bar, WPARAM request)
{
    const RECT client = GetClientRect();
    const bool horizontal = bar == SB_HORZ;
    const LONG page = horizontal ? client.right - client.left : client.bottom - client.top;
    const LONG line = horizontal ? m_line.cx : m_line.cy;
    LONG position = horizontal ? m_position.x : m_position.y;
    switch (LOWORD(request))
    {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = horizontal ? m_total.cx : m_total.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        // The 32-bit track position; the message carries only 16 bits.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hWnd, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default: return;
    }
    ScrollToPosition(horizontal ? POINT{position, m_position.y} : POINT{m_position.x, position});
}

LRESULT CScrollView::OnHScroll(WPARAM wParam, LPARAM)
{
    ScrollBy(SB_HORZ, wParam);
    return 0;
}

LRESULT CScrollView::OnVScroll(WPARAM wParam, LPARAM)
{
    ScrollBy(SB_VERT, wParam);
    return 0;
}
