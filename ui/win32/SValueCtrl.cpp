#include "ui/win32/SValueCtrl.h"

#include "ui/win32/SLinkedCtrlGroup.h"

CLX_IMPLEMENT_DYNAMIC(CSValueCtrl, CWnd)

CSValueCtrl::~CSValueCtrl()
{
    Detach();
}

bool CSValueCtrl::Attach(int id, CSLinkedCtrlGroup* group)
{
    m_group = group;
    m_ctrlId = id;
    if (group == nullptr || !CreateOn(id, group->GetOwner()))
        return false;
    Refresh();
    return true;
}

bool CSValueCtrl::Refresh()
{
    if (m_group == nullptr || !IsWindowEnabled() || Equals(m_group->GetModel()))
        return false;
    Assign(m_group->GetModel());
    Redraw();
    return true;
}

void CSValueCtrl::Redraw()
{
    Invalidate(true);
}

void CSValueCtrl::Notify()
{
    if (m_group != nullptr)
    {
        m_group->SyncFromId(m_ctrlId);
        return;
    }
    // A control made on its template without a group has its window's id.
    const int id = m_ctrlId != 0 ? m_ctrlId : GetDlgCtrlID();
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CSValueCtrl::Detach()
{
    CSLinkedCtrlGroup* group = m_group;
    m_group = nullptr;
    if (group != nullptr)
        group->Remove(this, false);
}
