// The skinned group box: a one-pixel frame with antialiased round corners
// and a caption over its top edge, painted on a subclassed template group box.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/Wnd.h"

class CSGroupBox : public CWnd
{
    CLX_DECLARE_DYNCREATE(CSGroupBox)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CSGroupBox();

    const std::string& GetCaption() const { return m_caption; }
    COLORREF GetFrameColor() const { return m_frameColor; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    int GetRadius() const { return m_radius; }

    void Paint(HDC dc);

protected:
    // Takes the template's text as the caption and clears it.
    void PreSubclassWindow() override;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnSysColorChange(WPARAM, LPARAM);

    COLORREF m_backgroundColor;
    COLORREF m_frameColor;
    std::string m_caption;
    int m_radius = 5;
};
