/*
 * Exercises the single parameter kinds (integer, float, boolean and their base) through setters,
 * getters, text, cloning, copying and registry values. Tables of cases drive most value checks:
 * each row runs on a newly made parameter, then both the raw value and the one seen through the
 * getter are compared. That difference runs through the whole: setters clamp to the limits, while
 * assigning and registry reads can store a number beyond them, which the getter clamps on the way
 * out. The registry tests work in a CScratchKey, which creates a key for the test and removes it
 * at the end.
 */
#include "host/Parameters.h"
#include "host/ParameterSet.h"
#include "platform/OsRegistry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace
{

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Lets tests compare floats by bit pattern. With == a lost minus sign on zero would go unnoticed,
// and a NaN would not equal itself.
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The reverse of FloatBits, used to state which float a stored DWORD should become.
float BitsFloat(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A fresh key of its own under the registry root, gone before and after.
class CScratchKey
{
public:
    // Deletes first, so values left by an interrupted run cannot leak in. The registry tests below
    // all pass the same name and rely on this. The create is checked with EXPECT because the
    // ASSERT macros return from the function and cannot be used in a constructor.
    explicit CScratchKey(const char* name) : m_path(std::string(kParameterRegistryRoot) + "\\" + name)
    {
        OsRegistryDeleteTree(nullptr, m_path.c_str());
        EXPECT_TRUE(OsRegistryCreateKey(nullptr, m_path.c_str(), &m_key));
    }
    ~CScratchKey()
    {
        // The handle is closed before its key is deleted, so the delete does not run against a key
        // this object still holds open.
        OsRegistryCloseKey(m_key);
        OsRegistryDeleteTree(nullptr, m_path.c_str());
    }
    // The handle stays owned by this object, so callers must not close it.
    OsRegistryKey Get() const { return m_key; }
    // For tests that open a second handle to the same key with other access.
    const std::string& Path() const { return m_path; }

    // The stored bytes of a value as a little-endian DWORD; false unless it holds exactly 4 bytes.
    bool ReadStored(const char* name, uint32_t* value) const
    {
        // Larger than the 4 bytes wanted, so a value of up to 8 bytes is read whole and then
        // refused for its size. Joining the bytes one by one gives the same number whatever the
        // byte order of the host.
        unsigned char bytes[8] = {};
        uint32_t size = sizeof bytes;
        if (!OsRegistryReadValue(m_key, name, bytes, &size) || size != 4)
            return false;
        *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return true;
    }

private:
    std::string m_path;
    OsRegistryKey m_key = nullptr;
};

std::string TextOf(const CGenericParameter& parameter)
{
    std::ostringstream stream;
    parameter.WriteText(stream);
    return stream.str();
}

// ---- Integer -------------------------------------------------------------------

enum class EOp
{
    // Clamps to the limits before storing, so the raw value and the read value agree.
    kSet,
    // Takes the number from text. An integer keeps it even beyond the limits, while a float
    // refuses it and returns -1.
    kParse,
    // Stores the number as given, so a later read may differ from the raw value.
    kAssign
};

// One row of the integer table: an operation on a new parameter and the state expected after it.
// For Radius with limits 0 to 10, assigning 15 gives stored 15 and read 10, while setting 15 gives
// 10 for both.
struct CIntegerCase
{
    const char* label;
    EOp op;
    // Used by set and assign; the parse rows leave it at 0 and use the text instead.
    int32_t input;
    const char* text;
    // What ParseText returns. Set and assign return nothing, so their rows hold 0.
    int32_t status;
    int32_t stored;  // raw value afterwards
    int32_t read;    // through GetInt
};

// Radius: 0..10, default 2; every case starts at the default.
const CIntegerCase kIntegerCases[] = {
    {"set above maximum", EOp::kSet, 15, "", 0, 10, 10},
    {"set below minimum", EOp::kSet, -3, "", 0, 0, 0},
    {"set inside", EOp::kSet, 7, "", 0, 7, 7},
    {"set at maximum", EOp::kSet, 10, "", 0, 10, 10},
    {"assign is raw", EOp::kAssign, 15, "", 0, 15, 10},
    {"assign below is raw", EOp::kAssign, kIntMin, "", 0, kIntMin, 0},
    {"parse is not clamped", EOp::kParse, 0, "15", 0, 15, 10},
    {"parse negative", EOp::kParse, 0, "-4", 0, -4, 0},
    {"parse inside", EOp::kParse, 0, "5", 0, 5, 5},
    {"parse leading digits", EOp::kParse, 0, "7px", 0, 7, 7},
    {"parse stops at point", EOp::kParse, 0, "3.9", 0, 3, 3},
    {"parse blanks and plus", EOp::kParse, 0, " \t+8", 0, 8, 8},
    {"parse no digits gives 0", EOp::kParse, 0, "abc", 0, 0, 0},
    {"parse empty gives 0", EOp::kParse, 0, "", 0, 0, 0},
    // clang-format off
    {"parse blanks only give 0", EOp::kParse, 0, "  ", 0, 0, 0},
    // clang-format on
    {"parse sign only gives 0", EOp::kParse, 0, "-", 0, 0, 0},
    {"parse double sign gives 0", EOp::kParse, 0, "+-3", 0, 0, 0},
    {"parse sign then letters gives 0", EOp::kParse, 0, "-x9", 0, 0, 0},
    {"parse 32-bit maximum", EOp::kParse, 0, "2147483647", 0, kIntMax, 10},
    {"parse 32-bit minimum", EOp::kParse, 0, "-2147483648", 0, kIntMin, 0},
    {"parse just past maximum saturates", EOp::kParse, 0, "2147483648", 0, kIntMax, 10},
    {"parse overflow saturates", EOp::kParse, 0, "99999999999999999999", 0, kIntMax, 10},
    {"parse underflow saturates", EOp::kParse, 0, "-99999999999999999999", 0, kIntMin, 0},
};

// Integer text is read up to the first character that does not fit, so "7px" gives 7 and "3.9"
// gives 3. Text without a number is not an error and stores 0, and numbers beyond 32 bits stop at
// the nearest end of the range.
TEST(ParametersInteger, SetParseAssignAndGetClamp)
{
    for (const CIntegerCase& c : kIntegerCases)
    {
        SCOPED_TRACE(c.label);
        // Made anew for each row, so no row depends on the one before it.
        CIntegerParameter radius("Radius", 0, 10, 2);
        int32_t status = 0;
        switch (c.op)
        {
        case EOp::kSet: radius.SetInt(c.input); break;
        case EOp::kParse: status = radius.ParseText(c.text); break;
        case EOp::kAssign: radius.AssignInt(c.input); break;
        }
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.stored, radius.GetValue());
        // Outside the limits of 0 to 10, so a getter that writes nothing is caught.
        int32_t read = -99;
        radius.GetInt(read);
        EXPECT_EQ(c.read, read);
    }
}

TEST(ParametersInteger, TextForm)
{
    CIntegerParameter radius("Radius", 0, 10, 2);
    EXPECT_EQ("\tRadius : 2\n", TextOf(radius));
    // The text shows the raw -15, not the 0 that the getter would give, so limits do not hide a
    // stored value from the listing.
    radius.ParseText("-15");
    EXPECT_EQ("\tRadius : -15\n", TextOf(radius));
    ASSERT_EQ(0, radius.ParseText("7"));
    CIntegerParameter back("Radius", 0, 10, 2);
    const std::string text = TextOf(radius);
    // Skips the three characters of the separator, found at index 7, and parses from index 10.
    // What remains is "7" and the line end, and the parser must stop at the line end by itself.
    EXPECT_EQ(0, back.ParseText(text.substr(text.find(" : ") + 3)));
    EXPECT_EQ(7, back.GetValue());
}

// ---- Float ---------------------------------------------------------------------

struct CFloatCase
{
    const char* label;
    EOp op;
    float input;
    const char* text;
    // Is -1 where the text is refused. Numbers that are not finite are ignored by the setter
    // without any status.
    int32_t status;
    // Equals the starting 4 in every row where the input is refused or ignored, which shows that
    // the old value was kept.
    float stored;
    float read;  // through GetFloat
};

// NoiseLevel: 0..50, default 4; every case starts at the default.
const CFloatCase kFloatCases[] = {
    {"set above maximum", EOp::kSet, 60.0f, "", 0, 50.0f, 50.0f},
    {"set below minimum", EOp::kSet, -1.0f, "", 0, 0.0f, 0.0f},
    {"set inside", EOp::kSet, 12.5f, "", 0, 12.5f, 12.5f},
    {"set NaN is ignored", EOp::kSet, kNan, "", 0, 4.0f, 4.0f},
    {"set infinity is ignored", EOp::kSet, kInf, "", 0, 4.0f, 4.0f},
    {"set minus infinity is ignored", EOp::kSet, -kInf, "", 0, 4.0f, 4.0f},
    {"assign is raw", EOp::kAssign, 60.0f, "", 0, 60.0f, 50.0f},
    {"assign below is raw", EOp::kAssign, -2.0f, "", 0, -2.0f, 0.0f},
    {"parse inside", EOp::kParse, 0, "12.5", 0, 12.5f, 12.5f},
    {"parse at maximum", EOp::kParse, 0, "50", 0, 50.0f, 50.0f},
    {"parse at minimum", EOp::kParse, 0, "0", 0, 0.0f, 0.0f},
    {"parse above maximum", EOp::kParse, 0, "60", -1, 4.0f, 4.0f},
    {"parse just above maximum", EOp::kParse, 0, "50.0000001", -1, 4.0f, 4.0f},
    {"parse below minimum", EOp::kParse, 0, "-0.5", -1, 4.0f, 4.0f},
    {"parse exponent", EOp::kParse, 0, "2.5e1", 0, 25.0f, 25.0f},
    {"parse leading point", EOp::kParse, 0, ".25", 0, 0.25f, 0.25f},
    {"parse leading number", EOp::kParse, 0, "3.25 dB", 0, 3.25f, 3.25f},
    // clang-format off
    {"parse blanks and plus", EOp::kParse, 0, "  +7.5", 0, 7.5f, 7.5f},
    // clang-format on
    {"parse comma stops the number", EOp::kParse, 0, "1,5", 0, 1.0f, 1.0f},
    {"parse no number gives 0", EOp::kParse, 0, "abc", 0, 0.0f, 0.0f},
    {"parse empty gives 0", EOp::kParse, 0, "", 0, 0.0f, 0.0f},
    {"parse point only gives 0", EOp::kParse, 0, ".", 0, 0.0f, 0.0f},
    {"parse double sign gives 0", EOp::kParse, 0, "+-1", 0, 0.0f, 0.0f},
    {"parse sign only gives 0", EOp::kParse, 0, "-", 0, 0.0f, 0.0f},
    {"parse nan", EOp::kParse, 0, "nan", -1, 4.0f, 4.0f},
    {"parse inf", EOp::kParse, 0, "inf", -1, 4.0f, 4.0f},
    {"parse infinity", EOp::kParse, 0, "infinity", -1, 4.0f, 4.0f},
    {"parse minus inf", EOp::kParse, 0, "-inf", -1, 4.0f, 4.0f},
    {"parse out of double range", EOp::kParse, 0, "1e999", -1, 4.0f, 4.0f},
};

// The text "50.0000001" must be refused although the nearest float is exactly 50: floats there lie
// about 0.000004 apart. The limit therefore has to be checked before the number is narrowed to
// float. Infinity, NaN and "1e999", which is too large even for a double, are refused as well.
TEST(ParametersFloat, SetParseAssignAndGetClamp)
{
    for (const CFloatCase& c : kFloatCases)
    {
        SCOPED_TRACE(c.label);
        CFloatParameter level("NoiseLevel", 0.0f, 50.0f, 4.0f);
        int32_t status = 0;
        switch (c.op)
        {
        case EOp::kSet: level.SetFloat(c.input); break;
        case EOp::kParse: status = level.ParseText(c.text); break;
        case EOp::kAssign: level.AssignFloat(c.input); break;
        }
        EXPECT_EQ(c.status, status);
        // Exact comparison works here because each expected number, such as 12.5 or 0.25, has an
        // exact binary form.
        EXPECT_EQ(c.stored, level.GetValue());
        float read = -99.0f;
        level.GetFloat(read);
        EXPECT_EQ(c.read, read);
    }
}

// The 0 of a text without a number still has to lie inside the limits.
TEST(ParametersFloat, NoNumberOutsideLimitsIsRefused)
{
    // The minimum is 1, so the 0 that stands for "no number" falls below it and the old 100 stays.
    // With NoiseLevel, whose minimum is 0, the same text is accepted.
    CFloatParameter contrast("Contrast", 1.0f, 500.0f, 100.0f);
    EXPECT_EQ(-1, contrast.ParseText("abc"));
    EXPECT_EQ(100.0f, contrast.GetValue());
}

TEST(ParametersFloat, RawNaNReadsAsMinimum)
{
    CFloatParameter level("NoiseLevel", 0.0f, 50.0f, 4.0f);
    // Only assigning can bring a NaN in this way, because the setter ignores it. Every ordering
    // comparison with NaN is false, so a plain clamp could let it through; the getter must give
    // the minimum instead.
    level.AssignFloat(kNan);
    float read = -99.0f;
    level.GetFloat(read);
    EXPECT_EQ(0.0f, read);
}

TEST(ParametersFloat, TextFormUsesStreamFormat)
{
    CFloatParameter level("NoiseLevel", 0.0f, 50.0f, 0.0f);
    EXPECT_EQ("\tNoiseLevel : 0\n", TextOf(level));
    level.SetFloat(12.5f);
    EXPECT_EQ("\tNoiseLevel : 12.5\n", TextOf(level));
    level.SetFloat(0.1f);
    // The float nearest to 0.1 is slightly larger, but the stream's default of six significant
    // digits rounds that away.
    EXPECT_EQ("\tNoiseLevel : 0.1\n", TextOf(level));
    // The number must follow the format set on the caller's stream: two fixed decimals turn 0.1
    // into 0.10.
    std::ostringstream fixed;
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    level.WriteText(fixed);
    EXPECT_EQ("\tNoiseLevel : 0.10\n", fixed.str());
}

// ---- Boolean -------------------------------------------------------------------

enum class EBoolOp
{
    kSetBool,
    // Any number other than 0 means true, unlike a DWORD read from the registry, where just 1
    // does.
    kSetInt,
    kParse,
    kAssignBool,
    kAssignInt
};

struct CBooleanCase
{
    const char* label;
    bool start;
    EBoolOp op;
    // For the operations that take a bool, anything but 0 stands for true.
    int32_t input;
    const char* text;
    bool value;
};

// Rows that expect a change start from the opposite value, so an operation without effect fails.
// In the rows that expect no change, "false", "true", "1" and "True " start from the opposite of
// what they seem to say, which shows that parsing wants exactly "True" or "False".
const CBooleanCase kBooleanCases[] = {
    {"set true", false, EBoolOp::kSetBool, 1, "", true},
    {"set false", true, EBoolOp::kSetBool, 0, "", false},
    {"set int non-zero", false, EBoolOp::kSetInt, -7, "", true},
    {"set int zero", true, EBoolOp::kSetInt, 0, "", false},
    {"assign true", false, EBoolOp::kAssignBool, 1, "", true},
    {"assign int non-zero", false, EBoolOp::kAssignInt, 2, "", true},
    {"assign int zero", true, EBoolOp::kAssignInt, 0, "", false},
    {"parse True", false, EBoolOp::kParse, 0, "True", true},
    {"parse False", true, EBoolOp::kParse, 0, "False", false},
    {"parse lower case keeps true", true, EBoolOp::kParse, 0, "false", true},
    {"parse lower case keeps false", false, EBoolOp::kParse, 0, "true", false},
    {"parse digit keeps", false, EBoolOp::kParse, 0, "1", false},
    {"parse trailing blank keeps", false, EBoolOp::kParse, 0, "True ", false},
    {"parse empty keeps", true, EBoolOp::kParse, 0, "", true},
};

TEST(ParametersBoolean, SetParseAssignAndGet)
{
    for (const CBooleanCase& c : kBooleanCases)
    {
        SCOPED_TRACE(c.label);
        CBooleanParameter flag("RemoveJPEG", c.start);
        int32_t status = 0;
        switch (c.op)
        {
        case EBoolOp::kSetBool: flag.SetBool(c.input != 0); break;
        case EBoolOp::kSetInt: flag.SetInt(c.input); break;
        case EBoolOp::kParse: status = flag.ParseText(c.text); break;
        case EBoolOp::kAssignBool: flag.AssignBool(c.input != 0); break;
        case EBoolOp::kAssignInt: flag.AssignInt(c.input); break;
        }
        // Text that is not recognised leaves the flag alone but still returns 0, so a caller
        // cannot tell it from success by the status.
        EXPECT_EQ(0, status);
        // Starts as the opposite of the expected value, so a getter that writes nothing fails the
        // check.
        bool asBool = !c.value;
        flag.GetBool(asBool);
        EXPECT_EQ(c.value, asBool);
        int32_t asInt = -1;
        flag.GetInt(asInt);
        EXPECT_EQ(c.value ? 1 : 0, asInt);
    }
}

TEST(ParametersBoolean, TextForm)
{
    CBooleanParameter flag("PreventNoiseAmplification", true);
    EXPECT_EQ("\tPreventNoiseAmplification : True\n", TextOf(flag));
    flag.SetBool(false);
    EXPECT_EQ("\tPreventNoiseAmplification : False\n", TextOf(flag));
}

// ---- Common behaviour ----------------------------------------------------------

TEST(ParametersCommon, MadeWithNamesFlagsAndTypes)
{
    CGenericParameter base;
    CBooleanParameter boolean;
    CIntegerParameter integer;
    CFloatParameter real;
    EXPECT_EQ("generic param", base.GetName());
    EXPECT_EQ("Boolean Parameter", boolean.GetName());
    EXPECT_EQ("integer param", integer.GetName());
    EXPECT_EQ("Float Parameter", real.GetName());
    // The casts give the list one element type. With pointers to four different classes the loop
    // could not deduce it.
    for (const CGenericParameter* p :
         {static_cast<CGenericParameter*>(&base), static_cast<CGenericParameter*>(&boolean),
          static_cast<CGenericParameter*>(&integer), static_cast<CGenericParameter*>(&real)})
        EXPECT_EQ(3, p->GetFlags());
    EXPECT_EQ(0, base.GetRegistryType());
    EXPECT_EQ(4, boolean.GetRegistryType());
    EXPECT_EQ(4, integer.GetRegistryType());
    EXPECT_EQ(4, real.GetRegistryType());

    // Made without limits, numbers take any finite value.
    integer.SetInt(kIntMin);
    int32_t i = 0;
    integer.GetInt(i);
    EXPECT_EQ(kIntMin, i);
    // Near the lowest finite float. A lower limit taken from FLT_MIN, which is the smallest
    // positive normal float, would clamp this value.
    real.SetFloat(-3.0e38f);
    float f = 0.0f;
    real.GetFloat(f);
    EXPECT_EQ(-3.0e38f, f);
}

// Values are not converted between integer and float: an operation of the other kind leaves both
// the parameter and the caller's variable as they were. The boolean is not part of the integer
// checks, because it does accept SetInt and GetInt.
TEST(ParametersCommon, OperationsAKindDoesNotHoldChangeNothing)
{
    CGenericParameter base("Base");
    CIntegerParameter integer("Radius", 0, 10, 2);
    CFloatParameter real("NoiseLevel", 0.0f, 50.0f, 4.0f);
    CBooleanParameter boolean("RemoveJPEG", true);

    // The base kind holds no value, so parsing any text into it is an error and its text form is
    // empty.
    EXPECT_EQ(-1, base.ParseText("1"));
    EXPECT_EQ("", TextOf(base));

    integer.SetFloat(7.0f);
    integer.SetBool(false);
    integer.AssignFloat(9.0f);
    EXPECT_EQ(2, integer.GetValue());
    real.SetInt(7);
    real.AssignInt(9);
    EXPECT_EQ(4.0f, real.GetValue());
    boolean.SetFloat(0.0f);
    boolean.AssignFloat(0.0f);
    EXPECT_TRUE(boolean.GetValue());

    // Offered to two getters in turn; if either wrote to it, the -1 would be gone.
    float f = -1.0f;
    integer.GetFloat(f);
    boolean.GetFloat(f);
    EXPECT_EQ(-1.0f, f);
    int32_t i = -1;
    real.GetInt(i);
    base.GetInt(i);
    EXPECT_EQ(-1, i);
}

TEST(ParametersCommon, CloneCopiesEveryFieldAndIsIndependent)
{
    CIntegerParameter radius("Radius", 0, 10, 2);
    // Puts the value beyond the maximum, so a clone made through the clamping setter would show 10
    // instead of 15.
    radius.AssignInt(15);
    radius.SetFlags(0);
    std::unique_ptr<CGenericParameter> copy = radius.Clone();
    auto* integer = dynamic_cast<CIntegerParameter*>(copy.get());
    ASSERT_NE(nullptr, integer);
    EXPECT_EQ("Radius", integer->GetName());
    EXPECT_EQ(0, integer->GetFlags());
    EXPECT_EQ(15, integer->GetValue());
    EXPECT_EQ(0, integer->GetMinimum());
    EXPECT_EQ(10, integer->GetMaximum());
    EXPECT_EQ(2, integer->GetDefault());
    // Changes the clone and then looks at the source, which would change too if they shared state.
    integer->SetInt(1);
    EXPECT_EQ(15, radius.GetValue());

    CFloatParameter level("NoiseLevel", 1.0f, 50.0f, 4.0f);
    level.SetFloat(12.5f);
    auto levelCopy = level.Clone();
    auto* real = dynamic_cast<CFloatParameter*>(levelCopy.get());
    ASSERT_NE(nullptr, real);
    EXPECT_EQ(12.5f, real->GetValue());
    EXPECT_EQ(1.0f, real->GetMinimum());
    EXPECT_EQ(50.0f, real->GetMaximum());
    EXPECT_EQ(4.0f, real->GetDefault());

    CBooleanParameter flag("RemoveJPEG", true);
    // Makes value and default differ, so a clone that took one for the other is caught.
    flag.SetBool(false);
    auto flagCopy = flag.Clone();
    auto* boolean = dynamic_cast<CBooleanParameter*>(flagCopy.get());
    ASSERT_NE(nullptr, boolean);
    EXPECT_FALSE(boolean->GetValue());
    EXPECT_TRUE(boolean->GetDefault());
    EXPECT_EQ(4, boolean->GetRegistryType());

    CGenericParameter base("Base");
    base.SetFlags(0);
    auto baseCopy = base.Clone();
    EXPECT_EQ("Base", baseCopy->GetName());
    // The clone of the base kind keeps the name but starts with flags 3 again, whereas the
    // integer's clone above keeps its cleared flags.
    EXPECT_EQ(3, baseCopy->GetFlags());
}

// For numbers, the limits and the default travel with the value, while the target keeps its own
// name. A number that fits the source's limits therefore still fits after the copy.
TEST(ParametersCommon, CopyValueToTakesSameKindOnly)
{
    CIntegerParameter source("A", -5, 5, 1);
    source.AssignInt(4);
    CIntegerParameter target("B", 0, 100, 50);
    source.CopyValueTo(target);
    EXPECT_EQ("B", target.GetName());
    EXPECT_EQ(4, target.GetValue());
    EXPECT_EQ(-5, target.GetMinimum());
    EXPECT_EQ(5, target.GetMaximum());
    EXPECT_EQ(1, target.GetDefault());

    CFloatParameter real("C", 1.0f, 2.0f, 1.5f);
    real.SetFloat(1.25f);
    CFloatParameter realTarget("D", 0.0f, 50.0f, 0.0f);
    real.CopyValueTo(realTarget);
    EXPECT_EQ(1.25f, realTarget.GetValue());
    EXPECT_EQ(1.0f, realTarget.GetMinimum());
    EXPECT_EQ(2.0f, realTarget.GetMaximum());
    EXPECT_EQ(1.5f, realTarget.GetDefault());

    CBooleanParameter flag("E", true);
    CBooleanParameter flagTarget("F", false);
    flag.CopyValueTo(flagTarget);
    EXPECT_TRUE(flagTarget.GetValue());
    // With booleans just the value is copied: the source's default is true, and the target's stays
    // false.
    EXPECT_FALSE(flagTarget.GetDefault());

    // Across kinds nothing is written.
    CIntegerParameter untouched("G", 0, 10, 3);
    flag.CopyValueTo(untouched);
    real.CopyValueTo(untouched);
    EXPECT_EQ(3, untouched.GetValue());
    EXPECT_EQ(10, untouched.GetMaximum());
    // The two targets still hold what the earlier copies gave them, so a change made by a source
    // of another kind would show.
    source.CopyValueTo(realTarget);
    EXPECT_EQ(1.25f, realTarget.GetValue());
    source.CopyValueTo(flagTarget);
    EXPECT_TRUE(flagTarget.GetValue());
}

TEST(ParametersCommon, EqualsAndResetToDefault)
{
    // The maxima differ, 10 against 100, yet the two are equal: integers are compared by value
    // alone.
    CIntegerParameter a("A", 0, 10, 2), b("B", 0, 100, 2);
    EXPECT_TRUE(a.Equals(b));
    b.SetInt(3);
    EXPECT_FALSE(a.Equals(b));
    CBooleanParameter t("T", true), u("U", true);
    EXPECT_TRUE(t.Equals(u));
    EXPECT_FALSE(t.Equals(a));
    CIntegerParameter one("One", 0, 10, 1);
    // The integer 1 and true are not equal, although the flag would read as 1. The kind has to
    // match first.
    EXPECT_FALSE(one.Equals(t));
    CFloatParameter f("F", 0.0f, 1.0f, 0.5f);
    // A float is not equal even to itself, and neither is the base kind below, so Equals cannot be
    // used to find out whether a float has changed.
    EXPECT_FALSE(f.Equals(f));
    CGenericParameter base;
    EXPECT_FALSE(base.Equals(base));

    b.ResetToDefault();
    EXPECT_EQ(2, b.GetValue());
    f.SetFloat(1.0f);
    f.ResetToDefault();
    EXPECT_EQ(0.5f, f.GetValue());
    t.SetBool(false);
    t.ResetToDefault();
    EXPECT_TRUE(t.GetValue());
}

// ---- Registry values -----------------------------------------------------------

TEST(ParametersRegistry, WritesDwordsAndReadsThemBack)
{
    CScratchKey key("ParametersTest");
    CIntegerParameter radius("Radius", 0, 10, 2);
    // Assigned rather than set, because the setter would clamp it to 0 and the negative number
    // would never reach the registry.
    radius.AssignInt(-123);
    CFloatParameter level("NoiseLevel", 0.0f, 50.0f, 0.0f);
    level.SetFloat(12.5f);
    CBooleanParameter flag("RemoveJPEG", true);
    ASSERT_EQ(0, radius.WriteRegistry(key.Get()));
    ASSERT_EQ(0, level.WriteRegistry(key.Get()));
    ASSERT_EQ(0, flag.WriteRegistry(key.Get()));

    uint32_t stored = 0;
    ASSERT_TRUE(key.ReadStored("Radius", &stored));
    // A negative number is stored in two's complement: -123 becomes 4294967173, or 0xFFFFFF85.
    EXPECT_EQ(uint32_t(-123), stored);
    ASSERT_TRUE(key.ReadStored("NoiseLevel", &stored));
    EXPECT_EQ(0x41480000u, stored);
    ASSERT_TRUE(key.ReadStored("RemoveJPEG", &stored));
    EXPECT_EQ(1u, stored);

    // The three start with values other than the stored ones, so a read that reports success
    // without storing anything is caught.
    CIntegerParameter radiusBack("Radius", 0, 10, 2);
    CFloatParameter levelBack("NoiseLevel", 0.0f, 50.0f, 0.0f);
    CBooleanParameter flagBack("RemoveJPEG", false);
    EXPECT_EQ(0, radiusBack.ReadRegistry(key.Get()));
    EXPECT_EQ(0, levelBack.ReadRegistry(key.Get()));
    EXPECT_EQ(0, flagBack.ReadRegistry(key.Get()));
    // Still -123, outside the limits of 0 to 10: the raw number survives the whole trip.
    EXPECT_EQ(-123, radiusBack.GetValue());
    EXPECT_EQ(12.5f, levelBack.GetValue());
    EXPECT_TRUE(flagBack.GetValue());
}

TEST(ParametersRegistry, FloatBitsRoundTripExactly)
{
    CScratchKey key("ParametersTest");
    // Each of these is easily damaged on the way: the sign of zero, a subnormal that could be
    // flushed to zero, the largest float, and fractions that a detour through decimal text could
    // round.
    const float values[] = {0.1f, -0.0f, 1.0e-40f /* subnormal */, 3.4028235e38f, 1.0f / 3.0f};
    for (float value : values)
    {
        CFloatParameter out("Level", 0.0f, 1.0f, 0.0f);  // reads and writes are raw
        out.AssignFloat(value);
        ASSERT_EQ(0, out.WriteRegistry(key.Get()));
        // The default of 7 equals none of the values, so an unread parameter cannot pass.
        CFloatParameter in("Level", 0.0f, 1.0f, 7.0f);
        ASSERT_EQ(0, in.ReadRegistry(key.Get()));
        EXPECT_EQ(FloatBits(value), FloatBits(in.GetValue())) << value;
    }
}

struct CStoredCase
{
    const char* label;
    uint32_t stored;
    // Applies to the float alone. Boolean and integer accept every DWORD in the table, so the test
    // expects 0 from them throughout.
    int32_t status;
    bool boolean;
    int32_t integer;  // raw after reading, Radius 0..10 starting at 2
    float real;       // raw after reading, 0..50 starting at 4
};

// One bit pattern seen by three kinds. With 0x42700000 the boolean is false because it is not 1,
// the integer takes the bits as a number, and the float is 1.875 times 32, which is 60 and is kept
// although the limit is 50. Patterns for infinity or NaN are refused by the float, which stays at
// 4.
const CStoredCase kStoredCases[] = {
    {"zero", 0, 0, false, 0, 0.0f},
    {"one", 1, 0, true, 1, BitsFloat(1)},
    {"two reads as false", 2, 0, false, 2, BitsFloat(2)},
    {"all bits", 0xFFFFFFFFu, -1, false, -1, 4.0f},  // a NaN for the float
    {"float 60 beyond the limit", 0x42700000u, 0, false, 0x42700000, 60.0f},
    {"float infinity", 0x7F800000u, -1, false, 0x7F800000, 4.0f},
    {"float minus infinity", 0xFF800000u, -1, false, int32_t(0xFF800000u), 4.0f},
    {"float quiet NaN", 0x7FC00000u, -1, false, 0x7FC00000, 4.0f},
};

TEST(ParametersRegistry, StoredDwordsPerKind)
{
    CScratchKey key("ParametersTest");
    for (const CStoredCase& c : kStoredCases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(OsRegistryWriteDword(key.Get(), "Value", c.stored));
        // Starts as true so that a result of false proves the value was read.
        CBooleanParameter boolean("Value", true);
        CIntegerParameter integer("Value", 0, 10, 2);
        CFloatParameter real("Value", 0.0f, 50.0f, 4.0f);
        EXPECT_EQ(0, boolean.ReadRegistry(key.Get()));
        EXPECT_EQ(0, integer.ReadRegistry(key.Get()));
        EXPECT_EQ(c.status, real.ReadRegistry(key.Get()));
        EXPECT_EQ(c.boolean, boolean.GetValue());
        EXPECT_EQ(c.integer, integer.GetValue());
        // Compared as bits, so the tiny subnormals from rows one and two must match exactly.
        EXPECT_EQ(FloatBits(c.real), FloatBits(real.GetValue()));
    }
    // Beyond the limits is stored; the getter clamps.
    ASSERT_TRUE(OsRegistryWriteDword(key.Get(), "Value", 15));
    CIntegerParameter radius("Value", 0, 10, 2);
    ASSERT_EQ(0, radius.ReadRegistry(key.Get()));
    int32_t read = 0;
    radius.GetInt(read);
    EXPECT_EQ(10, read);
}

TEST(ParametersRegistry, ValueSizesAndMissingValues)
{
    CScratchKey key("ParametersTest");
    // One byte more than 64, the largest size in the table that the integer accepts.
    unsigned char bytes[65] = {};
    bytes[0] = 0x2A;  // 42, little-endian
    bytes[4] = 0x01;  // beyond the first 4 bytes

    struct CSizeCase
    {
        uint32_t size;
        int32_t boolean, integer, real;
    };
    // Boolean and float want exactly 4 bytes. The integer also takes longer values, here 8 and 64
    // bytes, and uses the first four; 65 bytes are too many for it, and fewer than 4 are refused
    // by each kind.
    const CSizeCase sizes[] = {
        {0, -1, -1, -1}, {2, -1, -1, -1}, {3, -1, -1, -1},  {4, 0, 0, 0},
        {8, -1, 0, -1},  {64, -1, 0, -1}, {65, -1, -1, -1},
    };
    for (const CSizeCase& s : sizes)
    {
        SCOPED_TRACE(s.size);
        ASSERT_TRUE(OsRegistryWriteBinary(key.Get(), "Value", bytes, s.size));
        CBooleanParameter boolean("Value", true);
        CIntegerParameter integer("Value", 0, 100, 7);
        CFloatParameter real("Value", 0.0f, 50.0f, 4.0f);
        EXPECT_EQ(s.boolean, boolean.ReadRegistry(key.Get()));
        EXPECT_EQ(s.integer, integer.ReadRegistry(key.Get()));
        EXPECT_EQ(s.real, real.ReadRegistry(key.Get()));
        // A successful read gives false, since 42 is not 1, while a refused one leaves the
        // starting true.
        EXPECT_EQ(s.boolean == 0 ? false : true, boolean.GetValue());
        // The byte set at index 4 must not count: 42 comes from the first four bytes alone.
        EXPECT_EQ(s.integer == 0 ? 42 : 7, integer.GetValue());
        // As a float the bits of 42 are a tiny positive number, not 42.0, and still inside the
        // range of finite values.
        EXPECT_EQ(s.real == 0 ? BitsFloat(42) : 4.0f, real.GetValue());
    }

    // Only DWORD and binary values are numbers: text "abc" is not a radius.
    struct CTypeCase
    {
        uint32_t type;
        int32_t status;
    };
    const CTypeCase types[] = {
        // clang-format off
        {keOsRegistryDword, 0},         {keOsRegistryBinary, 0},       {keOsRegistryString, -1},
        // clang-format on
        {keOsRegistryExpandString, -1},
        {keOsRegistryMultiString, -1},
        {keOsRegistryNone, -1},
        {keOsRegistryQword, -1},
    };
    // Four bytes, the size of a DWORD, written under each type in turn, so the type alone decides
    // whether they are accepted.
    const char text[4] = {'a', 'b', 'c', 0};
    for (const CTypeCase& t : types)
    {
        SCOPED_TRACE(t.type);
        ASSERT_TRUE(OsRegistryWriteValue(key.Get(), "Value", t.type, text, sizeof text));
        CBooleanParameter boolean("Value", true);
        CIntegerParameter integer("Value", 0, 10, 7);
        CFloatParameter real("Value", -FLT_MAX, FLT_MAX, 4.0f);
        EXPECT_EQ(t.status, boolean.ReadRegistry(key.Get()));
        EXPECT_EQ(t.status, integer.ReadRegistry(key.Get()));
        EXPECT_EQ(t.status, real.ReadRegistry(key.Get()));
        // The letters are 0x61, 0x62 and 0x63 with the lowest byte first, which makes 0x00636261.
        // It is far above the maximum of 10 but visible in the raw value.
        EXPECT_EQ(t.status == 0 ? 0x00636261 : 7, integer.GetValue());
        EXPECT_EQ(t.status != 0, boolean.GetValue());
    }

    // A missing value, and a value name that differs only in case.
    CIntegerParameter missing("Missing", 0, 10, 2);
    EXPECT_EQ(-1, missing.ReadRegistry(key.Get()));
    EXPECT_EQ(2, missing.GetValue());
    ASSERT_TRUE(OsRegistryWriteDword(key.Get(), "Radius", 5));
    // Finds the value written as "Radius", because the registry ignores case in names. The lookup
    // by name in a parameter set does not.
    CIntegerParameter upper("RADIUS", 0, 10, 2);
    EXPECT_EQ(0, upper.ReadRegistry(key.Get()));
    EXPECT_EQ(5, upper.GetValue());

    // The base kind has no registry value.
    CGenericParameter base("Value");
    // The key still holds a value of this name from the last table row, of a type the other kinds
    // refuse. The base kind has nothing to load or save and reports success.
    EXPECT_EQ(0, base.ReadRegistry(key.Get()));
    EXPECT_EQ(0, base.WriteRegistry(key.Get()));
}

TEST(ParametersRegistry, WriteToReadOnlyKeyFails)
{
    CScratchKey key("ParametersTest");
    OsRegistryKey readOnly = nullptr;
    // A second handle to the key that the scratch object has already created, this one opened
    // without the right to write.
    ASSERT_TRUE(OsRegistryOpenKey(nullptr, key.Path().c_str(), &readOnly));
    CIntegerParameter radius("Radius", 0, 10, 2);
    CFloatParameter level("NoiseLevel", 0.0f, 50.0f, 0.0f);
    CBooleanParameter flag("RemoveJPEG", true);
    EXPECT_EQ(-1, radius.WriteRegistry(readOnly));
    EXPECT_EQ(-1, level.WriteRegistry(readOnly));
    EXPECT_EQ(-1, flag.WriteRegistry(readOnly));
    // The key is still without a Radius value, which confirms that the refused write left nothing
    // behind.
    EXPECT_EQ(-1, radius.ReadRegistry(readOnly));
    // Closed here because the scratch object knows only its own handle and deletes the key when
    // the test ends.
    OsRegistryCloseKey(readOnly);
}

}  // namespace
