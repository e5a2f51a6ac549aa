// The skinned horizontal slider: a track of three "RAW" pieces (left end,
// stretched middle, right end) and a thumb whose hot spot marks the value.
//
// Protocol: made by a linked control group on a template control. A press
// captures the mouse and drags until the release or until the capture is
// lost; keys and the wheel step the value; every change is reported
// through Notify. Only the old and new thumb rectangles are repainted.
#pragma once

#include <windows.h>

#include "ui/DibSurface.h"
#include "ui/EZSkinComponent.h"
#include "ui/SSliderLayout.h"
#include "ui/win32/SCtrlBase.h"

class CSSliderCtrlSkin : public IEZSkinComponent
{
    CLX_DECLARE_DYNCREATE(CSSliderCtrlSkin)

public:
    enum ELook
    {
        keLookNormal = 0,
        keLookHot = 1,
    };

    // The track sets and thumbs from "RAW" 129-136; true when all eight exist.
    bool Reset() override;
    bool LoadFromIni(IEZSkinIni* reader, int flag) override;
    void Free() override;
    bool IsInitialised() const override { return m_initialised; }

    const CDibSurface& TrackLeft(int look) const { return m_trackLeft[look]; }
    const CDibSurface& TrackMiddle(int look) const { return m_trackMiddle[look]; }
    const CDibSurface& TrackRight(int look) const { return m_trackRight[look]; }
    const CDibSurface& Thumb(int look) const { return m_thumb[look]; }
    const CSSliderSkinMetrics& GetMetrics() const { return m_metrics; }

private:
    CDibSurface m_trackLeft[2];
    CDibSurface m_trackMiddle[2];
    CDibSurface m_trackRight[2];
    CDibSurface m_thumb[2];
    CSSliderSkinMetrics m_metrics = kSliderSkinMetrics;
    bool m_initialised = false;
};

class CSSliderCtrl : public CSCtrlBase
{
    CLX_DECLARE_DYNCREATE(CSSliderCtrl)
    CLX_DECLARE_MESSAGE_MAP()

public:
    static constexpr int kPagePercent = 20;

    CSSliderCtrl();

    void Redraw() override;
    void Draw(HDC dc) override;
    SIZE GetPreferredSize() const override;

    double ValueToX(double value) const;
    double XToValue(double x) const;
    bool IsDragging() const { return m_dragging; }
    int GetGrabOffset() const { return m_grabOffset; }
    const CSSliderLayout& GetLayout() const { return m_layout; }
    RECT GetThumbRect() const;

    // The skin component, looked up by name each time.
    static CSSliderCtrlSkin* GetSkin();

protected:
    int Width() const;
    void Drag(int x);

    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnSliderMouseMove(WPARAM, LPARAM);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnMouseWheel(WPARAM, LPARAM);
    LRESULT OnKeyDown(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    LRESULT OnCancelMode(WPARAM, LPARAM);

    CSSliderLayout m_layout;
    int m_pagePercent = kPagePercent;
    int m_grabOffset = 0;
    bool m_dragging = false;
    RECT m_lastThumb = {0, 0, 0, 0};
};
