/*
 * Exercises a set of parameters held by numeric id: lookup, replacement, assignment, the text
 * listing, reset to defaults, and saving to and loading from the registry. MakeFilterSet builds
 * the usual subject, SetNonDefaults moves each value off its default, and IntOf, FloatOf and
 * TextOf read the outcome back. The registry tests share one key path, and some read or write raw
 * values under it, so that the stored form is checked apart from the set's own code. The last test
 * leaves the set aside and checks the registry functions it is tested with.
 */
#include "host/ParameterSet.h"
#include "platform/OsRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// Serves both as the name of the sets under test and as the last part of their key path, so a set
// given this name saves where SetKeyPath points.
constexpr const char kSetName[] = "ParameterSetTest";

// Must build the same path that a set named kSetName uses itself. The round trip test opens this
// path after a save, and other tests put values here for a set to load.
std::string SetKeyPath()
{
    return std::string(kParameterRegistryRoot) + "\\" + kSetName;
}

// The set's registry key is gone before and after each test that uses it.
class ParameterSetRegistry : public ::testing::Test
{
protected:
    // The delete is asserted because a key left behind would make the missing-key tests fail for
    // the wrong reason. It also succeeds when there is no key, so a first run passes.
    void SetUp() override { ASSERT_TRUE(OsRegistryDeleteTree(nullptr, SetKeyPath().c_str())); }
    void TearDown() override { OsRegistryDeleteTree(nullptr, SetKeyPath().c_str()); }
};

// The filter's seven parameters at their defaults.
std::unique_ptr<CParameterSet> MakeFilterSet(const char* name)
{
    // Ids run from 0 to 6 without gaps, so they also serve as indexes into the expected-value
    // tables below. Each name is given twice: the set looks parameters up by the second argument
    // of Add, while a parameter's own text line uses its constructor name. Here the two agree.
    auto set = std::make_unique<CParameterSet>(name);
    set->Add(0, "Radius", new CIntegerParameter("Radius", 0, 10, 2));
    set->Add(1, "EdgeSharpness", new CIntegerParameter("EdgeSharpness", 0, 100, 30));
    set->Add(2, "LineContrast", new CIntegerParameter("LineContrast", 0, 500, 100));
    set->Add(3, "NoiseLevel", new CFloatParameter("NoiseLevel", 0.0f, 50.0f, 0.0f));
    set->Add(4, "NoiseFactor", new CIntegerParameter("NoiseFactor", 0, 300, 100));
    set->Add(5, "PreventNoiseAmplification", new CBooleanParameter("PreventNoiseAmplification", true));
    set->Add(6, "RemoveJPEG", new CBooleanParameter("RemoveJPEG", false));
    return set;
}

// Reads through the getter, so the result is clamped to the parameter's limits and a boolean comes
// back as 0 or 1. The id must be in the set, because the lookup result is used unchecked.
int32_t IntOf(const CParameterSet& set, int32_t id)
{
    // Lies outside the limits of every integer in the filter set. If GetInt writes nothing, as
    // with a float parameter, the caller's comparison fails instead of passing by chance.
    int32_t value = -999;
    set.FindById(id)->GetInt(value);
    return value;
}

float FloatOf(const CParameterSet& set, int32_t id)
{
    float value = -999.0f;
    set.FindById(id)->GetFloat(value);
    return value;
}

// Values different from every default.
void SetNonDefaults(CParameterSet& set)
{
    // Each value lies inside its limits, so neither the setter nor the getter clamps it, and 12.5
    // has an exact binary form, so it can be compared for equality.
    set.FindById(0)->SetInt(7);
    set.FindById(1)->SetInt(55);
    set.FindById(2)->SetInt(321);
    set.FindById(3)->SetFloat(12.5f);
    set.FindById(4)->SetInt(150);
    set.FindById(5)->SetBool(false);
    set.FindById(6)->SetBool(true);
}

// Indexed by id, with booleans as 0 or 1 to match what IntOf returns. The -1 at index 3 only keeps
// the later entries in place; the loops skip that id and check the float separately.
const int32_t kNonDefaultInts[] = {7, 55, 321, -1, 150, 0, 1};  // id 3 is the float
const int32_t kDefaultInts[] = {2, 30, 100, -1, 100, 1, 0};

std::string TextOf(const CParameterSet& set)
{
    std::ostringstream stream;
    set.WriteText(stream);
    return stream.str();
}

