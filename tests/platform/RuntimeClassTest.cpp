/*
 * Checks that class records describe their classes, create objects and can be found by name. The
 * macros give each test class a record that points to its base's record, while lookup by name sees
 * only records that have been registered. One file-wide registration lists four of the five test
 * classes; CCircleTwin stays out so that a test can add and remove it. The last test changes that
 * shared list directly.
 */
#include "platform/RuntimeClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{

// Declared without a creator: its record answers questions about kind, but CreateObject on it
// gives null.
class CShape : public CObject
{
    CLX_DECLARE_DYNAMIC(CShape)
};

class CCircle : public CShape
{
    CLX_DECLARE_DYNCREATE(CCircle)
public:
    // Not zero, so reading 7 back shows that creation ran the real constructor.
    int radius = 7;
};

// Creatable although only the class itself may construct it.
class CHiddenSquare : public CShape
{
    CLX_DECLARE_DYNCREATE(CHiddenSquare)
protected:
    CHiddenSquare() = default;
};

class CFailing : public CObject
{
    CLX_DECLARE_DYNCREATE(CFailing)
public:
    // Throws before an object exists, so creation has nothing to hand back and has to turn the
    // exception into null.
    CFailing() { throw std::runtime_error("no"); }
};

// A second class under the same name as CCircle.
class CCircleTwin : public CObject
{
    CLX_DECLARE_DYNCREATE(CCircleTwin)
};

// The second argument links a record to its base, and the kind checks depend on that chain:
// CCircle leads to CShape, then to CObject, whose own base is null.
CLX_IMPLEMENT_DYNAMIC(CShape, CObject)
CLX_IMPLEMENT_DYNCREATE(CCircle, CShape)
CLX_IMPLEMENT_DYNCREATE(CHiddenSquare, CShape)
CLX_IMPLEMENT_DYNCREATE(CFailing, CObject)
CLX_IMPLEMENT_DYNCREATE(CCircleTwin, CObject)

// Registered at load, like the module's own classes.
CRuntimeClassRegistration g_shapes{RUNTIME_CLASS(CShape), RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CHiddenSquare),
                                   RUNTIME_CLASS(CFailing)};

TEST(RuntimeClass, RecordsNameBaseAndDerivation)
{
    EXPECT_STREQ(RUNTIME_CLASS(CCircle)->m_lpszClassName, "CCircle");
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_nObjectSize, int(sizeof(CCircle)));
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);

    CCircle circle;
    // Asked through a base reference, so the answer has to come from the object itself and not
    // from the static type.
    const CObject& object = circle;
    EXPECT_EQ(object.GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    struct
    {
        const CRuntimeClass* cls;
        bool kind;
    } const cases[] = {
        // clang-format off
        {RUNTIME_CLASS(CCircle), true},   {RUNTIME_CLASS(CShape), true},      {RUNTIME_CLASS(CObject), true},
        // clang-format on
        {RUNTIME_CLASS(CHiddenSquare), false},
        {RUNTIME_CLASS(CCircleTwin), false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(object.IsKindOf(c.cls), c.kind) << (c.cls ? c.cls->m_lpszClassName : "null");
}

TEST(RuntimeClass, CreatesObjectsOnlyThroughACreator)
{
    // The caller owns what CreateObject returns.
    std::unique_ptr<CObject> circle(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(circle, nullptr);
    // Has to stop the test on a mismatch, because the static_cast below is valid only for a real
    // CCircle.
    ASSERT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(static_cast<CCircle*>(circle.get())->radius, 7);

    std::unique_ptr<CObject> square(RUNTIME_CLASS(CHiddenSquare)->CreateObject());
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CShape)));

    // No creator, and a constructor that throws: null, nothing escapes.
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CFailing)->CreateObject(), nullptr);
    // CFailing is registered, so the lookup succeeds and the null comes from its constructor.
    EXPECT_EQ(CRuntimeClass::CreateObject("CFailing"), nullptr);
}

TEST(RuntimeClass, LooksUpRegisteredClassesByExactName)
{
    struct
    {
        const char* name;
        const CRuntimeClass* found;
    } const cases[] = {
        {"CCircle", RUNTIME_CLASS(CCircle)},
        {"CHiddenSquare", RUNTIME_CLASS(CHiddenSquare)},
        {"ccircle", nullptr},
        {"CCircle ", nullptr},
        {"CCirc", nullptr},
        {"CCircleTwin", nullptr},  // defined but never registered
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.found) << (c.name ? c.name : "null");

    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CCircle"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    // CShape is found but has no creator, while the name below is not found at all; both end in
    // null.
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("Nothing"), nullptr);
}

TEST(RuntimeClass, RegistrationLastsAsLongAsItsObject)
{
    // A record given twice, or already listed by another registration, is
    // listed once and stays with the registration that added it.
    {
        // g_shapes already lists CCircle, so this object adds nothing and its destruction must
        // leave CCircle in place.
        CRuntimeClassRegistration again{RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CCircle)};
        // The null entry is skipped, which leaves the twin as the one record added here and
        // removed at the end of the block.
        CRuntimeClassRegistration twin{RUNTIME_CLASS(CCircleTwin), nullptr};
        EXPECT_EQ(CRuntimeClass::FromName("CCircleTwin"), RUNTIME_CLASS(CCircleTwin));
    }
    EXPECT_EQ(CRuntimeClass::FromName("CCircleTwin"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));

    // Two classes under one name: the first registered is found, and the
    // second takes over once the first leaves.
    CRuntimeClass sameName = *RUNTIME_CLASS(CCircleTwin);
    sameName.m_lpszClassName = "CCircle";
    // The copy took over the source record's link as well; it is cleared so that the new record
    // starts unlinked.
    sameName.m_pNextClass = nullptr;
    // The list now points at a local variable, so it has to be unregistered before this test
    // returns.
    AfxRegisterRuntimeClass(&sameName);
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    AfxUnregisterRuntimeClass(RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), &sameName);
    AfxUnregisterRuntimeClass(&sameName);
    AfxUnregisterRuntimeClass(&sameName);  // not listed: nothing happens
    // Puts back what g_shapes listed at load; tests that run later in this process look CCircle up
    // by name.
    AfxRegisterRuntimeClass(RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CHiddenSquare"), RUNTIME_CLASS(CHiddenSquare));
}

}  // namespace
