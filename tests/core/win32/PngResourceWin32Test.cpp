#include "core/PngResource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/RasterImage.h"
#include "platform/ImagingKit.h"
#include "platform/ModuleResources.h"
#include "platform/win32/Framework.h"

// This program's own resources: "PNG" 104, a 20 x 20 picture with alpha
// (pixel (x, y): red 7 (x + y) mod 256, green 12 y + 5, blue 12 x + 3, alpha
// 250 - 6 x - 5 y), and "PNG" 105, its first 100 bytes. Test programs are
// built from globbed sources only, so the resource section is written here
// directly: root directory, type directory, one language directory per id,
// data entries (data addresses are image-relative), the type name, the file.
// It ends in .text, the section the compiler has open at this point.
asm(R"(
    .section .rsrc, "dr"
    .p2align 2
.Lroot:
    .long 0, 0
    .short 0, 0, 1, 0
    .long 0x80000000 + (.Lname - .Lroot), 0x80000000 + (.Ltypes - .Lroot)
.Ltypes:
    .long 0, 0
    .short 0, 0, 0, 2
    .long 104, 0x80000000 + (.Llang104 - .Lroot)
    .long 105, 0x80000000 + (.Llang105 - .Lroot)
.Llang104:
    .long 0, 0
    .short 0, 0, 0, 1
    .long 0, .Ldata104 - .Lroot
.Llang105:
    .long 0, 0
    .short 0, 0, 0, 1
    .long 0, .Ldata105 - .Lroot
.Ldata104:
    .rva .Lpng
    .long .Lpng_end - .Lpng, 0, 0
.Ldata105:
    .rva .Lpng
    .long 100, 0, 0
.Lname:
    .short 3, 0x50, 0x4e, 0x47
    .p2align 2
.Lpng:
    .byte 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52
    .byte 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x14, 0x08, 0x06, 0x00, 0x00, 0x00, 0x8d, 0x89, 0x1d
    .byte 0x0d, 0x00, 0x00, 0x00, 0x94, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0x65, 0xfe
    .byte 0xc5, 0xce, 0xc0, 0x43, 0x35, 0xcc, 0xc8, 0x2e, 0xc8, 0xfc, 0x95, 0xaa, 0x06, 0xf2, 0xc9, 0x32
    .byte 0x7f, 0xa0, 0xaa, 0x81, 0xa2, 0x9a, 0xcc, 0xaf, 0xa9, 0x6a, 0xa0, 0x8c, 0x29, 0xf3, 0x33, 0xaa
    .byte 0x1a, 0xa8, 0xec, 0xc8, 0xfc, 0x90, 0xaa, 0x06, 0x6a, 0xf9, 0x32, 0xdf, 0xa1, 0xaa, 0x81, 0x86
    .byte 0x91, 0xcc, 0xd7, 0xa9, 0x6a, 0xa0, 0x45, 0x2a, 0xf3, 0x25, 0xaa, 0x1a, 0x68, 0x5f, 0xc8, 0x7c
    .byte 0x96, 0xaa, 0x06, 0xba, 0xd5, 0x32, 0x9f, 0xa0, 0xaa, 0x81, 0xbe, 0x9d, 0xcc, 0x87, 0xa9, 0x6a
    .byte 0x60, 0xc8, 0x54, 0xe6, 0x7d, 0x54, 0x35, 0x30, 0x7a, 0x21, 0xf3, 0x4e, 0xaa, 0x1a, 0x98, 0xb4
    .byte 0x96, 0x79, 0x0b, 0x55, 0x0d, 0xcc, 0xdc, 0xc9, 0xbc, 0x9e, 0xaa, 0x06, 0x16, 0x1c, 0x65, 0x5e
    .byte 0x45, 0x55, 0x03, 0xcb, 0x2f, 0x32, 0x2f, 0xa5, 0xaa, 0x81, 0x75, 0x77, 0x99, 0x17, 0x50, 0xd5
    .byte 0xc0, 0xd6, 0x97, 0xcc, 0xb3, 0xa9, 0x69, 0x20, 0x00, 0x5c, 0x46, 0xad, 0xfc, 0x99, 0x1e, 0x35
    .byte 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82
.Lpng_end:
    .text
)");

