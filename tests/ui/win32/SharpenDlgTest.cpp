// The filter's main dialog: its start, status texts, OK and Cancel, help.
#include "SharpenDlgFixture.h"

#include "ui/win32/SharpenDialogRunner.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

// One control of a dialog template as the resource holds it.
struct CTemplateItem
{
    int id;
    std::string windowClass;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX" or the class name
    std::string text;
    int x, y, cx, cy;
    DWORD style;
};

struct CTemplate
{
    DWORD style = 0;
    int cx = 0, cy = 0;
    int pointSize = 0;
    std::string font;
    std::vector<CTemplateItem> items;
};

std::string Narrow(const WORD*& p)
{
    std::string text;
    for (; *p; ++p)
        text += static_cast<char>(*p);
    ++p;
    return text;
}

// A string or an ordinal (0xFFFF, value); ordinals of the predefined classes by name.
std::string StringOrOrdinal(const WORD*& p)
{
    if (*p == 0xFFFF)
    {
        const WORD ordinal = p[1];
        p += 2;
        switch (ordinal)
        {
        case 0x80: return "BUTTON";
        case 0x81: return "EDIT";
        case 0x82: return "STATIC";
        case 0x85: return "COMBOBOX";
        default: return "#" + std::to_string(ordinal);
        }
    }
    return Narrow(p);
}

// Reads an extended dialog template (DLGTEMPLATEEX and its items).
CTemplate ReadTemplate(HMODULE module, UINT id)
{
    CTemplate result;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    if (!found)
        return result;
    const auto* p = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    if (!p || p[1] != 0xFFFF)
        return result;
    const auto dword = [](const WORD* at) { return DWORD(at[0]) | (DWORD(at[1]) << 16); };
    result.style = dword(p + 6);
    const int count = p[8];
    result.cx = static_cast<short>(p[11]);
    result.cy = static_cast<short>(p[12]);
    p += 13;
    StringOrOrdinal(p);  // menu
    StringOrOrdinal(p);  // class
    Narrow(p);           // caption
    if (result.style & DS_SETFONT)
    {
        result.pointSize = p[0];
        p += 3;  // point size, weight, italic and charset
        result.font = Narrow(p);
    }
    for (int i = 0; i < count; ++i)
    {
        p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
        CTemplateItem item{};
        item.style = dword(p + 4);
        item.x = static_cast<short>(p[6]);
        item.y = static_cast<short>(p[7]);
        item.cx = static_cast<short>(p[8]);
        item.cy = static_cast<short>(p[9]);
        item.id = static_cast<int>(dword(p + 10));
        p += 12;
        item.windowClass = StringOrOrdinal(p);
        item.text = StringOrOrdinal(p);
        const WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
        result.items.push_back(item);
    }
    return result;
}

const CTemplateItem* FindItem(const CTemplate& t, int id, const std::string& text)
{
    for (const CTemplateItem& item : t.items)
        if (item.id == id && (id != -1 && id != 0xFFFF ? true : item.text == text))
            return &item;
    return nullptr;
}

}  // namespace

