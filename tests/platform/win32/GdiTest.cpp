/*
 * Checks who owns what among the GDI wrappers, and the conversion between UTF-8 and wide text.
 * Objects a wrapper created are deleted with it, while attached contexts and detached objects
 * survive; in both cases a context first puts back what was selected before. To prove this, the
 * tests keep raw handles and ask Windows about them after the wrappers' block has closed.
 */
#include "platform/win32/Dc.h"
#include "platform/win32/GdiObject.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWindows.h"

using namespace test_windows;

namespace
{

TEST(Gdi, MemoryContextRestoresWhatItSelectedAndObjectsGo)
{
    HGDIOBJ bitmapHandle = nullptr;
    HGDIOBJ penHandle = nullptr;
    HDC kept = nullptr;
    {
        CBitmap bitmap;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        CBrush brush(RGB(0, 255, 0));
        // Declared after the bitmap, pen and brush and so destroyed before them: an object should
        // be out of every context before it is deleted.
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(static_cast<HDC>(nullptr)));
        CClientDC screen(nullptr);
        // Made from the screen and not from dc: a new memory context holds a monochrome bitmap,
        // and a bitmap compatible with that could not keep the colours checked below.
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, 20, 10));
        EXPECT_FALSE(bitmap.CreateCompatibleBitmap(screen, 5, 5)) << "a wrapper holds one object";
        EXPECT_EQ(bitmap.GetSize().cx, 20);
        bitmapHandle = bitmap.m_hObject;
        penHandle = pen.m_hObject;
        const HGDIOBJ originalBitmap = GetCurrentObject(dc, OBJ_BITMAP);
        const HGDIOBJ originalPen = GetCurrentObject(dc, OBJ_PEN);

        dc.SelectObject(bitmap);
        dc.SelectObject(pen);
        dc.SelectObject(brush);
        dc.SelectObject(pen);  // a second selection keeps the first original
        dc.FillSolidRect(RECT{0, 0, 20, 10}, RGB(10, 20, 30));
        // LineTo leaves out its end point, so this paints x from 0 to 19, the full width of the
        // bitmap.
        dc.MoveTo(0, 5);
        dc.LineTo(20, 5);
        EXPECT_EQ(dc.GetPixel(3, 2), RGB(10, 20, 30));
        EXPECT_EQ(dc.GetPixel(3, 5), RGB(0, 0, 255));
        // Right and bottom edges are exclusive: the fill covers columns 10 and 11 in rows 0 and 1.
        RECT filled{10, 0, 12, 2};
        dc.FillRect(filled, brush);
        EXPECT_EQ(dc.GetPixel(10, 0), RGB(0, 255, 0));

        dc.RestoreSelections();
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), originalBitmap);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), originalPen);
        kept = dc.m_hDC;
    }
    // The wrappers deleted their objects, which no context held any more.
    EXPECT_EQ(GetObjectType(bitmapHandle), 0u);
    // GetObjectType answers 0 for a handle that is no longer valid.
    EXPECT_EQ(GetObjectType(penHandle), 0u);
    EXPECT_EQ(GetObjectType(kept), 0u) << "the memory context is gone";
}

TEST(Gdi, AttachedObjectsAndContextsAreNotTheWrappers)
{
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Verdana");
    HDC screenDc = GetDC(nullptr);
    {
        CFont wrapper;
        ASSERT_TRUE(wrapper.Attach(font));
        LOGFONTW info{};
        ASSERT_TRUE(wrapper.GetLogFont(&info));
        EXPECT_EQ(info.lfWeight, FW_BOLD);
        // Hands the font back, so the wrapper's destructor has nothing left to delete.
        EXPECT_EQ(wrapper.Detach(), font);

        CDC attached;
        ASSERT_TRUE(attached.Attach(screenDc));
        // Selects the raw handle, which the test still owns. The context remembers the font it
        // replaced and puts it back at the end of the block.
        attached.SelectObject(font);
        EXPECT_GT(attached.GetTextExtent("Wide text").cx, attached.GetTextExtent("W").cx);
    }
    EXPECT_EQ(GetObjectType(font), DWORD(OBJ_FONT)) << "detached: still alive";
    EXPECT_EQ(GetObjectType(screenDc), DWORD(OBJ_DC)) << "attached contexts are not released";
    EXPECT_NE(GetCurrentObject(screenDc, OBJ_FONT), font) << "but their selections are restored";
    ReleaseDC(nullptr, screenDc);
    // Deleted last, once no context has it selected.
    DeleteObject(font);

    // A palette of three entries.
    alignas(LOGPALETTE) unsigned char storage[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)] = {};
    // LOGPALETTE already has room for one entry, so two more make the three announced below: 8 + 2
    // * 4 = 16 bytes.
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage);
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(logical));
    EXPECT_EQ(palette.GetEntryCount(), 3);
}

TEST(Gdi, PaintContextBeginsAndEndsThePaint)
{
    // A window that paints itself through CPaintDC.
    struct CPainted : CWnd
    {
        int paints = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message != WM_PAINT)
                return CWnd::WindowProc(message, wParam, lParam);
            // Its destructor ends the paint before WindowProc returns. Without that the area would
            // stay invalid and Windows would keep asking for a repaint.
            CPaintDC dc(this);
            ++paints;
            dc.FillSolidRect(dc.m_ps.rcPaint, RGB(200, 100, 50));
            return 0;
        }
    } window;
    // Has to be visible, as a hidden window gets no WM_PAINT.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    // RDW_UPDATENOW has the window painted before the call returns, so the test needs no message
    // loop.
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // At least one, because showing the window may already have painted it.
    EXPECT_GE(window.paints, 1);
    RECT left{};
    EXPECT_FALSE(GetUpdateRect(window.GetSafeHwnd(), &left, FALSE)) << "EndPaint validated the window";
}

TEST(WideText, ConvertsBothWaysAndLoadsStrings)
{
    struct
    {
        const char* utf8;
        const wchar_t* wide;
    } const cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         L"Gr\u00FC\u00DFe"},
        {"\xE2\x82\xAC 5", L"\u20AC 5"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},  // a surrogate pair
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utf8ToWide(c.utf8), std::wstring(c.wide)) << c.utf8;
        EXPECT_EQ(WideToUtf8(c.wide), std::string(c.utf8)) << c.utf8;
    }
    // The second argument counts wide characters, so conversion stops after three of the six.
    EXPECT_EQ(WideToUtf8(L"abcdef", 3), "abc");
    // Bytes that are not UTF-8 are read in the ANSI code page, not dropped.
    EXPECT_EQ(Utf8ToWide("caf\xE9").size(), 4u);

    EXPECT_EQ(LoadResourceString(IDS_TEST_TEXT, Exe()), "Zoom: 100 %");
    EXPECT_EQ(LoadResourceString(IDS_TEST_WIDE, Exe()), "Gr\xC3\xBC\xC3\x9F"
                                                        "e");
    // An id with no string gives an empty result.
    EXPECT_EQ(LoadResourceString(9999, Exe()), "");
}

}  // namespace