namespace
{
// Each test puts the framework's resource handle back.
class PngResourceWin32 : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = OsGetResourceHandle(); }
    void TearDown() override { OsSetResourceHandle(m_saved); }

private:
    void* m_saved = nullptr;
};

// The picture with alpha arrives as BGRA in the kit's row order: image row i
// is the picture's line 19 - i.
TEST_F(PngResourceWin32, LoadsAPictureWithAlpha)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(2, 2, keFormatGrey).GetCode());
    ASSERT_EQ(0, LoadPngResource(104, image));
    ASSERT_EQ(keFormatBGRA, image.GetStoredFormat());
    ASSERT_EQ(20, image.GetWidth());
    ASSERT_EQ(20, image.GetHeight());
    for (int i = 0; i < 20; ++i)
    {
        const uint8_t* row = image.GetRowPtr(i);
        const int y = 19 - i;
        for (int x = 0; x < 20; ++x)
        {
            EXPECT_EQ(12 * x + 3, row[4 * x]) << i << ", " << x;
            EXPECT_EQ(12 * y + 5, row[4 * x + 1]) << i << ", " << x;
            EXPECT_EQ(7 * (x + y) % 256, row[4 * x + 2]) << i << ", " << x;
            EXPECT_EQ(250 - 6 * x - 5 * y, row[4 * x + 3]) << i << ", " << x;
        }
    }
}

// Missing, damaged and unreadable ids all give 201 and leave the image.
TEST_F(PngResourceWin32, MissingOrDamagedResourcesGive201)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(3, 2, keFormatGrey).GetCode());
    image.GetRowPtr(1)[2] = 55;
    const int ids[] = {103, 105, 999, 0, -1, 0x10000, 0x7FFFFFFF};
    for (int id : ids)
    {
        EXPECT_EQ(keErrResourceMissing, LoadPngResource(id, image)) << id;
        ASSERT_EQ(keFormatGrey, image.GetStoredFormat()) << id;
        ASSERT_EQ(3, image.GetWidth()) << id;
        EXPECT_EQ(55, image.GetRowPtr(1)[2]) << id;
    }
}

// The resource is looked up in the framework's current resource module.
TEST_F(PngResourceWin32, LooksInTheCurrentResourceModule)
{
    CRasterImage image;
    AfxSetResourceHandle(GetModuleHandleA("kernel32.dll"));
    EXPECT_EQ(keErrResourceMissing, LoadPngResource(104, image));
    EXPECT_FALSE(image.HasPixels());
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    EXPECT_EQ(0, LoadPngResource(104, image));
    EXPECT_EQ(20, image.GetWidth());
}

// The kit reads a found resource itself, and refuses a damaged one.
TEST_F(PngResourceWin32, KitLoadsFoundResources)
{
    HMODULE module = GetModuleHandleA(nullptr);
    CKitImage kit;
    EXPECT_FALSE(kit.LoadResource(nullptr, keKitTypePng, module));
    HRSRC damaged = FindResourceA(module, MAKEINTRESOURCEA(105), "PNG");
    ASSERT_NE(nullptr, damaged);
    EXPECT_FALSE(kit.LoadResource(damaged, keKitTypePng, module));
    HRSRC picture = FindResourceA(module, MAKEINTRESOURCEA(104), "PNG");
    ASSERT_NE(nullptr, picture);
    ASSERT_TRUE(kit.LoadResource(picture, keKitTypePng, nullptr));
    EXPECT_EQ(24, kit.GetBpp());
    EXPECT_TRUE(kit.AlphaIsValid());
    // Stored row 0 is the picture's last line.
    EXPECT_EQ(12 * 19 + 5, kit.GetBits(0)[1]);
}
}  // namespace
