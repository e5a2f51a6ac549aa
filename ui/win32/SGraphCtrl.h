// The skinned response graph: a small picture of how the sharpening
// response changes with the value, over the "RAW" 138 background.
//
// Protocol: made by a linked control group on a template control; it takes
// the process-wide graph kind when its window is made and handles no input.
#pragma once

#include <windows.h>

#include "ui/DibSurface.h"
#include "ui/EZSkinComponent.h"
#include "ui/win32/SValueCtrl.h"

class CSGraphCtrlSkin : public IEZSkinComponent
{
    CLX_DECLARE_DYNCREATE(CSGraphCtrlSkin)

public:
    static constexpr int kPieceSize = 48;

    // "RAW" 137 and 138; true when both exist.
    bool Reset() override;
    bool LoadFromIni(IEZSkinIni* reader, int flag) override;
    void Free() override;
    bool IsInitialised() const override { return m_initialised; }

    const CDibSurface& Frame() const { return m_frame; }
    const CDibSurface& Background() const { return m_background; }

private:
    CDibSurface m_frame;
    CDibSurface m_background;
    bool m_initialised = false;
};

// The kind the next graph window takes: 0 edge response, 1 line contrast.
void SetGraphKind(int kind);
int GetGraphKind();

class CSGraphCtrl : public CSValueCtrl
{
    CLX_DECLARE_DYNCREATE(CSGraphCtrl)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CSGraphCtrl();

    virtual void Draw(HDC dc);
    virtual SIZE GetPreferredSize() const;
    virtual void DrawCurve(CDibSurface& surface);

    // The template's place, id and z-order position; sized to the skin.
    bool CreateOn(int id, CWnd* parent) override;

    int GetKind() const { return m_kind; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }

    static CSGraphCtrlSkin* GetSkin();

protected:
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM);
    LRESULT OnSysColorChange(WPARAM, LPARAM);

    int m_kind = 0;
    COLORREF m_backgroundColor;
    COLORREF m_curveColor = 0x3C3C3C;
};
