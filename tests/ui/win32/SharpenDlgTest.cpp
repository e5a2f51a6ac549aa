#include "core/ColorRef.h"
#include "core/ImagingLibrary.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "filter/SharpenCommand.h"
#include "host/HostImageAdapter.h"
#include "host/Parameters.h"
#include "host/Presets.h"
#include "host/win32/SavePresetDlg.h"
#include "platform/OsShell.h"
#include "platform/win32/Framework.h"
#include "support/RandomBytes.h"
#include "ui/win32/SEditCtrl.h"
#include "ui/win32/SSliderCtrl.h"
#include "ui/win32/SharpenDlg.h"
#include "ui/win32/SharpenPanelDlg.h"
#include "ui/win32/NoiseSampleDlg.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

constexpr UINT WM_PROBE = WM_APP + 12;
constexpr char kTestSetName[] = "ClarivexDialogTest";

// The real filter, under a registry name of the tests' own, whose runs can
// be held until released or cancelled.
class CHoldingSharpenCommand : public CSharpenCommand
{
public:
    CHoldingSharpenCommand()
    {
        GetParameters().SetName(kTestSetName);
        GetParameters().ResetToDefaults(false);
    }
    ~CHoldingSharpenCommand() override
    {
        Stop();
        SetSaveFlag(0);
    }

    std::atomic<bool> m_hold{false};

    int32_t Process(CCommandJob& job) override
    {
        while (m_hold.load() && !IsCancelRequested())
            Sleep(1);
        if (IsCancelRequested())
            return keErrStopped;
        return CSharpenCommand::Process(job);
    }

    int32_t Int(int32_t id) const
    {
        int32_t value = 0;
        GetParameters().FindById(id)->GetInt(value);
        return value;
    }
    void SetInt(int32_t id, int32_t value) { GetParameters().FindById(id)->SetInt(value); }
};

// Runs one step inside its own modal loop.
class CTestSharpenDlg : public CSharpenDlg
{
public:
    std::function<void(CTestSharpenDlg&)> m_step;

    bool OnInitDialog() override
    {
        const bool result = CSharpenDlg::OnInitDialog();
        PostMessage(WM_PROBE);
        return result;
    }
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message != WM_PROBE)
            return CSharpenDlg::OnWndMsg(message, wParam, lParam, result);
        if (m_step)
            m_step(*this);
        *result = 0;
        return true;
    }
    CToolView* View() { return static_cast<CToolView*>(GetView()); }
};

// Dispatches messages until pred holds or ten seconds pass.
bool PumpUntil(const std::function<bool()>& pred)
{
    const DWORD start = GetTickCount();
    while (!pred() && GetTickCount() - start < 10000)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
    return pred();
}

// A step of a nested modal window, run from a thread timer; true when done.
using CModalStep = std::function<bool(CWnd&)>;
std::vector<CModalStep> g_modalSteps;
size_t g_nextModalStep = 0;
int g_modalTicks = 0;

void CALLBACK RunModalStep(HWND, UINT, UINT_PTR, DWORD)
{
    try
    {
        CWnd* modal = AfxGetModalWindow();
        if (!modal || dynamic_cast<CSharpenDlg*>(modal))
            return;
        if (++g_modalTicks > 300)
        {
            static_cast<CDialog*>(modal)->EndDialog(-99);  // a fault left it running
            return;
        }
        if (g_nextModalStep < g_modalSteps.size() && g_modalSteps[g_nextModalStep](*modal))
            ++g_nextModalStep;
    }
    catch (...)
    {
    }
}

// Drives the nested modal windows that action opens with steps.
void WithModalSteps(std::vector<CModalStep> steps, const std::function<void()>& action)
{
    g_modalSteps = std::move(steps);
    g_nextModalStep = 0;
    g_modalTicks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, RunModalStep);
    action();
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_modalSteps.size(), g_nextModalStep) << "modal steps left undone";
}

POINT Centre(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Client pixels painted through WM_PRINTCLIENT, 0x00RRGGBB, row-major.
std::vector<uint32_t> PrintClient(CWnd& wnd)
{
    const RECT client = wnd.GetClientRect();
    const int w = client.right, h = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 0; i < w * h; ++i)
        bits[i] = 0x00123456;
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + w * h);
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

