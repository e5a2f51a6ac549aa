#ifdef CLX_HAVE_VECDRAW
#include "tools/vecdraw/VecdrawScenes.h"

#include "support/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// FNV-1a of each scene's BGRA rows. Both builds check the same table: the
// vector layer's arithmetic is the same SSE2 double maths on both, the few
// sines and cosines the scenes take (star corners, arcs, turned matrices,
// text along the arc) come out alike from both C libraries, and the text
// takes FreeType's integer outlines and one-bit bitmaps. The transform-*
// scenes draw the picture with DrawImageTransformed, the pattern-* ones paint
// it with an image painter: the same samples composited alike, the same bytes.
struct CSceneDigest
{
    const char* name;
    uint32_t digest;
};
constexpr CSceneDigest kSceneDigests[] = {
    {"fill-rules", 0xaad4217cu},
    {"joins", 0x0ad6ea1eu},
    {"caps", 0xcf5a3be4u},
    {"dashes", 0x45a46b7au},
    {"thin-lines", 0x7b23bb78u},
    {"clip-rects", 0xcb4549ebu},
    {"pattern-nearest", 0x4199fee1u},
    {"pattern-bilinear", 0x13799644u},
    {"pattern-bicubic", 0xb5d14f50u},
    {"transform-nearest", 0x4199fee1u},
    {"transform-bilinear", 0x13799644u},
    {"transform-bicubic", 0xb5d14f50u},
    {"scaled", 0x8d7f2ad3u},
    {"masks", 0xd2213151u},
    {"text-straight", 0xd98466d2u},
    {"text-bitmaps", 0x0a28c855u},
    {"text-path", 0xaacdf081u},
    {"text-bent", 0xb97fe9ceu},
};

const CSceneDigest* Pinned(const char* name)
{
    for (const CSceneDigest& d : kSceneDigests)
        if (std::strcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

struct CSceneFont
{
    CSceneAssets assets;
    CSceneFont() { assets.font = OpenSceneFont(); }
    ~CSceneFont() { ReleaseFont(assets.font); }
};

// Every scene renders, draws something on its white ground, and gives the
// pinned bytes; every pinned name is a scene.
TEST(VecdrawScenesTest, ScenesGiveThePinnedBytes)
{
    CSceneFont font;
    ASSERT_NE(font.assets.font, nullptr);
    for (size_t i = 0; i < kVecdrawSceneCount; ++i)
    {
        const CVecdrawScene& scene = kVecdrawScenes[i];
        CRasterImage image;
        ASSERT_TRUE(RenderScene(scene, font.assets, &image)) << scene.name;
        ASSERT_EQ(image.GetWidth(), scene.width) << scene.name;
        ASSERT_EQ(image.GetHeight(), scene.height) << scene.name;
        uint32_t digest = test_support::kFnvBasis;
        bool drawn = false;
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            const uint8_t* row = image.GetRowPtr(y);
            const size_t bytes = static_cast<size_t>(image.GetWidth()) * 4;
            digest = test_support::Fnv1a(digest, row, bytes);
            for (size_t b = 0; b < bytes && !drawn; ++b)
                drawn = row[b] != 0xFF;
            image.UnlockRow(y);
        }
        EXPECT_TRUE(drawn) << scene.name << " left its ground untouched";
        char line[96];
        std::snprintf(line, sizeof line, "{\"%s\", 0x%08xu},", scene.name, static_cast<unsigned>(digest));
        const CSceneDigest* pinned = Pinned(scene.name);
        ASSERT_NE(pinned, nullptr) << "not pinned: " << line;
        EXPECT_EQ(pinned->digest, digest) << line;
    }
    for (const CSceneDigest& d : kSceneDigests)
    {
        bool found = false;
        for (size_t i = 0; i < kVecdrawSceneCount; ++i)
            found = found || std::strcmp(kVecdrawScenes[i].name, d.name) == 0;
        EXPECT_TRUE(found) << d.name << " is pinned but is no scene";
    }
}

}  // namespace
#endif
