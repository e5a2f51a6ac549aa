// The built module as a host sees it: its one export, the property list and
// scripting terms byte for byte, the version block and the About box.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "filter/SharpenApp.h"
#include "host/PluginInterface.h"
#include "host/win32/AboutDlg.h"
#include "platform/win32/Framework.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

// Little-endian bytes, as the resources hold them.
class CBytes
{
public:
    CBytes& U8(uint32_t v)
    {
        // Keeps the low eight bits, which lets U16 and U32 pass shifted values without masking.
        // U32(0x00040000) therefore appends 00 00 04 00.
        bytes.push_back(uint8_t(v));
        return *this;
    }
    CBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    CBytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // The array reference accepts exactly four characters plus the terminator, so a code of the
    // wrong length does not compile.
    CBytes& Code(const char (&code)[5]) { return U32(MakeCode(code)); }
    CBytes& Pascal(const std::string& text)
    {
        // The length is a single byte, so the text may have at most 255 characters. An empty text
        // is the one byte 0.
        U8(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    CBytes& Text(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return U8(0);
    }
    // One property: vendor, key, id 0, length with the fill, data, fill.
    CBytes& Property(const char (&key)[5], CBytes data)
    {
        // The data is taken by value, so the fill does not reach the caller's object. The length
        // written below counts the fill: "Corvane" as a Pascal string plus a zero byte is 9 bytes,
        // stored and counted as 12.
        while (data.bytes.size() % 4 != 0)
            data.U8(0);
        Code("8BIM").Code(key).U32(0).U32(uint32_t(data.bytes.size()));
        bytes.insert(bytes.end(), data.bytes.begin(), data.bytes.end());
        return *this;
    }

    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> ExpectedPipl()
{
    CBytes b;
    // The 9 is the number of properties that follow and must be changed together with them.
    b.U16(1).U32(0).U32(9);
    b.Property("kind", CBytes().Code("8BFM"));
    b.Property("name", CBytes().Pascal("Clarivex...").U8(0));
    b.Property("catg", CBytes().Pascal("Corvane").U8(0));
    b.Property("vers", CBytes().U32(0x00040000));
    b.Property("wx86", CBytes().Text("ENTRYPOINT"));
    // 4 + 4 + 4 + 2 + 6 = 20 bytes, so no fill is added. 16000 is also the id under which Resource
    // looks up both resources.
    b.Property("hstm", CBytes().U32(0).Code("sdK1").Code("sdK1").U16(16000).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0));
    b.Property("mode", CBytes().U8(0x50).U8(0).U8(0).U8(0));
    b.Property("enbl", CBytes().Text("in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)"));
    CBytes cases;
    for (int filterCase = 1; filterCase <= 7; ++filterCase)
    {
        // Seven entries of four bytes each. Cases 2, 3, 5 and 7 have the extra bit 0x08, giving
        // 0x0F where the others have 0x07.
        const bool selection = filterCase == 2 || filterCase == 3 || filterCase == 5 || filterCase == 7;
        cases.U8(1).U8(1).U8(selection ? 0x0F : 0x07).U8(0);
    }
    b.Property("fici", cases);
    return b.bytes;
}

std::vector<uint8_t> ExpectedAete()
{
    // Strings and numbers are packed back to back here, without the fill to four bytes that
    // Property adds.
    CBytes b;
    b.U16(1).U8(1).U8(0).U16(0).U16(0).U16(1);
    b.Pascal("Corvane").Pascal("Corvane Clarivex").Code("sdK1").U16(1).U16(1).U16(1);
    b.Pascal("Corvane Clarivex").Pascal("Clarivex").Code("sdK1").Code("sdK1");
    b.Code("null").Pascal("").U16(0);
    b.Code("#ImR").Pascal("").U16(0xB000);
    // The number of entries in the terms table below; the two must stay equal.
    b.U16(6);
    struct CTerm
    {
        const char* name;
        // Held as arrays and not as pointers, because Code binds to a char array of five.
        const char key[5];
        const char type[5];
        const char* description;
    };
    const CTerm terms[] = {
        {"Radius", "keyR", "long", "Radius"},
        {"Edge Sharpness", "keyE", "long", "Sharpness on edges"},
        {"Line contrast", "keyL", "long", "Contrast of lines"},
        {"Prevent noise amplification", "keyP", "bool", "Prevent noise amplification"},
        {"Noise factor", "keyN", "long", "Noise factor"},
        {"Sigma", "keyS", "doub", "Sigma"},
    };
    for (const CTerm& term : terms)
        b.Pascal(term.name).Code(term.key).Code(term.type).Pascal(term.description).U16(0);
    b.U16(0).U16(0).U16(0);
    return b.bytes;
}

class ClarivexModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string path = CLARIVEX_MODULE_FILE;
        // Loaded once and shared by the tests of this suite through the static handle. A failed
        // load leaves it null, which SetUp reports.
        module = LoadLibraryA(path.c_str());
    }
    static void TearDownTestSuite()
    {
        if (module != nullptr)
            FreeLibrary(module);
        module = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the handle
    // without checking it.
    void SetUp() override { ASSERT_NE(module, nullptr) << "cannot load " << CLARIVEX_MODULE_FILE; }

    static std::vector<uint8_t> Resource(const wchar_t* type)
    {
        // Asks for US English explicitly, so the answer does not depend on the language of the
        // machine. A missing resource gives an empty vector and fails the comparison in the test.
        HRSRC found =
            FindResourceExW(module, type, MAKEINTRESOURCEW(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        if (found == nullptr)
            return {};
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
        // The locked bytes belong to the loaded module, so they are copied out and stay valid
        // after it is freed.
        return std::vector<uint8_t>(data, data + SizeofResource(module, found));
    }

    // Whether this session can make windows at all (Wine without a display cannot).
    static bool CanMakeWindows()
    {
        // A one-pixel popup without WS_VISIBLE: it is created and destroyed but does not appear on
        // the screen.
        HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (probe == nullptr)
            return false;
        DestroyWindow(probe);
        return true;
    }

    static HMODULE module;
};

HMODULE ClarivexModuleTest::module = nullptr;

// The same four lines are expected from the version block, from the modeless box and from the
// modal one.
const char* const kExpectedLines[4] = {
    "Clarivex Version 1.0",
    "Copyright (C) 2024 Corvane",
    "Clarivex is a trademark of Corvane",
    "Clarivex sharpening filter for image editors",
};

TEST_F(ClarivexModuleTest, PropertyListAndTermsAreByteExact)
{
    EXPECT_EQ(Resource(L"PIPL"), ExpectedPipl());
    EXPECT_EQ(Resource(L"AETE"), ExpectedAete());
}

TEST_F(ClarivexModuleTest, ExportsOnlyTheCdeclEntry)
{
    EXPECT_NE(GetProcAddress(module, "ENTRYPOINT"), nullptr);
    // The @16 form is the stdcall decoration for four arguments of four bytes. A change of calling
    // convention could bring it back, and hosts that ask for the plain name would then find
    // nothing.
    EXPECT_EQ(GetProcAddress(module, "ENTRYPOINT@16"), nullptr);
    // A module handle is the address at which the image is mapped, so the headers can be read in
    // place. Addresses in them are relative to this base. The 32-bit header type ties the test to
    // a 32-bit module.
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Without an export directory the address is 0 and the code below would read the DOS header as
    // an export table.
    ASSERT_NE(entry.VirtualAddress, 0u);
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    EXPECT_EQ(exports->NumberOfNames, 1u);
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "ENTRYPOINT");
}

TEST_F(ClarivexModuleTest, VersionBlockGivesTheAboutLines)
{
    const CAboutText text = ReadModuleAboutText(module);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text.lines[i], kExpectedLines[i]) << i;
    // Without a module there is no version block to read, and the built-in default lines must come
    // back.
    const CAboutText none = ReadModuleAboutText(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(none.lines[i], DefaultAboutText().lines[i]);
}

// Opens and closes itself: a click is posted as soon as the box exists.
class CSelfClosingAbout : public CAboutDlg
{
public:
    using CAboutDlg::CAboutDlg;
    // Copied while the box is open, since its controls are gone once DoModal has returned.
    std::string seen[4];

protected:
    bool OnInitDialog() override
    {
        // The base class goes first because it fills in the lines that are read back next.
        const bool focus = CAboutDlg::OnInitDialog();
        for (int i = 0; i < 4; ++i)
            seen[i] = GetDlgItemText(kAboutFirstLineId + i);
        // Posted and not sent: the click waits in the queue until initialisation is over, so the
        // box is not closed from inside its own set-up.
        PostMessageW(GetSafeHwnd(), WM_LBUTTONUP, 0, 0);
        return focus;
    }
};

TEST_F(ClarivexModuleTest, AboutBoxShowsTheLinesAndClosesOnAClick)
{
    CAboutDlg modeless(module);
    modeless.m_text = ReadModuleAboutText(module);
    CSelfClosingAbout modal(module);
    modal.m_text = modeless.m_text;
    if (!CanMakeWindows())
    {
        // Headless: the box cannot be made, and that is answered, not hung.
        EXPECT_FALSE(modeless.Create());
        EXPECT_EQ(modal.DoModal(), -1);
        return;
    }
    ASSERT_TRUE(modeless.Create());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modeless.GetDlgItemText(kAboutFirstLineId + i), kExpectedLines[i]) << i;
    RECT client{};
    GetClientRect(modeless.GetSafeHwnd(), &client);
    EXPECT_GT(client.right, 0);
    // SendMessage returns after the click has been handled, so the handle can be tested on the
    // next line without pumping messages.
    SendMessageW(modeless.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(modeless.GetSafeHwnd(), nullptr) << "a click closes the box";

    EXPECT_EQ(modal.DoModal(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modal.seen[i], kExpectedLines[i]) << i;
}

// The module's own About selector: with windows, a watcher reads the box and
// clicks it; without, the selector still answers 0 at once.
TEST_F(ClarivexModuleTest, AboutSelectorAnswersZero)
{
    auto entry = reinterpret_cast<PluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(module, "ENTRYPOINT")));
    ASSERT_NE(entry, nullptr);
    std::atomic<bool> done{false};
    std::string firstLine;
    // The entry call below blocks while the modal box is open, so reading and closing the box has
    // to happen on a second thread.
    std::thread watcher([&] {
        while (!done.load())
        {
            // #32770 is the system's window class for dialogs. The search covers the whole
            // desktop, hence the check of the process id before the box is touched.
            HWND box = FindWindowW(L"#32770", nullptr);
            DWORD process = 0;
            // Shown only once its lines are set.
            if (box != nullptr && IsWindowVisible(box) && GetWindowThreadProcessId(box, &process) &&
                process == GetCurrentProcessId())
            {
                wchar_t text[128] = {};
                GetDlgItemTextW(box, kAboutFirstLineId, text, 128);
                char narrow[256] = {};
                WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
                firstLine = narrow;
                // Lets the blocked entry call return. The text has been copied by now, because the
                // box may vanish as soon as the click is handled.
                PostMessageW(box, WM_LBUTTONUP, 0, 0);
                return;
            }
            Sleep(20);
        }
    });
    AboutRecord about{};
    PlatformData platform{nullptr};
    about.platformData = &platform;
    intptr_t data = 0;
    // Starts at a value other than 0, so the check below proves that the selector wrote its
    // answer.
    int16_t result = 55;
    entry(kSelectorAbout, &about, &data, &result);
    // Ends the watcher when no box ever appeared. The join must come before firstLine is read,
    // because the watcher writes it without a lock.
    done.store(true);
    watcher.join();
    EXPECT_EQ(result, 0);
    if (CanMakeWindows())
    {
        EXPECT_EQ(firstLine, kExpectedLines[0]);
    }
}

TEST_F(ClarivexModuleTest, UnsupportedModesShowTheirMessage)
{
    // Uses the application class linked into the test, not the one inside the loaded module. The
    // capture must exist before the first check, since the message requests are counted in it.
    CSharpenApp app;
    CMessageBoxCapture capture;
    FilterRecord record{};
    for (int16_t mode : {kModeBitmap, kModeIndexed, kModeCMYK, kModeLab})
    {
        record.imageMode = mode;
        EXPECT_FALSE(app.CheckImageMode(&record, nullptr));
    }
    record.imageMode = kModeRGB48;
    EXPECT_TRUE(app.CheckImageMode(&record, nullptr));
    // One request for each of the four refused modes; the accepted RGB48 check adds none.
    ASSERT_EQ(capture.GetCount(), 4);
    const CMessageBoxRequest& request = capture.GetRequest(0);
    EXPECT_EQ(request.owner, nullptr);
    EXPECT_EQ(request.type, UINT(MB_OK));
    EXPECT_EQ(request.title, "Image has a non-supported format !");
    EXPECT_EQ(request.text, "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or "
                            "without transparency (8 or 16 bit\\chanel).");
}

}  // namespace

#endif