uint32_t Rgb(COLORREF c)
{
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

class SharpenDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, InitImagingLibrary());
        m_module = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_module) << CLARIVEX_MODULE_FILE;
        m_previousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "clx-sharpen-dlg-test\\";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
        SetCursorPos(400, 300);
        MakeImage(300, 200, keFormatBGR);
    }

    void TearDown() override
    {
        m_command.m_hold.store(false);
        m_command.Stop();
        for (const char* name : {"Zero.preset", "Shown.preset"})
            DeleteFileA((m_folder + name).c_str());
        RemoveDirectoryA(m_folder.c_str());
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
        AfxSetResourceHandle(m_previousResources);
        if (m_module)
            FreeLibrary(m_module);
    }

    // Seeded noise, so that sharpening and the noise measure have work.
    void MakeImage(int width, int height, int format)
    {
        CRasterImage& image = *m_adapter.GetSourceImage();
        ASSERT_EQ(0, image.Create(width, height, format).GetCode());
        std::mt19937 rng(7);
        const int bytes = (CPixelFormat(format).BitsPerPixel() / 8) * width;
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = nullptr;
            ASSERT_EQ(0, image.LockRow(&row, y).GetCode());
            const std::vector<uint8_t> noise = test_support::RandomBytes(rng, static_cast<size_t>(bytes));
            for (int i = 0; i < bytes; ++i)
                row[i] = static_cast<uint8_t>(64 + noise[static_cast<size_t>(i)] / 2);
            image.UnlockRow(y);
        }
        // As the host exchange leaves it: the unfiltered image shares the pixels.
        *m_adapter.GetOriginalImage() = image;
    }

    // Runs step in a dialog over the fixture's adapter and command; a step
    // that does not end the dialog ends it with 4242.
    INT_PTR Run(std::function<void(CTestSharpenDlg&)> step)
    {
        CSharpenPanelDlg panel;
        CTestSharpenDlg dialog;
        dialog.SetAdapter(&m_adapter);
        dialog.SetCommand(&m_command);
        dialog.SetPanel(&panel);
        dialog.SetRequestedSize(800, 600);
        dialog.SetZoomFloor(true);
        dialog.SetPresetsFolder(m_folder);
        m_panel = &panel;
        dialog.m_step = [step](CTestSharpenDlg& d) {
            step(d);
            if (d.IsInModalLoop() && d.ContinueModal())
                d.EndDialog(4242);
        };
        const INT_PTR code = dialog.DoModal();
        m_panel = nullptr;
        return code;
    }

    // What a display's first paint does: the view names its visible part.
    void PaintView(CTestSharpenDlg& d)
    {
        PrintClient(*d.View());
    }

    // The first run (200 ms after opening), or the last one started, is
    // over and its done or failed message handled.
    bool FirstRunDone()
    {
        return PumpUntil([&] {
            MSG msg;
            CWnd* dialog = m_panel->GetOwner();
            return m_command.GetRunSerial() >= 1 && !m_command.IsBusy() && m_panel->GetTimer() == 0
                   && !PeekMessageW(&msg, dialog->GetSafeHwnd(), WM_FILTERDONE, WM_FILTERFAILED, PM_NOREMOVE);
        });
    }

    CSSliderCtrl* Slider(int group)
    {
        for (CSValueCtrl* control : m_panel->GetGroup(group).GetControls())
            if (auto* slider = dynamic_cast<CSSliderCtrl*>(control))
                return slider;
        return nullptr;
    }
    CSEditCtrl* Edit(int group)
    {
        for (CSValueCtrl* control : m_panel->GetGroup(group).GetControls())
            if (auto* edit = dynamic_cast<CSEditCtrl*>(control))
                return edit;
        return nullptr;
    }
    // As a drag of the slider reports it.
    void MoveSlider(int group, double value)
    {
        CSSliderCtrl* slider = Slider(group);
        ASSERT_NE(nullptr, slider);
        slider->SetValue(value);
        slider->Notify();
    }

    // The filter run silently over the whole image with the command's values.
    CRasterImage SilentRun()
    {
        CSharpenCommand silent;
        silent.GetParameters().SetName(kTestSetName);
        for (int32_t id = 0; id < keSharpenParameterCount; ++id)
            m_command.GetParameters().FindById(id)->CopyValueTo(*silent.GetParameters().FindById(id));
        CRasterImage input;
        CRasterImage result;
        EXPECT_EQ(0, input.CopyFrom(*m_adapter.GetOriginalImage()).GetCode());
        EXPECT_EQ(0, result.CopyFrom(input).GetCode());
        CCommandJob job;
        job.source = &input;
        job.result = &result;
        EXPECT_EQ(0, silent.Process(job));
        silent.SetSaveFlag(0);
        return result;
    }

    static bool SamePixels(const CRasterImage& a, const CRasterImage& b)
    {
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetViewFormat() != b.GetViewFormat())
            return false;
        const int bytes = (CPixelFormat(a.GetViewFormat()).BitsPerPixel() / 8) * a.GetWidth();
        for (int y = 0; y < a.GetHeight(); ++y)
        {
            uint8_t* ra = nullptr;
            uint8_t* rb = nullptr;
            const_cast<CRasterImage&>(a).LockRow(&ra, y);
            const_cast<CRasterImage&>(b).LockRow(&rb, y);
            const bool same = memcmp(ra, rb, static_cast<size_t>(bytes)) == 0;
            const_cast<CRasterImage&>(a).UnlockRow(y);
            const_cast<CRasterImage&>(b).UnlockRow(y);
            if (!same)
                return false;
        }
        return true;
    }

    HMODULE m_module = nullptr;
    HINSTANCE m_previousResources = nullptr;
    CHostImageAdapter m_adapter;
    CHoldingSharpenCommand m_command;
    CSharpenPanelDlg* m_panel = nullptr;
    std::string m_folder;
};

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

