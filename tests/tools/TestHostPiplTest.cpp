/*
 * Builds PiPL resources byte by byte and checks how ParsePipl splits them into properties and how
 * GetFilterEntryName then picks the entry point. FilterProperties gives a valid list, MakePipl
 * serialises it, and the tests alter either the list or the finished bytes. Damage to the layout
 * has to be caught by ParsePipl, while a well-formed list that describes no usable filter has to
 * parse and fail only in GetFilterEntryName.
 */
#include "tools/testhost/PiplParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Lowest byte first, whatever the byte order of the machine: 0x01020304 is stored as 04 03 02 01.
void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

struct CPropertyLayout
{
    PICode vendor;
    PICode key;
    std::vector<uint8_t> data;
    bool fill = true;  // pad the data to 4 and count the fill in the length
};

// With terminator set to false the result is not a C string, which the test of an unterminated
// entry needs.
std::vector<uint8_t> Bytes(const std::string& text, bool terminator = true)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (terminator)
        bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> Code(PICode code)
{
    std::vector<uint8_t> bytes;
    PutLe32(bytes, code);
    return bytes;
}

// Writes a 10-byte header (2 bytes prelude, 4 version, 4 count), then for each property a 16-byte
// header of vendor, key, a zero and the length, followed by the data. The tests that patch bytes
// depend on these offsets.
std::vector<uint8_t> MakePipl(const std::vector<CPropertyLayout>& properties, int prelude = 1, int32_t version = 0)
{
    std::vector<uint8_t> out = {uint8_t(prelude), uint8_t(prelude >> 8)};
    PutLe32(out, uint32_t(version));
    PutLe32(out, uint32_t(properties.size()));
    for (const CPropertyLayout& p : properties)
    {
        std::vector<uint8_t> data = p.data;
        // Rounds the size up to a multiple of 4 with zeros: 11 becomes 12, and 12 stays 12. The
        // length written below is the filled one.
        if (p.fill)
            data.resize((data.size() + 3) & ~size_t(3), 0);
        PutLe32(out, p.vendor);
        PutLe32(out, p.key);
        PutLe32(out, 0);
        PutLe32(out, uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// The order matters: tests address the kind as element 0 and the entry as element 2, and the modes
// must stay last. The name is a Pascal string, with its length 6 in front and a zero as fill.
std::vector<CPropertyLayout> FilterProperties()
{
    return {
        {kPiplVendor, kPiplKind, Code(kPiplKindFilter)},
        {kPiplVendor, kPiplName, {6, 'S', 'h', 'a', 'r', 'p', '!', 0}},
        {kPiplVendor, kPiplEntryX86, Bytes("ENTRYPOINT")},
        {kPiplVendor, kPiplModes, {0x50, 0, 0, 0}},
    };
}

TEST(TestHostPipl, FilterEntryIsFoundThroughKindAndWx86)
{
    // The ten-byte header is followed directly by the first property, so its vendor and key are
    // the eight bytes at offset 10.
    const std::vector<uint8_t> bytes = MakePipl(FilterProperties());
    CPiplInfo info;
    std::string error, entry;
    ASSERT_TRUE(ParsePipl(bytes.data(), bytes.size(), info, error)) << error;
    ASSERT_EQ(info.properties.size(), 4u);
    EXPECT_EQ(info.properties[2].data.size(), 12u);  // 11 bytes filled to 12
    ASSERT_TRUE(GetFilterEntryName(info, entry, error)) << error;
    EXPECT_EQ(entry, "ENTRYPOINT");
    EXPECT_EQ(GetPiplName(info), "Sharp!");
    ASSERT_NE(info.Find(kPiplModes), nullptr);
    EXPECT_EQ(info.Find(kPiplModes)->data[0], 0x50);
    // The resource stores codes little-endian: '8BIM' reads "MIB8".
    EXPECT_EQ(std::memcmp(bytes.data() + 10, "MIB8dnik", 8), 0);
}

TEST(TestHostPipl, PropertiesWithoutFillAndForeignVendorsAreHandled)
{
    std::vector<CPropertyLayout> properties = FilterProperties();
    // A foreign vendor's wx86 comes first and must not be taken.
    properties.insert(properties.begin(), {MakeCode("ABCD"), kPiplEntryX86, Bytes("WRONG")});
    // Length 2 ends exactly at the end of the buffer, so the parser must not demand the two
    // missing fill bytes.
    properties.back().fill = false;
    properties.back().data = {0x50, 0};  // last property, length 2, no fill
    const std::vector<uint8_t> bytes = MakePipl(properties);
    CPiplInfo info;
    std::string error, entry;
    ASSERT_TRUE(ParsePipl(bytes.data(), bytes.size(), info, error)) << error;
    ASSERT_EQ(info.properties.size(), 5u);
    ASSERT_TRUE(GetFilterEntryName(info, entry, error)) << error;
    EXPECT_EQ(entry, "ENTRYPOINT");
    EXPECT_EQ(info.Find(kPiplModes)->data.size(), 2u);
}

TEST(TestHostPipl, MalformedListsAreRefused)
{
    const std::vector<uint8_t> good = MakePipl(FilterProperties());
    std::vector<uint8_t> hugeCount = good;
    // The count occupies bytes 6 to 9, lowest first. Setting the lower two to 0xFF claims 65535
    // properties where there are 4.
    hugeCount[6] = 0xFF;
    hugeCount[7] = 0xFF;
    std::vector<uint8_t> negativeCount = good;
    // Byte 9 is the top byte of the count, so 0x80 sets its sign bit.
    negativeCount[9] = 0x80;
    std::vector<uint8_t> longProperty = good;
    // The length is 12 bytes into a property header. 0xF0 claims 240 bytes, more than the whole
    // 102-byte list.
    longProperty[10 + 12] = 0xF0;  // first property's length
    std::vector<uint8_t> negativeLength = good;
    negativeLength[10 + 15] = 0x80;

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 9), "shorter"},
        {"prelude", MakePipl(FilterProperties(), 2), "start with 1"},
        {"version", MakePipl(FilterProperties(), 1, 1), "version 1"},
        {"huge count", hugeCount, "count"},
        {"negative count", negativeCount, "count"},
        {"long property", longProperty, "past the end"},
        {"negative length", negativeLength, "past the end"},
    };
    for (const auto& c : cases)
    {
        CPiplInfo info;
        std::string error;
        EXPECT_FALSE(ParsePipl(c.bytes.data(), c.bytes.size(), info, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // Any cut that loses part of a property's header or data fails.
    for (size_t size = 0; size < good.size(); ++size)
    {
        CPiplInfo info;
        std::string error;
        EXPECT_FALSE(ParsePipl(good.data(), size, info, error)) << size;
    }
}

TEST(TestHostPipl, ListsThatDescribeNoFilterEntryAreRefused)
{
    // Relies on each key occurring once in FilterProperties, because after an erase the loop moves
    // on without looking at the property that slid into the freed place.
    auto without = [](PICode key) {
        std::vector<CPropertyLayout> p = FilterProperties();
        for (size_t i = 0; i < p.size(); ++i)
        {
            if (p[i].key == key)
                p.erase(p.begin() + long(i));
        }
        return p;
    };
    std::vector<CPropertyLayout> notFilter = FilterProperties();
    notFilter[0].data = Code(MakeCode("8BAM"));
    // A property without fill can only come last.
    std::vector<CPropertyLayout> shortKind = without(kPiplKind);
    shortKind.push_back({kPiplVendor, kPiplKind, {'M', 'F'}, false});
    std::vector<CPropertyLayout> unterminated = FilterProperties();
    // Four characters already fill a multiple of 4, so MakePipl adds no zero that could pass as a
    // terminator.
    unterminated[2].data = Bytes("ENTR", false);
    std::vector<CPropertyLayout> emptyEntry = FilterProperties();
    // Terminated, but the name has length zero, which is refused with the same message.
    emptyEntry[2].data = {0, 0, 0, 0};

    const struct
    {
        const char* name;
        std::vector<CPropertyLayout> properties;
        const char* message;
    } cases[] = {
        {"no kind", without(kPiplKind), "no 'kind'"},        {"no wx86", without(kPiplEntryX86), "no 'wx86'"},
        {"not a filter", notFilter, "'8BAM', not a filter"}, {"short kind", shortKind, "too short"},
        {"unterminated entry", unterminated, "C string"},    {"empty entry", emptyEntry, "C string"},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = MakePipl(c.properties);
        CPiplInfo info;
        std::string error, entry;
        // Parsing must succeed first; otherwise the refusal below would not show that
        // GetFilterEntryName found the problem.
        ASSERT_TRUE(ParsePipl(bytes.data(), bytes.size(), info, error)) << c.name << ": " << error;
        EXPECT_FALSE(GetFilterEntryName(info, entry, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
