// The object base and runtime classes: each class that opts in carries one
// static CRuntimeClass record (name, size, creator, base), so objects can
// tell their class, test derivation and be made from a class record or, once
// the record is registered, from the class name.
//
// Protocol: a class declares itself with CLX_DECLARE_DYNAMIC (class record
// only) or CLX_DECLARE_DYNCREATE (record and creator; the class needs a
// default constructor, which may be protected) in its body, and defines the
// record with the matching CLX_IMPLEMENT_* in one source file. Records are
// constant-initialised, so they are valid before any dynamic initialiser
// runs. Registration for lookup by name is explicit, through a
// CRuntimeClassRegistration object defined at namespace scope: the records
// it names join the module's list when it is built (in the order given) and
// leave it when it is destroyed. The list is guarded by one lock.
#pragma once

#include <initializer_list>
#include <vector>

class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null: not creatable
    const CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;  // the module's list; owned by the registration

    // A new object of this class (delete it through CObject), or null when the
    // class has no creator or the creator throws.
    CObject* CreateObject() const noexcept;
    // True when this class is `base` or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* base) const noexcept;

    // The registered class whose name equals `name` exactly (case matters);
    // the first registered wins. Null when none is or name is null.
    static const CRuntimeClass* FromName(const char* name) noexcept;
    // FromName, then CreateObject; null when either fails.
    static CObject* CreateObject(const char* name) noexcept;
};

class CObject
{
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const noexcept;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Adds the records to the module's list at construction, in order, and
// removes them at destruction. A record already listed is not added twice.
class CRuntimeClassRegistration
{
public:
    CRuntimeClassRegistration(std::initializer_list<CRuntimeClass*> classes);
    ~CRuntimeClassRegistration();
    CRuntimeClassRegistration(const CRuntimeClassRegistration&) = delete;
    CRuntimeClassRegistration& operator=(const CRuntimeClassRegistration&) = delete;

private:
    std::vector<CRuntimeClass*> m_classes;  // the ones this object added
};

// Single records, for code that registers outside a static object. Adding a
// listed record, or removing one that is not listed, does nothing.
void AfxRegisterRuntimeClass(CRuntimeClass* cls) noexcept;
void AfxUnregisterRuntimeClass(CRuntimeClass* cls) noexcept;

#define RUNTIME_CLASS(name) (&name::class##name)

#define CLX_DECLARE_DYNAMIC(name)                                                                                      \
public:                                                                                                                \
    static CRuntimeClass class##name;                                                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

#define CLX_DECLARE_DYNCREATE(name)                                                                                    \
    CLX_DECLARE_DYNAMIC(name)                                                                                          \
    static CObject* CreateObject();

#define CLX_IMPLEMENT_RUNTIMECLASS(name, base, creator)                                                                \
    CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), creator, RUNTIME_CLASS(base), nullptr};  \
    const CRuntimeClass* name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return &name::class##name;                                                                                     \
    }

#define CLX_IMPLEMENT_DYNAMIC(name, base) CLX_IMPLEMENT_RUNTIMECLASS(name, base, nullptr)

#define CLX_IMPLEMENT_DYNCREATE(name, base)                                                                            \
    CObject* name::CreateObject()                                                                                      \
    {                                                                                                                  \
        return new name;                                                                                               \
    }                                                                                                                  \
    CLX_IMPLEMENT_RUNTIMECLASS(name, base, &name::CreateObject)
