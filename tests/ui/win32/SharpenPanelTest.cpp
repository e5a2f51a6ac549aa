// The filter's parameter panel: its controls, timer, thumbnail and noise sample.
#include "SharpenDlgFixture.h"

#if defined(CLARIVEX_MODULE_FILE)

namespace
{
using SharpenPanelTest = SharpenDlgTest;
}  // namespace

TEST_F(SharpenPanelTest, PreventNoiseOffDisablesTheNoiseControlsAndRunsAtOnce)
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
            // At once: no timer in between, and no earlier result stands.
            EXPECT_EQ(serial + 1, m_command.GetRunSerial()) << on;
            EXPECT_TRUE(m_command.GetComputedRect().IsEmpty()) << on;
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

TEST_F(SharpenPanelTest, ThumbnailShowsTheSampleCentredAndDimmedWhenDisabled)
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

TEST_F(SharpenPanelTest, ApplyRunsAndAbortStops)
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

TEST_F(SharpenPanelTest, GroupChangesRunOnlyWhenAValueDiffersAfterTheTimer)
{
    struct Case
    {
        const char* what;
        bool back;  // moved and back within the delay
        bool loud;  // the measured noise level is above the parameter's limit
    };
    for (const Case& c : {Case{"moved and back", true, false}, Case{"moved", false, false},
                          Case{"moved and back, loud noise", true, true}})
    {
        MakeImage(300, 200, c.loud ? keFormatGrey : keFormatBGR, c.loud);
        Run([&](CTestSharpenDlg& d) {
            float stored = 0.0f;
            m_command.GetParameters().FindById(keSharpenNoiseLevel)->GetFloat(stored);
            EXPECT_EQ(stored, m_panel->GetNoiseLevelCopy()) << c.what;
            if (c.loud)
            {
                EXPECT_EQ(50.0f, stored);
            }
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

TEST_F(SharpenPanelTest, RadiusIsNeverBelowOneFromTheRegistryAPresetOrTyping)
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
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kPresetComboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        EXPECT_EQ(30, m_command.Int(keSharpenEdgeSharpness));
        EXPECT_TRUE(m_command.GetComputedRect().IsEmpty());
        EXPECT_EQ(1, m_command.Int(keSharpenRadius));
        EXPECT_EQ(1, m_panel->GetCopy(keGroupRadius));
        EXPECT_EQ("1", Edit(keGroupRadius)->GetWindowText());
    });
}

TEST_F(SharpenPanelTest, ANewNoiseSampleRunsOnlyWhenItsDeviationDiffers)
{
    const CModalStep press = [](CWnd& modal) {
        auto* picker = dynamic_cast<CNoiseSampleDlg*>(&modal);
        if (!picker)
            return false;
        if (picker->IsDragging())
            return true;
        // Only once the first paint is over and its own press handled: a
        // press arriving during the drag would end it.
        const HWND hwnd = picker->GetSafeHwnd();
        MSG queued;
        if (::IsWindowVisible(hwnd) && !::GetUpdateRect(hwnd, nullptr, FALSE) &&
            !PeekMessageW(&queued, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        {
            const POINT p = Centre(picker->GetSquare());
            picker->PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
        }
        return false;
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

TEST_F(SharpenPanelTest, SavePresetWritesTheValuesShown)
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

TEST_F(SharpenPanelTest, ToolTipsAreTheStringsOfTheControlIds)
{
    Run([&](CTestSharpenDlg&) {
        EXPECT_EQ("Line amplitude\nLine amplitude", m_panel->GetTooltipText(kContrastSliderId));
        for (int id : {kApplyButtonId,
                       kRadiusEditId,
                       kRadiusSliderId,
                       kEdgeEditId,
                       kEdgeGraphId,
                       kEdgeSliderId,
                       kContrastEditId,
                       kContrastGraphId,
                       kPreventNoiseId,
                       kNoiseThumbId,
                       kNoiseFactorEditId,
                       kNoiseFactorSliderId,
                       kNoiseSampleButtonId,
                       kRemoveJpegId,
                       kPresetComboId,
                       kPresetSaveId,
                       kPresetDeleteId,
                       static_cast<int>(kPreviewHelpId),
                       static_cast<int>(kToolZoom),
                       static_cast<int>(kToolPan)})
            EXPECT_FALSE(m_panel->GetTooltipText(id).empty()) << id;
    });
}

#endif
