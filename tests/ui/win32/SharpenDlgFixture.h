// The filter's dialog over the real filter command whose runs the tests can
// hold, and the helpers that drive it by messages and read its pixels.
#pragma once

#include "ModuleResources.h"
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
#include "ui/EZSkinRegistry.h"
#include "ui/win32/NoiseSampleDlg.h"
#include "ui/win32/SEditCtrl.h"
#include "ui/win32/SSliderCtrl.h"
#include "ui/win32/SharpenDlg.h"
#include "ui/win32/SharpenPanelDlg.h"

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

// Long enough for any step on a loaded machine: waits end on their
// condition, never on a duration.
constexpr DWORD kPatienceMs = 30000;

// Dispatches messages until pred holds or the patience runs out.
inline bool PumpUntil(const std::function<bool()>& pred)
{
    const DWORD start = GetTickCount();
    while (!pred() && GetTickCount() - start < kPatienceMs)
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
DWORD g_modalStart = 0;

inline void CALLBACK RunModalStep(HWND, UINT, UINT_PTR, DWORD)
{
    try
    {
        CWnd* modal = AfxGetModalWindow();
        if (!modal || dynamic_cast<CSharpenDlg*>(modal))
            return;
        if (GetTickCount() - g_modalStart > kPatienceMs)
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
inline void WithModalSteps(std::vector<CModalStep> steps, const std::function<void()>& action)
{
    g_modalSteps = std::move(steps);
    g_nextModalStep = 0;
    g_modalStart = GetTickCount();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, RunModalStep);
    action();
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_modalSteps.size(), g_nextModalStep) << "modal steps left undone";
}

inline POINT Centre(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Client pixels painted through WM_PRINTCLIENT, 0x00RRGGBB, row-major.
inline std::vector<uint32_t> PrintClient(CWnd& wnd)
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

inline uint32_t Rgb(COLORREF c)
{
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

class SharpenDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, InitImagingLibrary());
        ASSERT_TRUE(m_resources.Load(CLARIVEX_MODULE_FILE)) << CLARIVEX_MODULE_FILE;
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
        m_resources.Release();
    }

    // Seeded noise, so that sharpening and the noise measure have work.
    // Loud noise spans every byte; its deviation is above NoiseLevel's limit.
    void MakeImage(int width, int height, int format, bool loud = false)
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
                row[i] =
                    loud ? noise[static_cast<size_t>(i)] : static_cast<uint8_t>(64 + noise[static_cast<size_t>(i)] / 2);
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
    void PaintView(CTestSharpenDlg& d) { PrintClient(*d.View()); }

    // The first run (200 ms after opening), or the last one started, is
    // over and its done or failed message handled, and neither timer can
    // start another. The worker clears its busy flag before it posts its
    // message: only its thread's end says the message is queued.
    bool FirstRunDone()
    {
        return PumpUntil([&] {
            MSG msg;
            auto* dialog = static_cast<CTestSharpenDlg*>(m_panel->GetOwner());
            return m_command.GetRunSerial() >= 1 && !m_command.IsBusy() && !m_command.IsRunning() &&
                   m_panel->GetTimer() == 0 && dialog->View()->GetViewTimer() == 0 &&
                   !PeekMessageW(&msg, dialog->GetSafeHwnd(), WM_FILTERDONE, WM_FILTERFAILED, PM_NOREMOVE);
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

    CModuleResources m_resources;
    CHostImageAdapter m_adapter;
    CHoldingSharpenCommand m_command;
    CSharpenPanelDlg* m_panel = nullptr;
    std::string m_folder;
};

}  // namespace

#endif
