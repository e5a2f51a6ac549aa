#include "ui/win32/SGroupBox.h"

#include "platform/win32/Dc.h"
#include "platform/win32/GdiObject.h"
#include "ui/SGroupBoxFrame.h"
#include "ui/win32/SCtrlBase.h"

CLX_IMPLEMENT_DYNCREATE(CSGroupBox, CWnd)
static CRuntimeClassRegistration g_groupBoxClasses{RUNTIME_CLASS(CSGroupBox)};

CLX_BEGIN_MESSAGE_MAP(CSGroupBox, CWnd)
MapMessage<&CSGroupBox::OnPaint>(WM_PAINT), MapMessage<&CSGroupBox::OnPrintClient>(WM_PRINTCLIENT),
    MapMessage<&CSGroupBox::OnSysColorChange>(WM_SYSCOLORCHANGE),
    CLX_END_MESSAGE_MAP()

        CSGroupBox::CSGroupBox()
    : m_backgroundColor(GetSysColor(COLOR_BTNFACE)), m_frameColor(GroupBoxFrameColor(GetSysColor(COLOR_BTNSHADOW)))
{
}

void CSGroupBox::PreSubclassWindow()
{
    m_caption = GetWindowText();
    SetWindowText("");
    CWnd::PreSubclassWindow();
}

void CSGroupBox::Paint(HDC dc)
{
    const RECT client = GetClientRect();
    const CIntRect r = GroupBoxFrameRect(CIntRect{client.left, client.top, client.right, client.bottom});

    CFont font;
    CSCtrlBase::MakeCaptionFont(font);
    HGDIOBJ oldFont = SelectObject(dc, font.GetSafeHandle());
    SIZE text = {0, 0};
    GetTextExtentPoint32A(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &text);

    HPEN pen = CreatePen(PS_SOLID, 1, m_frameColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    CGroupBoxEdge edges[4];
    GroupBoxEdges(r, edges);
    for (const CGroupBoxEdge& e : edges)
    {
        MoveToEx(dc, e.x0, e.y0, nullptr);
        LineTo(dc, e.x1, e.y1);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    for (const CGroupBoxPixel& p : GroupBoxCornerPixels(r, m_frameColor, m_backgroundColor))
        SetPixel(dc, p.x, p.y, p.colour);

    if (!m_caption.empty())
    {
        const RECT caption = {client.left + 16, client.top, client.left + text.cx + 19, client.top + text.cy + 1};
        HBRUSH brush = CreateSolidBrush(m_backgroundColor);
        FillRect(dc, &caption, brush);
        DeleteObject(brush);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, caption.left, caption.top, m_caption.c_str(), static_cast<int>(m_caption.size()));
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    SelectObject(dc, oldFont);
}

LRESULT CSGroupBox::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    Paint(dc.GetSafeHdc());
    return 0;
}

LRESULT CSGroupBox::OnPrintClient(WPARAM wParam, LPARAM)
{
    if (wParam != 0)
        Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT CSGroupBox::OnSysColorChange(WPARAM, LPARAM)
{
    m_frameColor = GetSysColor(COLOR_BTNSHADOW);
    m_backgroundColor = GetSysColor(COLOR_BTNFACE);
    return Default();
}