TEST_F(SharpenDlgTest, OpensWithItsControlsRunsSoonAndMovesTheLogoWithTheButtons)
{
    const INT_PTR code = Run([&](CTestSharpenDlg& d) {
        EXPECT_EQ(0, d.GetWindowText().rfind("Clarivex [", 0)) << d.GetWindowText();
        EXPECT_TRUE(d.GetLogo().IsLoaded());
        EXPECT_EQ(kPreviewPanelId, m_panel->GetDlgCtrlID());
        const size_t counts[] = {2, 3, 3, 2};
        for (int g = 0; g < keSharpenGroupCount; ++g)
            EXPECT_EQ(counts[g], m_panel->GetGroup(g).GetControls().size()) << g;
        EXPECT_FALSE(m_panel->GetDlgItem(kApplyButtonId)->IsWindowVisible());
        EXPECT_TRUE(m_panel->GetNoiseSampleButton().GetPicture().HasPixels());
        // The pan tool is the view's first.
        EXPECT_EQ("Click and drag to scroll image in desired direction. Click image to see original.",
                  d.GetDlgItemText(kPreviewStatusTextId));
        EXPECT_EQ(0u, m_command.GetRunSerial());
        ASSERT_TRUE(FirstRunDone());
        EXPECT_EQ(1u, m_command.GetRunSerial());
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(d.View()->GetShowUnfiltered());

        const auto left = [&](int id) {
            RECT r = d.GetDlgItem(id)->GetWindowRect();
            d.ScreenToClient(&r);
            return r.left;
        };
        const int logo = left(kSharpenLogoId);
        const int ok = left(IDOK);
        const RECT window = d.GetWindowRect();
        d.SetWindowPos(nullptr, 0, 0, window.right - window.left + 90, window.bottom - window.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(logo + 90, left(kSharpenLogoId));
        EXPECT_EQ(ok + 90, left(IDOK));
        EXPECT_EQ(ok - logo, left(IDOK) - left(kSharpenLogoId));
    });
    EXPECT_EQ(4242, code);
}

TEST_F(SharpenDlgTest, StatusTextFollowsTheTool)
{
    Run([&](CTestSharpenDlg& d) {
        struct Case
        {
            UINT tool;
            const char* text;
        };
        const Case cases[] = {
            {kToolZoom, "Click to zoom in. Right-click to zoom out. Use mouse wheel to zoom."},
            {kToolPan, "Click and drag to scroll image in desired direction. Click image to see original."},
            {kToolZoom, "Click to zoom in. Right-click to zoom out. Use mouse wheel to zoom."},
            // Any other tool leaves the text.
            {kToolZoom + 7, "Click to zoom in. Right-click to zoom out. Use mouse wheel to zoom."},
        };
        for (const Case& c : cases)
        {
            d.SendMessage(WM_COMMAND, MAKEWPARAM(c.tool, 0));
            EXPECT_EQ(c.tool, d.View()->GetTool());
            EXPECT_EQ(c.text, d.GetDlgItemText(kPreviewStatusTextId)) << c.tool;
        }
    });
}

TEST_F(SharpenDlgTest, OkClosesOnlyOnAWholeImageResultWithTheValuesShown)
{
    struct Case
    {
        const char* what;
        int width, height;  // the larger opens at 100 %, showing a part
        bool typed;         // a radius typed a moment before OK
    };
    const Case cases[] = {
        {"after a partial preview", 900, 700, false},
        {"with typed text pending", 300, 200, true},
    };
    for (const Case& c : cases)
    {
        MakeImage(c.width, c.height, keFormatBGR);
        m_command.SetSaveFlag(0);
        bool closing = false;
        bool panelEnabled = true;
        bool presetsEnabled = true;
        const INT_PTR code = Run([&](CTestSharpenDlg& d) {
            PaintView(d);
            ASSERT_TRUE(FirstRunDone());
            const CIntRect whole = {0, 0, c.width, c.height};
            EXPECT_EQ(!c.typed, m_command.NeedsCompute(whole)) << c.what;
            if (c.typed)
            {
                Edit(keGroupRadius)->SetWindowText("4");
                EXPECT_NE(4, m_command.Int(keSharpenRadius));
            }
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            EXPECT_TRUE(d.ContinueModal()) << c.what;
            closing = d.IsClosing();
            panelEnabled = m_panel->IsWindowEnabled();
            presetsEnabled = d.GetDlgItem(kPresetComboId)->IsWindowEnabled();
            EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_TRUE(PumpUntil([&] { return !d.ContinueModal(); })) << c.what;
        });
        EXPECT_EQ(IDOK, code) << c.what;
        EXPECT_TRUE(closing) << c.what;
        EXPECT_FALSE(panelEnabled) << c.what;
        EXPECT_FALSE(presetsEnabled) << c.what;
        EXPECT_EQ(1, m_command.GetSaveFlag()) << c.what;
        if (c.typed)
        {
            EXPECT_EQ(4, m_command.Int(keSharpenRadius));
        }
        // The working image is the whole image's result with those values.
        const CRasterImage silent = SilentRun();
        EXPECT_TRUE(SamePixels(silent, *m_adapter.GetSourceImage())) << c.what;
    }
}

TEST_F(SharpenDlgTest, CancelDuringTheClosingRunKeepsTheDialogOpen)
{
    MakeImage(900, 700, keFormatBGR);
    const INT_PTR code = Run([&](CTestSharpenDlg& d) {
        PaintView(d);
        ASSERT_TRUE(FirstRunDone());
        ASSERT_TRUE(m_command.NeedsCompute(CIntRect{0, 0, 900, 700}));
        m_command.m_hold.store(true);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        ASSERT_TRUE(d.IsClosing());
        ASSERT_TRUE(m_command.IsBusy());
        // The view's request for its visible part does not replace the closing run.
        const uint32_t closingRun = m_command.GetRunSerial();
        m_panel->SendMessage(WM_STARTPREVIEW);
        EXPECT_EQ(closingRun, m_command.GetRunSerial());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        EXPECT_TRUE(d.ContinueModal());
        // Its failed message brings the panel and presets back.
        EXPECT_TRUE(PumpUntil([&] { return !d.IsClosing() && m_panel->IsWindowEnabled(); }));
        EXPECT_TRUE(d.GetDlgItem(kPresetComboId)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(d.ContinueModal());
        EXPECT_EQ(0, m_command.GetSaveFlag());

        m_command.m_hold.store(false);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        EXPECT_TRUE(PumpUntil([&] { return !d.ContinueModal(); }));
    });
    EXPECT_EQ(IDOK, code);
}

TEST_F(SharpenDlgTest, TheComputedRectangleIsTheFinishedJobsOwn)
{
    MakeImage(900, 700, keFormatBGR);
    const INT_PTR code = Run([&](CTestSharpenDlg& d) {
        ASSERT_TRUE(FirstRunDone());
        // A run over one corner; the view names the whole image before it ends.
        const CIntRect corner = {0, 0, 40, 30};
        m_command.m_hold.store(true);
        m_command.SetPreviewRect(corner);
        d.RunNow();
        m_command.SetPreviewRect(CIntRect{0, 0, 900, 700});
        m_command.m_hold.store(false);
        ASSERT_TRUE(FirstRunDone());
        const CIntRect& computed = m_command.GetComputedRect();
        EXPECT_EQ(corner.right, computed.right);
        EXPECT_EQ(corner.bottom, computed.bottom);
        // So OK still runs the whole image before it closes.
        const uint32_t serial = m_command.GetRunSerial();
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        EXPECT_TRUE(d.ContinueModal());
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_TRUE(PumpUntil([&] { return !d.ContinueModal(); }));
    });
    EXPECT_EQ(IDOK, code);
    EXPECT_TRUE(SamePixels(SilentRun(), *m_adapter.GetSourceImage()));
}

TEST_F(SharpenDlgTest, HelpOpensThePageBesideTheModuleQuoted)
{
    Run([&](CTestSharpenDlg& d) {
        COsShellCapture shell(false);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewHelpId, BN_CLICKED));
        ASSERT_EQ(1u, shell.m_opened.size());
        char self[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string folder(self, length);
        folder.erase(folder.find_last_of('\\') + 1);
        EXPECT_EQ("\"" + folder + "Help\\clarivex.html\"", shell.m_opened[0].target);
        EXPECT_EQ(m_panel->GetSafeHwnd(), shell.m_opened[0].owner);
    });
}

TEST_F(SharpenDlgTest, TemplatesHoldTheirControlsInPlace)
{
    struct Row
    {
        int id;  // -1: a label, found by its text
        const char* windowClass;
        const char* text;
        int x, y, cx, cy;
        DWORD set;      // style bits that must be set
        DWORD cleared;  // and those that must not
    };
    struct Table
    {
        UINT id;
        int cx, cy;
        DWORD style;
        std::vector<Row> rows;
    };
    const DWORD popup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const Table tables[] = {
        {kSharpenDlgId,
         449,
         257,
         popup,
         {
             {1, "BUTTON", "OK", 391, 7, 56, 11, BS_DEFPUSHBUTTON, 0},
             {2, "BUTTON", "Cancel", 391, 19, 56, 11, 0, 0},
             {3002, "STATIC", "", 24, 7, 290, 230, 0, 0},
             {3003, "STATIC", "", 4, 7, 13, 225, 0, 0},
             {3013, "msctls_progress32", "", 32, 239, 60, 11, 0, 0},
             {1001, "STATIC", "", 4, 239, 24, 11, 0, 0},
             {1002, "STATIC", "", 94, 239, 220, 11, 0, 0},
             {32651, "BUTTON", "Help", 391, 32, 56, 11, 0, 0},
             {1005, "STATIC", "", 317, 82, 129, 168, 0, WS_VISIBLE},
             {1007, "BUTTON", "Button3", 412, 64, 15, 14, 0, 0},
             {1008, "BUTTON", "Button3", 431, 64, 15, 14, 0, 0},
             {1009, "STATIC", "Presets:", 324, 56, 42, 8, 0, 0},
             {1006, "COMBOBOX", "", 324, 65, 81, 84, CBS_DROPDOWNLIST, 0},
             {1019, "Static", "", 324, 7, 57, 49, SS_NOTIFY, 0},
         }},
        {kSharpenPanelId,
         150,
         267,
         WS_CHILD,
         {
             {-1, "STATIC", "&Radius:", 13, 10, 25, 8, 0, 0},
             {3022, "EDIT", "", 105, 10, 29, 14, 0, 0},
             {3023, "STATIC", "Static", 4, 25, 137, 8, 0, 0},
             {3024, "BUTTON", "Adjust", 4, 43, 141, 83, BS_GROUPBOX, 0},
             {3025, "EDIT", "", 105, 55, 29, 14, 0, 0},
             {3026, "STATIC", "Static", 9, 55, 34, 23, 0, 0},
             {3027, "STATIC", "Static", 47, 72, 94, 8, 0, 0},
             {-1, "STATIC", "&Edge sharpness:", 47, 55, 54, 8, 0, 0},
             {3029, "STATIC", "Static", 9, 91, 34, 23, 0, 0},
             {-1, "STATIC", "&Line contrast:", 47, 91, 44, 8, 0, 0},
             {3028, "EDIT", "", 105, 91, 29, 14, 0, 0},
             {3030, "STATIC", "Static", 47, 110, 94, 8, 0, 0},
             {3031, "BUTTON", "", 4, 134, 141, 75, BS_GROUPBOX, 0},
             {3032, "BUTTON", "Prevent noise amplification", 13, 134, 99, 8, BS_AUTOCHECKBOX, 0},
             {3033, "STATIC", "", 9, 150, 34, 30, WS_BORDER, 0},
             {3034, "EDIT", "", 105, 150, 29, 14, 0, 0},
             {3035, "STATIC", "Static", 47, 168, 94, 8, 0, 0},
             {3036, "STATIC", "%", 136, 150, 8, 8, 0, 0},
             {3039, "STATIC", "&Noise level:", 47, 150, 38, 8, 0, 0},
             {3037, "STATIC", "Click to select noise sample", 47, 189, 88, 8, 0, 0},
             {3038, "BUTTON", "", 13, 185, 18, 16, 0, 0},
             {3006, "BUTTON", "Apply", 115, 243, 21, 11, 0, WS_VISIBLE},
             {3041, "BUTTON", "Remove JPEG Artefacts", 13, 216, 111, 10, BS_AUTOCHECKBOX, 0},
         }},
    };
    for (const Table& table : tables)
    {
        const CTemplate t = ReadTemplate(m_resources.Get(), table.id);
        EXPECT_EQ(table.cx, t.cx) << table.id;
        EXPECT_EQ(table.cy, t.cy) << table.id;
        EXPECT_EQ(table.style, t.style & table.style) << table.id;
        EXPECT_EQ(8, t.pointSize) << table.id;
        EXPECT_EQ("Microsoft Sans Serif", t.font) << table.id;
        // The two "%" labels without an id, and nothing else besides the table.
        const size_t unnamed = table.id == kSharpenPanelId ? 2 : 0;
        EXPECT_EQ(table.rows.size() + unnamed, t.items.size()) << table.id;
        for (const Row& row : table.rows)
        {
            const CTemplateItem* item = FindItem(t, row.id, row.text);
            ASSERT_NE(nullptr, item) << table.id << " " << row.id << " " << row.text;
            // Class names are not case-sensitive (the resource compiler stores them upper-case).
            EXPECT_EQ(0, _stricmp(row.windowClass, item->windowClass.c_str())) << row.id << " " << item->windowClass;
            EXPECT_EQ(row.text, item->text) << row.id;
            EXPECT_EQ(row.x, item->x) << row.id;
            EXPECT_EQ(row.y, item->y) << row.id;
            EXPECT_EQ(row.cx, item->cx) << row.id;
            EXPECT_EQ(row.cy, item->cy) << row.id;
            if (row.set == BS_GROUPBOX || row.set == BS_AUTOCHECKBOX || row.set == BS_DEFPUSHBUTTON)
                EXPECT_EQ(row.set, item->style & BS_TYPEMASK) << row.id;
            else
                EXPECT_EQ(row.set, item->style & row.set) << row.id;
            EXPECT_EQ(0u, item->style & row.cleared) << row.id;
        }
    }
}

namespace
{

RECT g_runnerWindow;
double g_runnerZoom;
double g_runnerFitZoom;
bool g_runnerPresets;

// Notes what the runner's dialog shows, then cancels it.
void CALLBACK InspectAndCancel(HWND, UINT, UINT_PTR, DWORD)
{
    try
    {
        auto* dialog = dynamic_cast<CSharpenDlg*>(AfxGetModalWindow());
        if (!dialog || !dialog->GetView())
            return;
        g_runnerWindow = dialog->GetWindowRect();
        g_runnerZoom = dialog->GetView()->GetZoom();
        g_runnerFitZoom = dialog->GetView()->GetFitZoom();
        g_runnerPresets = dialog->GetDlgItem(kPresetComboId) != nullptr;
        dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    }
    catch (...)
    {
    }
}

}  // namespace

TEST_F(SharpenDlgTest, TheRunnerIsRegisteredAndBuildsTheDialogFromTheRequest)
{
    EXPECT_EQ(&RunSharpenDialog, GetFilterDialog());
    CFilterDialogRequest request;
    EXPECT_EQ(-1, RunSharpenDialog(request));

    request.command = &m_command;
    request.adapter = &m_adapter;
    request.width = 820;
    request.height = 610;
    struct Case
    {
        int width, height;
        bool enlarged;  // smaller than the view: fitted; larger: never below 100 %
    };
    for (const Case& c : {Case{300, 200, true}, Case{2000, 1600, false}})
    {
        MakeImage(c.width, c.height, keFormatBGR);
        g_runnerWindow = RECT{};
        g_runnerZoom = 0.0;
        g_runnerFitZoom = 0.0;
        g_runnerPresets = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, InspectAndCancel);
        EXPECT_EQ(IDCANCEL, RunSharpenDialog(request)) << c.width;
        KillTimer(nullptr, timer);
        EXPECT_LE(820, g_runnerWindow.right - g_runnerWindow.left) << c.width;
        EXPECT_LE(610, g_runnerWindow.bottom - g_runnerWindow.top) << c.width;
        if (c.enlarged)
        {
            EXPECT_GT(g_runnerFitZoom, 1.0);
            EXPECT_EQ(g_runnerFitZoom, g_runnerZoom);
        }
        else
        {
            EXPECT_LT(g_runnerFitZoom, 1.0);
            EXPECT_EQ(1.0, g_runnerZoom);
        }
        EXPECT_TRUE(g_runnerPresets) << c.width;
    }
    EXPECT_EQ(0, m_command.GetSaveFlag());
}

#endif
