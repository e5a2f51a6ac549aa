#include "ui/EZSkinRegistry.h"

#include <gtest/gtest.h>

#include "ui/EZSkinComponent.h"
#include "ui/EZSkinIni.h"
#include "ui/SkinTestSupport.h"

namespace
{

// Counts what the registry asks of it.
struct CCallCounts
{
    int created = 0, destroyed = 0, resets = 0, frees = 0, loads = 0;
    IEZSkinIni* lastReader = nullptr;
    int lastFlag = -1;
};
CCallCounts g_counts;

class CCountingSkin : public IEZSkinComponent
{
    CLX_DECLARE_DYNCREATE(CCountingSkin)

public:
    CCountingSkin() { ++g_counts.created; }
    ~CCountingSkin() override { ++g_counts.destroyed; }
    bool LoadFromIni(IEZSkinIni* reader, int flag) override
    {
        ++g_counts.loads;
        g_counts.lastReader = reader;
        g_counts.lastFlag = flag;
        m_initialised = true;
        return true;
    }
    bool Reset() override
    {
        ++g_counts.resets;
        m_initialised = true;
        return true;
    }
    void Free() override
    {
        ++g_counts.frees;
        m_initialised = false;
    }
    bool IsInitialised() const override { return m_initialised; }

private:
    bool m_initialised = false;
};

// Creatable by name, but not a component.
class CNotASkin : public CObject
{
    CLX_DECLARE_DYNCREATE(CNotASkin)
};

CLX_IMPLEMENT_DYNCREATE(CCountingSkin, IEZSkinComponent)
CLX_IMPLEMENT_DYNCREATE(CNotASkin, CObject)
CRuntimeClassRegistration g_testSkins{RUNTIME_CLASS(CCountingSkin), RUNTIME_CLASS(CNotASkin)};

class EZSkinRegistry : public ::testing::Test
{
protected:
    void SetUp() override { g_counts = CCallCounts(); }
};

TEST_F(EZSkinRegistry, CreatesEachComponentOnceAndResetsItOnce)
{
    CEZSkinRegistry registry;
    EXPECT_TRUE(registry.IsDefaults());
    EXPECT_EQ(registry.GetName(), "Default");
    EXPECT_EQ(registry.GetComponent("CCountingSkin"), nullptr);  // never registered
    EXPECT_EQ(g_counts.created, 0);

    registry.RegisterComponent("CCountingSkin");
    IEZSkinComponent* first = registry.GetComponent("CCountingSkin");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CCountingSkin)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(registry.GetComponent("CCountingSkin"), first);
    EXPECT_EQ(g_counts.created, 1);
    EXPECT_EQ(g_counts.frees, 1);
    EXPECT_EQ(g_counts.resets, 1);

    // Registering again keeps the object; a component that lost its set-up
    // is reset on the next request.
    registry.RegisterComponent("CCountingSkin");
    first->Free();
    EXPECT_EQ(registry.GetComponent("CCountingSkin"), first);
    EXPECT_EQ(g_counts.resets, 2);

    // Released components are deleted; the name stays and makes a new one.
    registry.ReleaseComponents();
    EXPECT_EQ(g_counts.destroyed, 1);
    ASSERT_NE(registry.GetComponent("CCountingSkin"), nullptr);
    EXPECT_EQ(g_counts.created, 2);
}

TEST_F(EZSkinRegistry, NamesThatMakeNoComponent)
{
    CEZSkinRegistry registry;
    // A class that is not a component, a name with no class, exact case.
    for (const char* name : {"CNotASkin", "CNoSuchClass", "ccountingskin", ""})
    {
        registry.RegisterComponent(name);
        EXPECT_EQ(registry.GetComponent(name), nullptr) << name;
    }
    EXPECT_EQ(registry.GetComponent(nullptr), nullptr);
    registry.RegisterComponent(nullptr);
    EXPECT_EQ(g_counts.created, 0);

    EXPECT_FALSE(registry.SetIniClass("CCountingSkin"));
    EXPECT_EQ(registry.GetIni(), nullptr);
    EXPECT_FALSE(registry.SetIniClass("CNoSuchClass"));
    ASSERT_TRUE(registry.SetIniClass("CEZSkinIni"));
    EXPECT_TRUE(registry.GetIni()->IsKindOf(RUNTIME_CLASS(CEZSkinIni)));
    EXPECT_EQ(g_counts.destroyed, g_counts.created);
}