TEST(ParameterSet, LookupByIdAndName)
{
    auto set = MakeFilterSet("Clarivex");
    EXPECT_EQ("Clarivex", set->GetName());
    EXPECT_EQ("Radius", set->FindById(0)->GetName());
    EXPECT_EQ("RemoveJPEG", set->FindById(6)->GetName());
    EXPECT_EQ(nullptr, set->FindById(7));
    EXPECT_EQ(nullptr, set->FindById(-1));
    // Had a lookup added an empty entry for the unknown id, walking the set would meet it.
    set->ResetToDefaults(false);
    const std::string text = TextOf(*set);
    // One line for the set's name and one for each of the seven parameters.
    EXPECT_EQ(8, std::count(text.begin(), text.end(), '\n'));

    EXPECT_EQ(set->FindById(3), set->FindByName("NoiseLevel"));
    // Names must match exactly: a change of case or a trailing blank finds nothing, and the set's
    // own name is not a parameter.
    EXPECT_EQ(nullptr, set->FindByName("radius"));
    EXPECT_EQ(nullptr, set->FindByName("Radius "));
    EXPECT_EQ(nullptr, set->FindByName(""));
    EXPECT_EQ(nullptr, set->FindByName("Clarivex"));

    // Names are the set's, not the parameters'; the lowest id wins.
    CParameterSet named("Names");
    // Id 5 is added before id 2 under the same name, so a search in order of insertion would
    // return the wrong one.
    named.Add(5, "Shared", new CIntegerParameter("Five", 0, 10, 5));
    named.Add(2, "Shared", new CIntegerParameter("Two", 0, 10, 2));
    named.Add(1, "One", new CIntegerParameter("Other", 0, 10, 1));
    EXPECT_EQ(named.FindById(2), named.FindByName("Shared"));
    EXPECT_EQ(nullptr, named.FindByName("Five"));
    EXPECT_EQ(named.FindById(1), named.FindByName("One"));
}

TEST(ParameterSet, AddReplacesAndIgnoresNull)
{
    CParameterSet set("Replace");
    set.Add(0, "First", new CIntegerParameter("First", 0, 10, 1));
    // Goes through the unique_ptr overload, while the line before passes a raw pointer. Both must
    // put the parameter under the given id, and replacing id 0 must also retire its old name.
    set.Add(0, "Second", std::make_unique<CFloatParameter>("Second", 0.0f, 1.0f, 0.5f));
    EXPECT_EQ("Second", set.FindById(0)->GetName());
    EXPECT_EQ(set.FindById(0), set.FindByName("Second"));
    EXPECT_EQ(nullptr, set.FindByName("First"));

    // The cast picks the raw pointer overload explicitly. A null parameter must not leave an empty
    // entry, which the listing below would otherwise have to walk over.
    set.Add(1, "Null", static_cast<CGenericParameter*>(nullptr));
    EXPECT_EQ(nullptr, set.FindById(1));
    EXPECT_EQ(nullptr, set.FindByName("Null"));
    EXPECT_EQ("Replace\n\tSecond : 0.5\n", TextOf(set));
}

TEST(ParameterSet, AssignCopiesIntoTheStoredParameter)
{
    auto set = MakeFilterSet("Clarivex");
    // Differs from the stored Radius in name, limits, default and value, so each check below shows
    // whether that field was taken over or kept.
    CIntegerParameter radius("Other", 0, 20, 4);
    radius.SetInt(15);
    set->Assign(0, radius);
    auto* stored = dynamic_cast<CIntegerParameter*>(set->FindById(0));
    ASSERT_NE(nullptr, stored);
    // The name stays, while value, maximum and default come from the source. The value 15 is above
    // the old maximum of 10 and fits only because the new maximum of 20 came with it.
    EXPECT_EQ("Radius", stored->GetName());
    EXPECT_EQ(15, stored->GetValue());
    EXPECT_EQ(20, stored->GetMaximum());
    EXPECT_EQ(4, stored->GetDefault());

    CBooleanParameter flag("Flag", true);
    set->Assign(6, flag);
    EXPECT_EQ(1, IntOf(*set, 6));
    set->Assign(1, flag);  // another kind: nothing
    EXPECT_EQ(30, IntOf(*set, 1));
    set->Assign(42, flag);  // unknown id: nothing
    // Assign must not create an entry for an id it does not know.
    EXPECT_EQ(nullptr, set->FindById(42));
}