TEST_F(SharpenDlgTest, PreventNoiseOffDisablesTheNoiseControlsAndRunsAtOnce)
{
    m_command.SetInt(keSharpenPreventNoise, 1);
    Run([&](CTestSharpenDlg&) {
        ASSERT_TRUE(FirstRunDone());
        CSCheckBoxCtrl& box = m_panel->GetPreventNoiseBox();
        ASSERT_TRUE(box.IsTicked());
        std::vector<CWnd*> noise = {Slider(keGroupNoiseFactor), Edit(keGroupNoiseFactor), &m_panel->GetThumbnail(),
                                    &m_panel->GetNoiseSampleButton()};
        for (int id : {kNoiseLabelId, kNoiseHintId, kNoiseUnitId})
            noise.push_back(m_panel->GetDlgItem(id));
        for (const bool on : {false, true})
        {
            const uint32_t serial = m_command.GetRunSerial();
            box.SendMessage(WM_KEYDOWN, VK_SPACE);
            box.SendMessage(WM_KEYUP, VK_SPACE);
            ASSERT_EQ(on, box.IsTicked());
            // At once: no timer in between.
            EXPECT_EQ(serial + 1, m_command.GetRunSerial()) << on;
            EXPECT_EQ(on ? 1 : 0, m_command.Int(keSharpenPreventNoise));
            EXPECT_EQ("Abort", m_panel->GetDlgItemText(kApplyButtonId));
            for (size_t i = 0; i < noise.size(); ++i)
            {
                ASSERT_NE(nullptr, noise[i]) << i;
                EXPECT_EQ(on, noise[i]->IsWindowEnabled()) << i << " " << on;
            }
            // The other groups stay usable.
            EXPECT_TRUE(Slider(keGroupRadius)->IsWindowEnabled());
            ASSERT_TRUE(FirstRunDone());
        }
    });
}

