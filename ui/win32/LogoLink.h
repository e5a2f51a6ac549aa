// The maker's logo on a static control: drawn over the dialog's own
// background, with a hand cursor, opening the maker's web page on a click.
//
// The address is a setting of the module (its string resource
// kMakerAddressString), never part of the code. A click is a press on the
// logo and its release over it with the capture held since.
#pragma once

#include <windows.h>

#include <string>

#include "platform/ImagingKit.h"
#include "platform/win32/Controls.h"

constexpr unsigned kMakerAddressString = 1020;

// The maker's web address from the module's resources; empty when missing.
std::string LoadMakerAddress();

class CLogoLink : public CStatic
{
    CLX_DECLARE_DYNCREATE(CLogoLink)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CLogoLink() : m_logo(keKitTypePng) {}

    // "PNG" resource `id` of the framework's resource module.
    void LoadLogo(int id);
    bool IsLoaded() const { return m_loaded; }
    const CKitImage& GetLogo() const { return m_logo; }

    // The logo over the parent's background, in a device context of the client size.
    void PaintTo(HDC dc);

protected:
    void PreSubclassWindow() override;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);

    CKitImage m_logo;
    bool m_loaded = false;
    bool m_pressed = false;
};