TEST(ParameterSet, TextFormListsFlaggedParametersInIdOrder)
{
    auto set = MakeFilterSet("Clarivex");
    EXPECT_EQ("Clarivex\n"
              "\tRadius : 2\n"
              "\tEdgeSharpness : 30\n"
              "\tLineContrast : 100\n"
              "\tNoiseLevel : 0\n"
              "\tNoiseFactor : 100\n"
              "\tPreventNoiseAmplification : True\n"
              "\tRemoveJPEG : False\n",
              TextOf(*set));

    SetNonDefaults(*set);
    // With its flags cleared, EdgeSharpness drops out of the listing although its value was
    // changed to 55.
    set->FindById(1)->SetFlags(0);
    // Negative ids are added last but sort first, as signed numbers: -3, -2, 0 and so on. Hidden
    // has no flags and is left out, so First heads the list.
    set->Add(-3, "Hidden", new CIntegerParameter("Hidden", 0, 10, 9));
    set->Add(-2, "First", new CBooleanParameter("First", true));
    set->FindById(-3)->SetFlags(0);
    EXPECT_EQ("Clarivex\n"
              "\tFirst : True\n"
              "\tRadius : 7\n"
              "\tLineContrast : 321\n"
              "\tNoiseLevel : 12.5\n"
              "\tNoiseFactor : 150\n"
              "\tPreventNoiseAmplification : False\n"
              "\tRemoveJPEG : True\n",
              TextOf(*set));
}

TEST(ParameterSet, ResetToDefaultsAllOrFlaggedOnly)
{
    auto set = MakeFilterSet("Clarivex");
    SetNonDefaults(*set);
    // Takes LineContrast out of the flagged group, so the reset with true must pass it by and
    // leave 321. The reset with false ignores flags and brings it back to 100.
    set->FindById(2)->SetFlags(0);
    set->ResetToDefaults(true);
    for (int32_t id : {0, 1, 4, 5, 6})
        EXPECT_EQ(kDefaultInts[id], IntOf(*set, id)) << id;
    EXPECT_EQ(0.0f, FloatOf(*set, 3));
    EXPECT_EQ(321, IntOf(*set, 2));

    set->ResetToDefaults(false);
    EXPECT_EQ(100, IntOf(*set, 2));
}

// ---- Registry ------------------------------------------------------------------

