// Several controls that edit one value: the group owns the shared model and
// the controls, which it makes by runtime-class name on its owner window.
//
// Protocol: a control reports its change through SyncFromId; the group takes
// the control's value, refreshes the others and, when one of them changed,
// sends WM_COMMAND (the source's id, code 0; its window) to the owner.
#pragma once

#include <vector>

#include "platform/win32/Wnd.h"
#include "ui/SValueModel.h"

class CSValueCtrl;

// Type codes of the controls a group makes.
constexpr int keLinkedSlider = 1001;
constexpr int keLinkedEdit = 1002;
constexpr int keLinkedGraph = 1003;

// The runtime-class name for a type code; null for other codes.
const char* GetLinkedCtrlClassName(int typeCode);

struct CSValueRecord
{
    double minimum;
    double maximum;
    double value;
    int precision;
};

class CSLinkedCtrlGroup
{
public:
    CSLinkedCtrlGroup() = default;
    virtual ~CSLinkedCtrlGroup();
    CSLinkedCtrlGroup(const CSLinkedCtrlGroup&) = delete;
    CSLinkedCtrlGroup& operator=(const CSLinkedCtrlGroup&) = delete;

    // Stores the owner and adds each (type, id) pair, all of them tried;
    // true when every one was added.
    virtual bool Create(CWnd* owner, int count, const int typeCodes[], const int ids[]);
    virtual void SyncFromId(int id);
    // False when the id is taken, the code unknown, the class not creatable
    // as a value control or its window cannot be made on the template.
    virtual bool AddControl(int typeCode, int id);
    // Removes the first control with that id (deleting it when destroy).
    virtual bool RemoveById(int id, bool destroy);
    virtual CWnd* GetOwner() const { return m_owner; }
    virtual CSValueModel& GetModel() { return m_model; }
    // Enables or disables every control window and repaints it with erasing.
    virtual void Enable(bool enable);
    // Takes the source's value (when there is a source) and refreshes every
    // other control; the owner hears of it when a source changed another.
    virtual void Sync(CSValueCtrl* source);
    virtual bool Remove(CSValueCtrl* control, bool destroy);
    virtual void DeleteAll();

    // Precision, range and value, then every control shows them (the owner
    // is not told).
    void SetValues(const CSValueRecord& values);

    const std::vector<CSValueCtrl*>& GetControls() const { return m_controls; }

protected:
    // AddControl's work once the class name is known.
    bool AddControlOfClass(const char* className, int id);

private:
    CSValueCtrl* Find(int id) const;

    CWnd* m_owner = nullptr;
    CSValueModel m_model;
    std::vector<CSValueCtrl*> m_controls;
};
