/*
 * Checks that the raw pictures in the module named by CLARIVEX_MODULE_FILE are found by id and
 * exact size. Each test loads the module for itself, and looks pictures up with FindRawPixels or
 * attaches them to a surface. Without that macro the tests compile to nothing.
 */
#include "ui/win32/RawResource.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/DibSurface.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

// The module's control pictures and the sizes their users read them at.
const struct
{
    int id, width, height;
} kPictures[] = {
    {129, 15, 15}, {130, 15, 15}, {131, 15, 15}, {132, 15, 15}, {133, 15, 15}, {134, 15, 15},
    {135, 13, 13}, {136, 13, 13}, {137, 48, 48}, {138, 48, 48}, {139, 16, 16}, {140, 16, 16},
    {141, 16, 16}, {142, 11, 11}, {143, 11, 11}, {144, 11, 11},
};

struct CModule
{
    // Mapped as data only, so the module's own code does not run.
    CModule() { handle = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    ~CModule()
    {
        if (handle)
            FreeLibrary(handle);
    }
    HMODULE handle = nullptr;
};

TEST(RawResource, EveryPictureIsInTheModuleAtItsSize)
{
    CModule module;
    ASSERT_NE(module.handle, nullptr) << "cannot load " << CLARIVEX_MODULE_FILE;
    for (const auto& p : kPictures)
    {
        HRSRC found = FindResourceA(module.handle, MAKEINTRESOURCEA(p.id), "RAW");
        ASSERT_NE(found, nullptr) << p.id;
        // Four bytes a pixel: a 15 by 15 picture must take exactly 900 bytes.
        EXPECT_EQ(SizeofResource(module.handle, found), static_cast<DWORD>(p.width * p.height * 4)) << p.id;
        const uint32_t* pixels = FindRawPixels(module.handle, p.id, p.width, p.height);
        ASSERT_NE(pixels, nullptr) << p.id;
        // Straight alpha: some pixel is drawn, and fully clear pixels carry no colour.
        int drawn = 0;
        for (int i = 0; i < p.width * p.height; ++i)
        {
            drawn += (pixels[i] >> 24) != 0;
            if ((pixels[i] >> 24) == 0)
            {
                EXPECT_EQ(pixels[i], 0u) << p.id << " pixel " << i;
            }
        }
        EXPECT_GT(drawn, 0) << p.id;
    }
}

TEST(RawResource, WrongSizeOrMissingIdGivesNothing)
{
    CModule module;
    ASSERT_NE(module.handle, nullptr);
    // Near misses: picture 139 is 16 by 16, and -16 by -16 has the same product, 256, so matching
    // the byte count alone would let it through.
    const struct
    {
        int id, width, height;
    } misses[] = {
        {139, 16, 15}, {139, 17, 16}, {142, 16, 16}, {145, 11, 11}, {128, 15, 15}, {139, 0, 16}, {139, -16, -16},
    };
    for (const auto& m : misses)
        EXPECT_EQ(FindRawPixels(module.handle, m.id, m.width, m.height), nullptr) << m.id;

    CDibSurface surface;
    // Tried while the surface is still empty, so null pixels afterwards show that the failure
    // attached nothing.
    EXPECT_FALSE(AttachRawPixels(surface, module.handle, 145, 11, 11));
    EXPECT_EQ(surface.GetPixels(), nullptr);
    ASSERT_TRUE(AttachRawPixels(surface, module.handle, 142, 11, 11));
    EXPECT_EQ(surface.Width(), 11);
    // The pixels stay the module's: surface is declared after module, so it is destroyed before
    // the library is freed.
    EXPECT_FALSE(surface.OwnsPixels());
}

}  // namespace

#endif
