#include "platform/RuntimeClass.h"

#include "platform/OsSync.h"

#include <cstring>

namespace
{

// Built on first use: registrations run at load, in any translation unit.
COsRecursiveLock& ClassListLock()
{
    static COsRecursiveLock lock;
    return lock;
}

// Constant-initialised, so valid for the first registration.
CRuntimeClass* g_firstClass = nullptr;

bool IsListed(const CRuntimeClass* cls)
{
    for (const CRuntimeClass* at = g_firstClass; at; at = at->m_pNextClass)
    {
        if (at == cls)
            return true;
    }
    return false;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const noexcept
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const noexcept
{
    if (!m_pfnCreateObject)
        return nullptr;
    try
    {
        return m_pfnCreateObject();
    }
    catch (...)
    {
        return nullptr;
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const noexcept
{
    if (!base)
        return false;
    for (const CRuntimeClass* at = this; at; at = at->m_pBaseClass)
    {
        if (at == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) noexcept
{
    if (!name)
        return nullptr;
    COsLockGuard guard(ClassListLock());
    for (const CRuntimeClass* at = g_firstClass; at; at = at->m_pNextClass)
    {
        if (std::strcmp(at->m_lpszClassName, name) == 0)
            return at;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* name) noexcept
{
    const CRuntimeClass* cls = FromName(name);
    return cls ? cls->CreateObject() : nullptr;
}

void AfxRegisterRuntimeClass(CRuntimeClass* cls) noexcept
{
    if (!cls || !cls->m_lpszClassName)
        return;
    COsLockGuard guard(ClassListLock());
    if (IsListed(cls))
        return;
    // Appended, so that lookup meets the classes in registration order.
    cls->m_pNextClass = nullptr;
    CRuntimeClass** link = &g_firstClass;
    while (*link)
        link = &(*link)->m_pNextClass;
    *link = cls;
}

void AfxUnregisterRuntimeClass(CRuntimeClass* cls) noexcept
{
    if (!cls)
        return;
    COsLockGuard guard(ClassListLock());
    for (CRuntimeClass** link = &g_firstClass; *link; link = &(*link)->m_pNextClass)
    {
        if (*link == cls)
        {
            *link = cls->m_pNextClass;
            cls->m_pNextClass = nullptr;
            return;
        }
    }
}

CRuntimeClassRegistration::CRuntimeClassRegistration(std::initializer_list<CRuntimeClass*> classes)
{
    m_classes.reserve(classes.size());
    COsLockGuard guard(ClassListLock());
    for (CRuntimeClass* cls : classes)
    {
        // Only what this object added is removed again.
        if (!cls || !cls->m_lpszClassName || IsListed(cls))
            continue;
        AfxRegisterRuntimeClass(cls);
        m_classes.push_back(cls);
    }
}

CRuntimeClassRegistration::~CRuntimeClassRegistration()
{
    for (size_t i = m_classes.size(); i > 0; --i)
        AfxUnregisterRuntimeClass(m_classes[i - 1]);
}
