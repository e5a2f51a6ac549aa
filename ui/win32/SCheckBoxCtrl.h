// The skinned check box: a "RAW" box and mark picture per look (normal, hot
// or focused, pressed) and a caption to their right.
//
// Protocol: a press captures the mouse; the release toggles the box only
// when the press began on it, the capture was held throughout and the
// release is over it. Space toggles it too. Each toggle is reported
// through Notify.
#pragma once

#include <windows.h>

#include "ui/DibSurface.h"
#include "ui/EZSkinComponent.h"
#include "ui/win32/SCtrlBase.h"

class CSCheckBoxCtrlSkin : public IEZSkinComponent
{
    CLX_DECLARE_DYNCREATE(CSCheckBoxCtrlSkin)

public:
    enum ELook
    {
        keLookNormal = 0,
        keLookHot = 1,
        keLookPressed = 2,
    };
    static constexpr int kLooks = 3;

    struct CSet
    {
        CDibSurface box;
        CDibSurface mark;
        int markX = 2;
        int markY = 2;
    };

    // Boxes from "RAW" 139-141, marks from 142-144; true when all six exist.
    bool Reset() override;
    bool LoadFromIni(IEZSkinIni* reader, int flag) override;
    void Free() override;
    bool IsInitialised() const override { return m_initialised; }

    const CSet& GetSet(int look) const { return m_sets[look]; }

private:
    CSet m_sets[kLooks];
    bool m_initialised = false;
};

class CSCheckBoxCtrl : public CSCtrlBase
{
    CLX_DECLARE_DYNCREATE(CSCheckBoxCtrl)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CSCheckBoxCtrl();

    bool CreateOn(int id, CWnd* parent) override;
    void Draw(HDC dc) override;
    SIZE GetPreferredSize() const override;
    void Redraw() override;

    bool IsTicked() const { return m_ticked; }
    void SetTicked(bool ticked);
    bool IsPressed() const { return m_pressed; }
    RECT GetBoxRect() const { return m_boxRect; }
    // The look the pieces are taken from.
    int GetLook() const;

    static CSCheckBoxCtrlSkin* GetSkin();

protected:
    // The union over the looks of each box and its placed mark.
    static RECT BoxUnion();

    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnKeyDown(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);

    bool m_ticked = false;
    bool m_pressed = false;
    RECT m_boxRect = {0, 0, 0, 0};
};
