// The value-carrying window base of the skinned controls: a window that is
// also a value model, and belongs to a linked control group (or to none).
//
// Protocol: Attach makes the control on its template control in the group's
// owner and shows the group's value. A control that changes its own value
// calls Notify: the group copies it and updates the other controls; a
// control without a group sends WM_COMMAND (its id, its window) to its parent.
#pragma once

#include "platform/win32/Wnd.h"
#include "ui/SValueModel.h"

class CSLinkedCtrlGroup;

class CSValueCtrl : public CWnd, public CSValueModel
{
    CLX_DECLARE_DYNAMIC(CSValueCtrl)

public:
    CSValueCtrl() = default;
    // Leaves its group, so the group never holds a deleted control.
    ~CSValueCtrl() override;

    using CWnd::Attach;
    // Stores group and id, makes the control on the template with that id in
    // the group's owner, then shows the group's value.
    virtual bool Attach(int id, CSLinkedCtrlGroup* group);
    // Takes the group's value unless disabled or already equal; true when it changed.
    virtual bool Refresh();
    virtual void Redraw();
    virtual CSLinkedCtrlGroup* GetGroup() const { return m_group; }
    virtual int GetCtrlId() const { return m_ctrlId; }
    // Makes the control in place of the template control `id` of parent.
    virtual bool CreateOn(int id, CWnd* parent) = 0;
    // Reports a change of this control's value.
    virtual void Notify();
    // Leaves the group (the window stays).
    virtual void Detach();

private:
    friend class CSLinkedCtrlGroup;

    CSLinkedCtrlGroup* m_group = nullptr;
    int m_ctrlId = 0;
};