TEST_F(ParameterSetRegistry, SaveAndLoadRoundTrip)
{
    auto saved = MakeFilterSet(kSetName);
    // Without this, a load that did nothing would go unnoticed, because the second set starts from
    // the same defaults.
    SetNonDefaults(*saved);
    ASSERT_EQ(0, saved->SaveToRegistry());

    // One DWORD per parameter, named after it.
    OsRegistryKey key = nullptr;
    ASSERT_TRUE(OsRegistryOpenKey(nullptr, SetKeyPath().c_str(), &key));
    // The float is stored as its bit pattern: 0x41480000 has exponent field 130, so the scale is 2
    // to the power 3, and fraction 1.5625, which gives 12.5.
    const struct
    {
        const char* name;
        uint32_t stored;
        // clang-format off
    } expected[] = {{"Radius", 7},         {"EdgeSharpness", 55}, {"LineContrast", 321},
                    // clang-format on
                    {"NoiseLevel", 0x41480000u},
                    {"NoiseFactor", 150},
                    {"PreventNoiseAmplification", 0},
                    {"RemoveJPEG", 1}};
    for (const auto& e : expected)
    {
        uint32_t stored = 0;
        // Goes in as the buffer's capacity and comes out as the number of bytes read, so it is set
        // afresh for each value.
        uint32_t size = sizeof stored;
        ASSERT_TRUE(OsRegistryReadValue(key, e.name, &stored, &size)) << e.name;
        EXPECT_EQ(4u, size);
        EXPECT_EQ(e.stored, stored) << e.name;
    }
    OsRegistryCloseKey(key);

    auto loaded = MakeFilterSet(kSetName);
    ASSERT_EQ(0, loaded->LoadFromRegistry());
    for (int32_t id : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(kNonDefaultInts[id], IntOf(*loaded, id)) << id;
    EXPECT_EQ(12.5f, FloatOf(*loaded, 3));
    EXPECT_EQ(TextOf(*saved), TextOf(*loaded));

    // Saving again overwrites in place.
    loaded->FindById(0)->SetInt(3);
    ASSERT_EQ(0, loaded->SaveToRegistry());
    // A third set is needed because the one just saved already holds 3 in memory; only a fresh one
    // shows that the registry changed.
    auto again = MakeFilterSet(kSetName);
    ASSERT_EQ(0, again->LoadFromRegistry());
    EXPECT_EQ(3, IntOf(*again, 0));
}

TEST_F(ParameterSetRegistry, MissingKeyLoadsNothing)
{
    auto set = MakeFilterSet(kSetName);
    // Moves the values off their defaults so that a failed load which reset them would show in the
    // text comparison.
    SetNonDefaults(*set);
    const std::string before = TextOf(*set);
    EXPECT_EQ(-5, set->LoadFromRegistry());
    EXPECT_EQ(before, TextOf(*set));
}

TEST_F(ParameterSetRegistry, EachValueLoadsOnItsOwn)
{
    // Only the first three parameters are stored, then a gap.
    OsRegistryKey key = nullptr;
    // This handle stays open while the sets below load through their own, so the writes must be
    // visible to them without closing it first.
    ASSERT_TRUE(OsRegistryCreateKey(nullptr, SetKeyPath().c_str(), &key));
    ASSERT_TRUE(OsRegistryWriteDword(key, "Radius", 9));
    ASSERT_TRUE(OsRegistryWriteDword(key, "EdgeSharpness", 80));
    ASSERT_TRUE(OsRegistryWriteDword(key, "LineContrast", 400));
    // Stored values after the gap still load.
    ASSERT_TRUE(OsRegistryWriteDword(key, "NoiseFactor", 250));
    ASSERT_TRUE(OsRegistryWriteDword(key, "RemoveJPEG", 1));

    auto set = MakeFilterSet(kSetName);
    // Two of the seven values are missing, NoiseLevel and PreventNoiseAmplification. That is
    // enough for -5, yet the five present are still taken.
    EXPECT_EQ(-5, set->LoadFromRegistry());
    EXPECT_EQ(9, IntOf(*set, 0));
    EXPECT_EQ(80, IntOf(*set, 1));
    EXPECT_EQ(400, IntOf(*set, 2));
    EXPECT_EQ(0.0f, FloatOf(*set, 3));
    EXPECT_EQ(250, IntOf(*set, 4));
    EXPECT_EQ(1, IntOf(*set, 5));
    EXPECT_EQ(1, IntOf(*set, 6));

    // Unreadable values (text, the wrong size, not finite) keep their
    // parameter's value; the others load and the load still reports it.
    const char abc[] = "abc";
    // With its closing zero this is 4 bytes long, as is the text above, so both have the size of a
    // DWORD and must be refused for their type.
    const char multi[] = "7\0\0";
    const unsigned char two[2] = {5, 0};
    ASSERT_TRUE(OsRegistryWriteValue(key, "EdgeSharpness", keOsRegistryString, abc, sizeof abc));
    ASSERT_TRUE(OsRegistryWriteValue(key, "LineContrast", keOsRegistryMultiString, multi, sizeof multi));
    ASSERT_TRUE(OsRegistryWriteDword(key, "NoiseLevel", 0x7FC00000u));
    ASSERT_TRUE(OsRegistryWriteBinary(key, "PreventNoiseAmplification", two, sizeof two));
    auto corrupt = MakeFilterSet(kSetName);
    // Set off the default of 0, so that keeping the current value can be told from falling back to
    // the default.
    corrupt->FindById(3)->SetFloat(2.5f);
    EXPECT_EQ(-5, corrupt->LoadFromRegistry());
    EXPECT_EQ(9, IntOf(*corrupt, 0));
    EXPECT_EQ(30, IntOf(*corrupt, 1));
    EXPECT_EQ(100, IntOf(*corrupt, 2));
    EXPECT_EQ(2.5f, FloatOf(*corrupt, 3));
    EXPECT_EQ(250, IntOf(*corrupt, 4));
    EXPECT_EQ(1, IntOf(*corrupt, 5));
    EXPECT_EQ(1, IntOf(*corrupt, 6));

    // Once every value is readable the load succeeds; values beyond the
    // limits read clamped.
    ASSERT_TRUE(OsRegistryWriteDword(key, "EdgeSharpness", 80));
    ASSERT_TRUE(OsRegistryWriteDword(key, "LineContrast", 400));
    ASSERT_TRUE(OsRegistryWriteDword(key, "NoiseLevel", 0x42700000u));  // 60.0
    ASSERT_TRUE(OsRegistryWriteDword(key, "PreventNoiseAmplification", 2));
    OsRegistryCloseKey(key);
    auto complete = MakeFilterSet(kSetName);
    EXPECT_EQ(0, complete->LoadFromRegistry());
    // The stored 60 is read without error and clamped to 50 by the getter. The stored 2 counts as
    // false, because a boolean takes just 1 as true.
    EXPECT_EQ(50.0f, FloatOf(*complete, 3));
    EXPECT_EQ(250, IntOf(*complete, 4));
    EXPECT_EQ(0, IntOf(*complete, 5));
    EXPECT_EQ(1, IntOf(*complete, 6));
}

TEST_F(ParameterSetRegistry, SetsKeepSeparateSubkeys)
{
    auto first = MakeFilterSet(kSetName);
    first->FindById(0)->SetInt(8);
    ASSERT_EQ(0, first->SaveToRegistry());

    // The first set's name is a prefix of this one, so the two must be told apart by the whole
    // name. The fixture does not know this key, hence the deletes here.
    const std::string otherPath = std::string(kParameterRegistryRoot) + "\\" + kSetName + "Other";
    ASSERT_TRUE(OsRegistryDeleteTree(nullptr, otherPath.c_str()));
    auto other = MakeFilterSet((std::string(kSetName) + "Other").c_str());
    EXPECT_EQ(-5, other->LoadFromRegistry());
    EXPECT_EQ(2, IntOf(*other, 0));
    ASSERT_EQ(0, other->SaveToRegistry());
    // Were the key shared, the save just above would have replaced the 8 with the other set's 2.
    ASSERT_EQ(0, first->LoadFromRegistry());
    EXPECT_EQ(8, IntOf(*first, 0));
    EXPECT_TRUE(OsRegistryDeleteTree(nullptr, otherPath.c_str()));
}

// The registry rules that both registry layers share.
TEST_F(ParameterSetRegistry, RegistryLayerRules)
{
    const std::string path = SetKeyPath();
    OsRegistryKey key = nullptr;
    EXPECT_FALSE(OsRegistryOpenKey(nullptr, path.c_str(), &key));

    // Creates the missing keys along the path too: neither the set's key nor Child exists yet.
    ASSERT_TRUE(OsRegistryCreateKey(nullptr, (path + "\\Child\\Grandchild").c_str(), &key));
    ASSERT_TRUE(OsRegistryWriteDword(key, "Deep", 5));
    OsRegistryCloseKey(key);

    // Key and value names ignore case; a read-only handle does not write.
    OsRegistryKey readOnly = nullptr;
    ASSERT_TRUE(OsRegistryOpenKey(nullptr, (path + "\\CHILD\\grandchild").c_str(), &readOnly));
    uint32_t value = 0;
    uint32_t size = sizeof value;
    ASSERT_TRUE(OsRegistryReadValue(readOnly, "deep", &value, &size));
    EXPECT_EQ(5u, value);
    EXPECT_FALSE(OsRegistryWriteDword(readOnly, "Deep", 6));
    OsRegistryCloseKey(readOnly);

    // A value larger than the buffer is not read, and the buffer is left alone.
    ASSERT_TRUE(OsRegistryCreateKey(nullptr, path.c_str(), &key));
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(OsRegistryWriteBinary(key, "Eight", eight, sizeof eight));
    value = 0;
    // Offers 4 bytes for a value of 8, so the read must fail rather than return the first half.
    size = sizeof value;
    EXPECT_FALSE(OsRegistryReadValue(key, "Eight", &value, &size));
    OsRegistryCloseKey(key);

    // Deleting removes every subkey; deleting a missing key succeeds; an empty path is refused.
    ASSERT_TRUE(OsRegistryDeleteTree(nullptr, path.c_str()));
    EXPECT_FALSE(OsRegistryOpenKey(nullptr, (path + "\\Child\\Grandchild").c_str(), &key));
    EXPECT_FALSE(OsRegistryOpenKey(nullptr, path.c_str(), &key));
    EXPECT_TRUE(OsRegistryDeleteTree(nullptr, path.c_str()));
    EXPECT_FALSE(OsRegistryDeleteTree(nullptr, ""));
    // The parent of the deleted key must survive, as other sets keep their keys under it.
    ASSERT_TRUE(OsRegistryOpenKey(nullptr, kParameterRegistryRoot, &key));
    OsRegistryCloseKey(key);
}

}  // namespace