TEST_F(EZSkinRegistry, SelectsASkinFolder)
{
    CScratchFolder scratch;
    scratch.Write("Blue", "skin.ini",
                  "[SKIN]\nName = Blue sky\nAuthor = Someone\nComments = For tests ; not shown\n"
                  "[CCountingSkin]\nBmp = blue.bmp\n");
    scratch.Write("Bare", "other.txt", "no skin file here");

    CEZSkinRegistry registry;
    registry.SetBaseFolder(scratch.Folder());
    registry.RegisterComponent("CCountingSkin");
    ASSERT_NE(registry.GetComponent("CCountingSkin"), nullptr);

    // No reader: no skin can be read (the components are released all the same).
    EXPECT_EQ(registry.SelectSkin("Blue"), 0);
    EXPECT_TRUE(registry.IsDefaults());
    EXPECT_EQ(g_counts.destroyed, 1);

    ASSERT_TRUE(registry.SetIniClass("CEZSkinIni"));
    EXPECT_EQ(registry.SelectSkin("Blue"), 1);
    EXPECT_FALSE(registry.IsDefaults());
    EXPECT_EQ(registry.GetSkinName(), "Blue");
    EXPECT_EQ(registry.GetName(), "Blue sky");
    EXPECT_EQ(registry.GetAuthor(), "Someone");
    EXPECT_EQ(registry.GetComments(), "For tests");
    EXPECT_EQ(registry.GetSkinFolder(), scratch.Write("Blue", "extra.txt", ""));

    // With a skin, a new component loads itself from the reader, flag 1.
    ASSERT_NE(registry.GetComponent("CCountingSkin"), nullptr);
    EXPECT_EQ(g_counts.loads, 1);
    EXPECT_EQ(g_counts.lastReader, registry.GetIni());
    EXPECT_EQ(g_counts.lastFlag, 1);
    EXPECT_EQ(g_counts.resets, 1);

    // The same name in another case changes nothing.
    EXPECT_EQ(registry.SelectSkin("bLUE"), 1);
    EXPECT_EQ(g_counts.destroyed, 1);

    // Names that leave the base folder are refused before anything is released.
    for (const char* name : {"..", "../Blue", "..\\Blue", "Blue/..", "x/y", "C:Blue", "Blue\\"})
    {
        EXPECT_EQ(registry.SelectSkin(name), 0) << name;
        std::string folder;
        EXPECT_FALSE(registry.FindSkinFolder(name, folder)) << name;
    }
    EXPECT_EQ(g_counts.destroyed, 1);
    EXPECT_EQ(registry.GetSkinName(), "Blue");

    // A folder without the skin file, or none at all: 0, components released.
    EXPECT_EQ(registry.SelectSkin("Bare"), 0);
    EXPECT_EQ(g_counts.destroyed, 2);
    EXPECT_EQ(registry.SelectSkin("Missing"), 0);
    EXPECT_EQ(registry.GetSkinName(), "Blue");

    // Back to the defaults: the next request resets the component.
    registry.ResetSkin();
    EXPECT_TRUE(registry.IsDefaults());
    EXPECT_EQ(registry.GetSkinName(), "");
    EXPECT_EQ(registry.GetSkinFolder(), "");
    EXPECT_EQ(registry.SelectSkin(""), 1);
    ASSERT_NE(registry.GetComponent("CCountingSkin"), nullptr);
    EXPECT_EQ(g_counts.resets, 2);
}

TEST_F(EZSkinRegistry, NoBaseFolderFindsNoSkin)
{
    CEZSkinRegistry registry;
    ASSERT_TRUE(registry.SetIniClass("CEZSkinIni"));
    std::string folder;
    EXPECT_FALSE(registry.FindSkinFolder("tmp", folder));
    EXPECT_EQ(registry.SelectSkin("tmp"), 0);
    EXPECT_TRUE(registry.IsDefaults());
}

TEST_F(EZSkinRegistry, ProcessRegistryIsOneObject)
{
    CEZSkinRegistry& registry = GetSkinRegistry();
    EXPECT_EQ(&registry, &GetSkinRegistry());
    EXPECT_TRUE(registry.IsKindOf(RUNTIME_CLASS(CEZSkinRegistry)));
}

}  // namespace