TEST_F(SharpenDlgTest, ThumbnailShowsTheSampleCentredAndDimmedWhenDisabled)
{
    // An image smaller than the thumbnail: the picture is the whole image,
    // centred, with its frame inside the client area.
    CRasterImage& image = *m_adapter.GetSourceImage();
    const CColorRef colour(200, 40, 90);
    ASSERT_EQ(0, image.Create(20, 14, keFormatBGR, &colour).GetCode());
    ASSERT_EQ(0, image.Fill(colour).GetCode());
    *m_adapter.GetOriginalImage() = image;
    m_command.SetInt(keSharpenPreventNoise, 1);
    Run([&](CTestSharpenDlg&) {
        CSampleThumb& thumb = m_panel->GetThumbnail();
        EXPECT_TRUE(thumb.GetStyle() & WS_BORDER);
        ASSERT_EQ(20, thumb.GetImage().GetWidth());
        ASSERT_EQ(14, thumb.GetImage().GetHeight());
        const RECT client = thumb.GetClientRect();
        const RECT place = thumb.GetPictureRect();
        EXPECT_EQ((client.right - 20) / 2, place.left);
        EXPECT_EQ((client.bottom - 14) / 2, place.top);

        const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
        const uint32_t shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
        const auto at = [&](const std::vector<uint32_t>& pixels, int x, int y) {
            return pixels[static_cast<size_t>(y * client.right + x)];
        };
        const POINT mid = Centre(place);
        struct Case
        {
            bool enabled;
            int opacity;
            uint32_t frame;
        };
        for (const Case& c : {Case{true, 255, 0x000000}, Case{false, 100, shadow}})
        {
            thumb.EnableWindow(c.enabled);
            const std::vector<uint32_t> pixels = PrintClient(thumb);
            EXPECT_EQ(face, at(pixels, 0, 0)) << c.enabled;
            EXPECT_EQ(face, at(pixels, client.right - 1, client.bottom - 1)) << c.enabled;
            // The frame, one pixel outside the picture on every side.
            for (const POINT p : {POINT{place.left - 1, mid.y}, POINT{place.right, mid.y}, POINT{mid.x, place.top - 1},
                                  POINT{mid.x, place.bottom}, POINT{place.left - 1, place.top - 1}})
                EXPECT_EQ(c.frame, at(pixels, p.x, p.y)) << c.enabled << " " << p.x << "," << p.y;
            // The picture over the face at the opacity, per channel.
            const uint32_t got = at(pixels, mid.x, mid.y);
            const int picture[3] = {200, 40, 90};
            for (int ch = 0; ch < 3; ++ch)
            {
                const int under = static_cast<int>((face >> (16 - 8 * ch)) & 0xFF);
                const double expected = (picture[ch] * c.opacity + under * (255 - c.opacity)) / 255.0;
                EXPECT_NEAR(expected, static_cast<int>((got >> (16 - 8 * ch)) & 0xFF), 1.5) << c.enabled << " " << ch;
            }
        }
        // An empty picture paints nothing.
        thumb.GetImage().Free();
        const std::vector<uint32_t> untouched = PrintClient(thumb);
        EXPECT_EQ(0x123456u, at(untouched, mid.x, mid.y));
    });
}

TEST_F(SharpenDlgTest, ApplyRunsAndAbortStops)
{
    Run([&](CTestSharpenDlg& d) {
        ASSERT_TRUE(FirstRunDone());
        CWnd* ok = d.GetDlgItem(IDOK);
        m_command.m_hold.store(true);
        const uint32_t serial = m_command.GetRunSerial();
        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(kApplyButtonId, BN_CLICKED));
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_TRUE(m_command.IsRunning());
        EXPECT_EQ("Abort", m_panel->GetDlgItemText(kApplyButtonId));
        EXPECT_FALSE(ok->IsWindowEnabled());

        m_panel->SendMessage(WM_COMMAND, MAKEWPARAM(kApplyButtonId, BN_CLICKED));
        EXPECT_FALSE(m_command.IsRunning());
        EXPECT_EQ("Apply", m_panel->GetDlgItemText(kApplyButtonId));
        EXPECT_TRUE(ok->IsWindowEnabled());
        EXPECT_EQ(0, d.GetProgressBar().GetPos());
        // The stopped run's failed message changes nothing more.
        EXPECT_TRUE(PumpUntil([&] {
            MSG msg;
            return !PeekMessageW(&msg, d.GetSafeHwnd(), WM_FILTERFAILED, WM_FILTERFAILED, PM_NOREMOVE);
        }));
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_EQ("Apply", m_panel->GetDlgItemText(kApplyButtonId));
    });
}

