#include "platform/win32/Dialog.h"

#include "platform/win32/Framework.h"

namespace
{

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), &wide[0], size);
    return wide;
}

std::string Narrow(const wchar_t* text, int length)
{
    if (length <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

}  // namespace

CDialog::CDialog(UINT templateId, HINSTANCE resources) : m_templateId(templateId), m_resources(resources)
{
}

CDialog::~CDialog()
{
    // A modeless box still open goes with its object.
    if (m_hwnd != nullptr && !m_modal)
    {
        HWND hwnd = m_hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        m_hwnd = nullptr;
        DestroyWindow(hwnd);
    }
}

HINSTANCE CDialog::Resources() const
{
    return m_resources != nullptr ? m_resources : AfxGetResourceHandle();
}

INT_PTR CDialog::DoModal(HWND owner)
{
    if (m_hwnd != nullptr)
        return -1;
    m_modal = true;
    const INT_PTR code = DialogBoxParamW(Resources(), MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                                         reinterpret_cast<LPARAM>(this));
    m_hwnd = nullptr;
    m_modal = false;
    return code;
}

bool CDialog::Create(HWND owner)
{
    if (m_hwnd != nullptr)
        return false;
    m_modal = false;
    HWND hwnd = CreateDialogParamW(Resources(), MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
    if (hwnd == nullptr)
        return false;
    ShowWindow(hwnd, SW_SHOW);
    return true;
}

void CDialog::EndDialog(INT_PTR code)
{
    if (m_hwnd == nullptr)
        return;
    if (m_modal)
        ::EndDialog(m_hwnd, code);
    else
        DestroyWindow(m_hwnd);
}

bool CDialog::SetDlgItemText(int id, const std::string& text)
{
    return m_hwnd != nullptr && SetDlgItemTextW(m_hwnd, id, Widen(text).c_str()) != FALSE;
}

std::string CDialog::GetDlgItemText(int id) const
{
    HWND control = m_hwnd != nullptr ? GetDlgItem(m_hwnd, id) : nullptr;
    if (control == nullptr)
        return std::string();
    const int length = GetWindowTextLengthW(control);
    if (length <= 0)
        return std::string();
    std::wstring text(size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(control, &text[0], length + 1);
    return Narrow(text.c_str(), got);
}

bool CDialog::OnInitDialog()
{
    return true;
}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try
    {
        CDialog* dialog = nullptr;
        if (message == WM_INITDIALOG)
        {
            dialog = reinterpret_cast<CDialog*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
            if (dialog == nullptr)
                return TRUE;
            dialog->m_hwnd = hwnd;
            return dialog->OnInitDialog() ? TRUE : FALSE;
        }
        dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (dialog == nullptr)
            return FALSE;
        if (message == WM_NCDESTROY)
        {
            SetWindowLongPtrW(hwnd, DWLP_USER, 0);
            dialog->m_hwnd = nullptr;
            return FALSE;
        }
        INT_PTR result = 0;
        if (dialog->OnMessage(message, wParam, lParam, result))
        {
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
        // Escape and Enter end a box that does not answer them itself.
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        {
            dialog->EndDialog(LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    catch (...)
    {
        return FALSE;
    }
}
