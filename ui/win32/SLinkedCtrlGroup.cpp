#include "ui/win32/SLinkedCtrlGroup.h"

#include <algorithm>

#include "ui/win32/SEditCtrl.h"
#include "ui/win32/SGraphCtrl.h"
#include "ui/win32/SSliderCtrl.h"
#include "ui/win32/SValueCtrl.h"

// Here too, so that a module linking the group can always make them by name.
static CRuntimeClassRegistration g_linkedCtrlClasses{RUNTIME_CLASS(CSSliderCtrl), RUNTIME_CLASS(CSEditCtrl),
                                                     RUNTIME_CLASS(CSGraphCtrl)};

namespace
{
constexpr struct
{
    int code;
    const char* className;
} kLinkedClasses[] = {
    {keLinkedSlider, "CSSliderCtrl"},
    {keLinkedEdit, "CSEditCtrl"},
    {keLinkedGraph, "CSGraphCtrl"},
};
}  // namespace

const char* GetLinkedCtrlClassName(int typeCode)
{
    for (const auto& entry : kLinkedClasses)
    {
        if (entry.code == typeCode)
            return entry.className;
    }
    return nullptr;
}

CSLinkedCtrlGroup::~CSLinkedCtrlGroup()
{
    DeleteAll();
}

bool CSLinkedCtrlGroup::Create(CWnd* owner, int count, const int typeCodes[], const int ids[])
{
    m_owner = owner;
    bool all = true;
    for (int i = 0; i < count; ++i)
        all = AddControl(typeCodes[i], ids[i]) && all;
    return all;
}

void CSLinkedCtrlGroup::SyncFromId(int id)
{
    Sync(Find(id));
}

bool CSLinkedCtrlGroup::AddControl(int typeCode, int id)
{
    const char* className = GetLinkedCtrlClassName(typeCode);
    return className != nullptr && AddControlOfClass(className, id);
}

bool CSLinkedCtrlGroup::AddControlOfClass(const char* className, int id)
{
    if (Find(id) != nullptr)
        return false;
    CObject* object = CRuntimeClass::CreateObject(className);
    if (object == nullptr)
        return false;
    if (!object->IsKindOf(RUNTIME_CLASS(CSValueCtrl)))
    {
        delete object;
        return false;
    }
    CSValueCtrl* control = static_cast<CSValueCtrl*>(object);
    if (!control->Attach(id, this))
    {
        control->m_group = nullptr;
        delete control;
        return false;
    }
    m_controls.push_back(control);
    return true;
}

CSValueCtrl* CSLinkedCtrlGroup::Find(int id) const
{
    for (CSValueCtrl* control : m_controls)
    {
        if (control->GetCtrlId() == id)
            return control;
    }
    return nullptr;
}

bool CSLinkedCtrlGroup::RemoveById(int id, bool destroy)
{
    CSValueCtrl* control = Find(id);
    return control != nullptr && Remove(control, destroy);
}

bool CSLinkedCtrlGroup::Remove(CSValueCtrl* control, bool destroy)
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), control);
    if (found == m_controls.end())
        return false;
    m_controls.erase(found);
    control->m_group = nullptr;
    if (destroy)
        delete control;
    return true;
}

void CSLinkedCtrlGroup::Enable(bool enable)
{
    for (CSValueCtrl* control : m_controls)
    {
        control->EnableWindow(enable);
        control->Invalidate(true);
    }
}

void CSLinkedCtrlGroup::Sync(CSValueCtrl* source)
{
    if (source != nullptr && !source->Equals(m_model))
        m_model.Assign(*source);
    bool changed = false;
    for (CSValueCtrl* control : m_controls)
    {
        if (control != source)
            changed = control->Refresh() || changed;
    }
    if (source != nullptr && changed && m_owner != nullptr)
        m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(source->GetCtrlId(), 0), reinterpret_cast<LPARAM>(source->m_hWnd));
}

void CSLinkedCtrlGroup::DeleteAll()
{
    // Taken out first: a control's destructor must not reach this list.
    std::vector<CSValueCtrl*> controls;
    controls.swap(m_controls);
    for (CSValueCtrl* control : controls)
    {
        control->m_group = nullptr;
        delete control;
    }
}

void CSLinkedCtrlGroup::SetValues(const CSValueRecord& values)
{
    m_model.SetPrecision(values.precision);
    m_model.SetRange(values.minimum, values.maximum);
    m_model.SetValue(values.value);
    Sync(nullptr);
}