TEST_F(SharpenDlgTest, GroupChangesRunOnlyWhenAValueDiffersAfterTheTimer)
{
    struct Case
    {
        const char* what;
        bool back;  // moved and back within the delay
    };
    for (const Case& c : {Case{"moved and back", true}, Case{"moved", false}})
    {
        Run([&](CTestSharpenDlg& d) {
            ASSERT_TRUE(FirstRunDone());
            const uint32_t serial = m_command.GetRunSerial();
            const int32_t before = m_command.Int(keSharpenEdgeSharpness);
            MoveSlider(keGroupEdgeSharpness, before + 10);
            EXPECT_EQ(before + 10, m_panel->GetCopy(keGroupEdgeSharpness));
            if (c.back)
                MoveSlider(keGroupEdgeSharpness, before);
            // Nothing before the timer.
            EXPECT_NE(0u, m_panel->GetTimer());
            EXPECT_EQ(serial, m_command.GetRunSerial());
            EXPECT_EQ(before, m_command.Int(keSharpenEdgeSharpness));
            ASSERT_TRUE(PumpUntil([&] { return m_panel->GetTimer() == 0 && d.View()->GetViewTimer() == 0; }));
            if (c.back)
            {
                EXPECT_EQ(serial, m_command.GetRunSerial()) << c.what;
                EXPECT_EQ(before, m_command.Int(keSharpenEdgeSharpness));
            }
            else
            {
                EXPECT_EQ(serial + 1, m_command.GetRunSerial()) << c.what;
                EXPECT_EQ(before + 10, m_command.Int(keSharpenEdgeSharpness));
                ASSERT_TRUE(FirstRunDone());
            }
        });
    }
}

