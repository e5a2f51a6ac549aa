// Views: child windows that draw a document's picture, made by runtime
// class (CCreateContext) and owned by their window: a view deletes itself
// when its window is destroyed, so create views with new.
//
// Whoever keeps a pointer to a view keeps a CViewRef, which reads null once
// the view has deleted itself.
//
// CView paints through OnPrepareDC then OnDraw (for WM_PAINT and for
// WM_PRINTCLIENT into the given context). CScrollView adds scroll bars
// over a total size in pixels (text mapping mode): OnPrepareDC moves the
// viewport origin by the scroll position, so OnDraw draws in the total
// area's coordinates.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/win32/Dc.h"
#include "platform/win32/Wnd.h"

class CView;

class CViewRef
{
public:
    CViewRef() = default;
    CView* Get() const { return m_cell ? *m_cell : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    friend class CView;
    explicit CViewRef(std::shared_ptr<CView*> cell) : m_cell(std::move(cell)) {}
    std::shared_ptr<CView*> m_cell;
};

class CView : public CWnd
{
    CLX_DECLARE_DYNAMIC(CView)
    CLX_DECLARE_MESSAGE_MAP()
public:
    ~CView() override;
    CViewRef GetRef() const { return CViewRef(m_self); }

    // After the window exists; the creator calls it once.
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc);

    bool PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;

protected:
    CView();
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

private:
    std::shared_ptr<CView*> m_self;
};

class CScrollView : public CView
{
    CLX_DECLARE_DYNAMIC(CScrollView)
    CLX_DECLARE_MESSAGE_MAP()
public:
    // mapMode: MM_TEXT (sizes in pixels). page and line 0: a tenth of the
    // total per page and a tenth of the page per line.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
    SIZE GetTotalSize() const { return m_total; }
    POINT GetScrollPosition() const;
    // Clamped to the scrollable range; the window's pixels move along.
    void ScrollToPosition(POINT position);

    void OnPrepareDC(CDC* dc) override;

protected:
    CScrollView() = default;
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    // Shows the bars that the total size needs and keeps the position valid.
    void UpdateBars();

private:
    void ScrollBy(int bar, WPARAM request);

    int m_mapMode = MM_TEXT;
    SIZE m_total{0, 0};
    SIZE m_page{0, 0};
    SIZE m_line{0, 0};
    POINT m_position{0, 0};
    bool m_updatingBars = false;
};
