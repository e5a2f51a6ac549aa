#include "platform/win32/Dialog.h"

#include "platform/OsOwnerWindow.h"
#include "platform/win32/Framework.h"

CLX_IMPLEMENT_DYNAMIC(CDialog, CWnd)

CLX_BEGIN_MESSAGE_MAP(CDialog, CWnd)
MapCommand<&CDialog::OnOKCommand>(IDOK), MapCommand<&CDialog::OnCancelCommand>(IDCANCEL),
    CLX_END_MESSAGE_MAP()

        namespace
{

    // Every message is ours through the window procedure; the system's dialog
    // procedure has nothing to add.
    INT_PTR CALLBACK NullDialogProc(HWND, UINT, WPARAM, LPARAM)
    {
        return FALSE;
    }

    // Thrown by CDataExchange::Fail, caught by UpdateData.
    struct CDataExchangeFailure
    {
    };

}  // namespace

HWND AfxFindDialogOwner(HWND parent)
{
    HWND owner = parent;
    if (!owner)
        owner = static_cast<HWND>(OsGetHostWindow());
    if (!owner || !IsWindow(owner))
        owner = GetActiveWindow();
    if (!owner)
        return nullptr;
    HWND top = GetAncestor(owner, GA_ROOT);
    return top ? top : owner;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::CDialog(UINT templateId, HINSTANCE resources) : m_templateId(templateId), m_resources(resources) {}

CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

HINSTANCE CDialog::Resources() const
{
    return m_resources ? m_resources : AfxGetResourceHandle();
}

HWND CDialog::FindOwner() const
{
    HWND parent = m_parent ? m_parent->GetSafeHwnd() : m_parentHandle;
    return AfxFindDialogOwner(parent);
}

bool CDialog::CreateFromTemplate(HWND owner)
{
    HINSTANCE resources = Resources();
    HRSRC found = FindResourceW(resources, MAKEINTRESOURCEW(m_templateId), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    HGLOBAL loaded = found ? LoadResource(resources, found) : nullptr;
    const auto* dialogTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    if (!dialogTemplate)
        return false;
    AfxInitCommonControls();  // templates may hold progress bars
    if (!AfxHookWindowCreate(this))
        return false;
    HWND hwnd = CreateDialogIndirectParamW(resources, dialogTemplate, owner, &NullDialogProc, 0);
    AfxUnhookWindowCreate();
    if (!hwnd)
    {
        if (m_hWnd)
            Detach();
        return false;
    }
    if (m_hWnd != hwnd)
    {
        ::DestroyWindow(hwnd);  // made, but never joined its object
        return false;
    }
    return true;
}

bool CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return false;
    m_templateId = templateId;
    if (parent)
        m_parent = parent;
    m_modal = false;
    HWND owner = m_parent ? m_parent->GetSafeHwnd() : m_parentHandle;
    if (!CreateFromTemplate(owner))
        return false;
    // The About box and other popups show at once; child dialogs as their
    // template says.
    if (!(GetStyle() & WS_CHILD))
        ::ShowWindow(m_hWnd, SW_SHOW);
    return true;
}

bool CDialog::Create()
{
    return Create(m_templateId, m_parent);
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND owner = FindOwner();
    // The owner rule: whatever owns the box is frozen under it.
    const bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner)
        ::EnableWindow(owner, FALSE);
    m_modal = true;
    BeginModalState();
    INT_PTR result = -1;
    if (!CreateFromTemplate(owner))
        EndModalState();
    else
    {
        result = RunModalLoop(true);
        // Hidden first, so that enabling the owner gives it the activation
        // back instead of another application.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (disabledOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    m_modal = false;
    return result;
}

void CDialog::EndDialog(INT_PTR code)
{
    if (!m_hWnd)
        return;
    if (m_modal)
        EndModalLoop(static_cast<int>(code));
    else
        DestroyWindow();
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (const CDataExchangeFailure&)
    {
        return false;
    }
    return true;
}

bool CDialog::PreTranslateMessage(MSG* msg)
{
    // Keyboard and mouse input gets the dialog keys (Tab, arrows, Enter,
    // Esc, mnemonics); the rest is dispatched as usual.
    const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                       (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd)
        return false;
    // A child dialog leaves its keys to the top-level dialog around it.
    if ((GetStyle() & WS_CHILD) && ::GetParent(m_hWnd))
        return false;
    return IsDialogMessageW(m_hWnd, msg) != FALSE;
}

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG)
    {
        *result = OnInitDialog() ? TRUE : FALSE;
        return true;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// ---- Data exchange ---------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = m_pDlgWnd && m_pDlgWnd->GetSafeHwnd() ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
    if (!control)
        Fail();
    return control;
}

void CDataExchange::Fail()
{
    throw CDataExchangeFailure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.GetSafeHwnd())
        return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd))
        dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    HWND hwnd = dx->PrepareCtrl(id);
    CWnd* control = CWnd::FromHandle(hwnd);
    if (dx->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}