TEST_F(SharpenDlgTest, RadiusIsNeverBelowOneFromTheRegistryAPresetOrTyping)
{
    m_command.SetInt(keSharpenRadius, 0);
    {
        std::ofstream preset(m_folder + "Zero.preset");
        preset << kTestSetName << "\n\tRadius : 0\n\tEdgeSharpness : 30\n";
    }
    Run([&](CTestSharpenDlg& d) {
        // The stored 0 is shown as 1 and the run uses 1.
        EXPECT_EQ(1, m_panel->GetCopy(keGroupRadius));
        EXPECT_EQ(1, m_command.Int(keSharpenRadius));
        EXPECT_EQ("1", Edit(keGroupRadius)->GetWindowText());
        ASSERT_TRUE(FirstRunDone());

        // Typed 0 stays 1.
        CSEditCtrl* edit = Edit(keGroupRadius);
        edit->SetWindowText("0");
        edit->SendMessage(WM_TIMER, CSEditCtrl::kCommitTimer);
        EXPECT_EQ("1", edit->GetWindowText());
        EXPECT_EQ(1, m_panel->GetCopy(keGroupRadius));

        // A preset's 0 too.
        m_command.SetInt(keSharpenRadius, 4);
        m_panel->RefreshControls();
        CWnd* combo = d.GetDlgItem(kPresetComboId);
        const int index = static_cast<int>(::SendMessageA(combo->GetSafeHwnd(), CB_FINDSTRINGEXACT,
                                                          static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Zero")));
        ASSERT_GT(index, 0);
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kPresetComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        EXPECT_EQ(30, m_command.Int(keSharpenEdgeSharpness));
        EXPECT_EQ(1, m_command.Int(keSharpenRadius));
        EXPECT_EQ(1, m_panel->GetCopy(keGroupRadius));
        EXPECT_EQ("1", Edit(keGroupRadius)->GetWindowText());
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

TEST_F(SharpenDlgTest, ANewNoiseSampleRunsOnlyWhenItsDeviationDiffers)
{
    const CModalStep press = [](CWnd& modal) {
        auto* picker = dynamic_cast<CNoiseSampleDlg*>(&modal);
        if (!picker)
            return false;
        if (!picker->IsDragging() && g_modalTicks > 10)
            picker->PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(Centre(picker->GetSquare()).x, Centre(picker->GetSquare()).y));
        return picker->IsDragging();
    };
    const CModalStep moveFar = [](CWnd& modal) {
        modal.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
        return true;
    };
    const CModalStep release = [](CWnd& modal) {
        auto* picker = dynamic_cast<CNoiseSampleDlg*>(&modal);
        const POINT p = Centre(picker->GetSquare());
        modal.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        return true;
    };
    struct Case
    {
        const char* what;
        bool move;
    };
    for (const Case& c : {Case{"press and release", false}, Case{"moved", true}})
    {
        MakeImage(600, 400, keFormatBGR);
        Run([&](CTestSharpenDlg& d) {
            ASSERT_TRUE(FirstRunDone());
            const uint32_t serial = m_command.GetRunSerial();
            const RECT before = m_panel->GetSampleRect();
            const float level = m_panel->GetNoiseLevelCopy();
            std::vector<CModalStep> steps = {press};
            if (c.move)
                steps.push_back(moveFar);
            steps.push_back(release);
            WithModalSteps(steps, [&] { m_panel->GetNoiseSampleButton().SendMessage(WM_LBUTTONDOWN, 0, 0); });
            const RECT after = m_panel->GetSampleRect();
            const bool same = before.left == after.left && before.top == after.top;
            EXPECT_EQ(!c.move, same) << c.what;
            if (!c.move)
            {
                EXPECT_EQ(level, m_panel->GetNoiseLevelCopy());
                EXPECT_EQ(0u, m_panel->GetTimer()) << c.what;
            }
            else
            {
                EXPECT_NE(level, m_panel->GetNoiseLevelCopy());
                ASSERT_TRUE(PumpUntil([&] { return m_command.GetRunSerial() == serial + 1; })) << c.what;
                float stored = 0.0f;
                m_command.GetParameters().FindById(keSharpenNoiseLevel)->GetFloat(stored);
                EXPECT_EQ(m_panel->GetNoiseLevelCopy(), stored);
            }
            ASSERT_TRUE(PumpUntil([&] { return m_panel->GetTimer() == 0 && d.View()->GetViewTimer() == 0; }));
            if (!c.move)
            {
                EXPECT_EQ(serial, m_command.GetRunSerial()) << c.what;
            }
        });
    }
}

TEST_F(SharpenDlgTest, SavePresetWritesTheValuesShown)
{
    Run([&](CTestSharpenDlg& d) {
        ASSERT_TRUE(FirstRunDone());
        const int32_t edge = m_command.Int(keSharpenEdgeSharpness) + 17;
        MoveSlider(keGroupEdgeSharpness, edge);
        ASSERT_NE(0u, m_panel->GetTimer());
        const CModalStep name = [](CWnd& modal) {
            if (!dynamic_cast<CSavePresetDlg*>(&modal))
                return false;
            modal.SetDlgItemText(kPresetNameEditId, "Shown");
            modal.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            return true;
        };
        WithModalSteps({name}, [&] { d.SendMessage(WM_COMMAND, MAKEWPARAM(kPresetSaveId, BN_CLICKED)); });
        std::ifstream file(m_folder + "Shown.preset");
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(std::string::npos, text.str().find("EdgeSharpness : " + std::to_string(edge))) << text.str();
        EXPECT_EQ(edge, m_command.Int(keSharpenEdgeSharpness));
    });
}

TEST_F(SharpenDlgTest, ToolTipsAreTheStringsOfTheControlIds)
{
    Run([&](CTestSharpenDlg&) {
        EXPECT_EQ("Line amplitude\nLine amplitude", m_panel->GetTooltipText(kContrastSliderId));
        for (int id : {kApplyButtonId, kRadiusEditId, kRadiusSliderId, kEdgeEditId, kEdgeGraphId, kEdgeSliderId,
                       kContrastEditId, kContrastGraphId, kPreventNoiseId, kNoiseThumbId, kNoiseFactorEditId,
                       kNoiseFactorSliderId, kNoiseSampleButtonId, kRemoveJpegId, kPresetComboId, kPresetSaveId,
                       kPresetDeleteId, static_cast<int>(kPreviewHelpId), static_cast<int>(kToolZoom),
                       static_cast<int>(kToolPan)})
            EXPECT_FALSE(m_panel->GetTooltipText(id).empty()) << id;
    });
}

#endif
