/*
 * Drives the modal noise sample picker from inside its own message loop and checks the end code
 * and the rectangle it leaves. Pick stores a list of steps in the globals, starts a thread timer
 * and blocks in DoModal; RunPickStep then advances through the list, one finished step per tick.
 * The lists begin with DragStarted, because moves and releases matter only once a drag is running.
 * The tests exist only in builds that define CLARIVEX_MODULE_FILE.
 */
#include "ui/win32/NoiseSampleDlg.h"
#include "ModuleResources.h"
#include "core/ImagingLibrary.h"
#include "core/PixelFormat.h"
#include "platform/win32/Framework.h"
#include "ui/EZSkinRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

// One step of a pick, run from a thread timer while the picker is modal;
// true when done (the next step runs at the next tick).
using CPickStep = std::function<bool(CNoiseSampleDlg&)>;

// The timer callback takes no user pointer, so Pick hands over its state through these globals and
// resets all three before each run. Only one pick can run at a time.
std::vector<CPickStep> g_steps;
size_t g_next = 0;
DWORD g_start = 0;

// Long enough for any pick on a loaded machine.
constexpr DWORD kPatienceMs = 30000;

// The picker's modal loop dispatches the timer, so steps run on the test's own thread and need no
// locking.
void CALLBACK RunPickStep(HWND, UINT, UINT_PTR, DWORD)
{
    // An exception must not unwind through the system's callback frames. A step that throws leaves
    // g_next as it was and is tried again at the next tick.
    try
    {
        // Null when the current modal window is missing or is no picker; the tick is then skipped,
        // the patience check included.
        auto* picker = dynamic_cast<CNoiseSampleDlg*>(AfxGetModalWindow());
        if (!picker)
            return;
        // The unsigned difference survives the wrap of the tick counter: start 0xFFFFFF00 and now
        // 0x100 give 0x200, or 512 ms.
        if (GetTickCount() - g_start > kPatienceMs)
        {
            picker->EndDialog(-99);  // a fault left the pick running
            return;
        }
        // A step that answers false stays current, which is how DragStarted polls. The bound makes
        // ticks after the last step harmless.
        if (g_next < g_steps.size() && g_steps[g_next](*picker))
            ++g_next;
    }
    catch (...)
    {
    }
}

POINT Centre(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Post(CNoiseSampleDlg& picker, UINT message, POINT p)
{
    // MAKELPARAM keeps 16 bits of each coordinate, so -300 travels as 0xFED4 and reads as negative
    // only when taken as signed.
    picker.PostMessage(message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
}

// The drag has begun: from the first paint's press, else from ours at the
// square's centre (the cursor of a headless desktop may lie elsewhere).
// Ours goes only once the first paint is over and its press handled: a
// press arriving during the drag would end it.
bool DragStarted(CNoiseSampleDlg& picker)
{
    if (picker.IsDragging())
        return true;
    const HWND hwnd = picker.GetSafeHwnd();
    MSG queued;
    // Looking for a queued press without removing it keeps a later tick from posting a second one
    // while the first still waits.
    if (::IsWindowVisible(hwnd) && !::GetUpdateRect(hwnd, nullptr, FALSE) &&
        !PeekMessageW(&queued, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        Post(picker, WM_LBUTTONDOWN, Centre(picker.GetSquare()));
    // False even after posting: the drag counts as begun only when a later tick sees IsDragging.
    return false;
}

CPickStep MoveTo(POINT p)
{
    return [p](CNoiseSampleDlg& picker) {
        // Timer messages come after posted ones, so the move is handled before the next step runs.
        Post(picker, WM_MOUSEMOVE, p);
        return true;
    };
}

CPickStep Release()
{
    return [](CNoiseSampleDlg& picker) {
        Post(picker, WM_LBUTTONUP, Centre(picker.GetSquare()));
        return true;
    };
}

std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class NoiseSampleDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, InitImagingLibrary());
        ASSERT_TRUE(m_resources.Load(CLARIVEX_MODULE_FILE)) << CLARIVEX_MODULE_FILE;
        SetCursorPos(400, 300);
    }
    // Runs even when an assertion in SetUp failed; Release does nothing if no module was loaded.
    void TearDown() override { m_resources.Release(); }

    // Runs one pick over a width x height image of the format with the steps.
    INT_PTR Pick(CNoiseSampleDlg& picker, CRasterImage& image, int width, int height, int format, RECT sample,
                 std::vector<CPickStep> steps)
    {
        const CColorRef grey(90, 120, 150);
        EXPECT_EQ(0, image.Create(width, height, format, &grey).GetCode());
        picker.SetImage(&image);
        picker.SetSampleRect(sample.left, sample.top, sample.right, sample.bottom);
        g_steps = std::move(steps);
        g_next = 0;
        g_start = GetTickCount();
        // Without a window the id passed is ignored and a new one is returned, which KillTimer
        // needs.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, RunPickStep);
        const INT_PTR code = picker.DoModal();
        KillTimer(nullptr, timer);
        // Catches a pick that ended before its list ran out.
        EXPECT_EQ(g_steps.size(), g_next) << "steps left undone";
        return code;
    }

    CModuleResources m_resources;
};

}  // namespace

// The square keeps its 40 x 40 size and stops at the picture's edges: in 600 x 300 its last place
// is left 600 - 40 = 560 and top 300 - 40 = 260.
TEST_F(NoiseSampleDlgTest, ButtonEventsEndThePickWithTheSquaresPlace)
{
    const RECT sample = {100, 100, 140, 140};
    struct Case
    {
        const char* what;
        std::vector<POINT> moves;  // client points; far ones leave the picture
        RECT expected;
    };
    const Case cases[] = {
        {"press and release", {}, sample},
        {"beyond the bottom-right", {{40, 40}, {5000, 5000}}, {560, 260, 600, 300}},
        {"beyond the top-left", {{-300, -300}}, {0, 0, 40, 40}},
    };
    for (const Case& c : cases)
    {
        CNoiseSampleDlg picker;
        CRasterImage image;
        std::vector<CPickStep> steps = {DragStarted};
        for (POINT p : c.moves)
            steps.push_back(MoveTo(p));
        steps.push_back(Release());
        EXPECT_EQ(IDOK, Pick(picker, image, 600, 300, keFormatBGR, sample, steps)) << c.what;
        EXPECT_TRUE(Same(c.expected, picker.GetSampleRect())) << c.what << " " << Show(picker.GetSampleRect());
    }
}

TEST_F(NoiseSampleDlgTest, EscCaptureLossAndQuitCancelKeepingTheSample)
{
    const RECT sample = {10, 20, 50, 60};
    struct Case
    {
        const char* what;
        CPickStep end;
    };
    const Case cases[] = {
        {"Esc",
         [](CNoiseSampleDlg& picker) {
             picker.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
             return true;
         }},
        {"capture lost",
         [](CNoiseSampleDlg&) {
             // The capture belongs to this thread, so releasing it here tells the picker at once
             // that it lost the mouse.
             ReleaseCapture();
             return true;
         }},
        {"quit",
         [](CNoiseSampleDlg&) {
             PostQuitMessage(3);
             return true;
         }},
    };
    for (const Case& c : cases)
    {
        CNoiseSampleDlg picker;
        CRasterImage image;
        const INT_PTR code =
            Pick(picker, image, 300, 200, keFormatGrey, sample, {DragStarted, MoveTo(POINT{150, 90}), c.end});
        EXPECT_NE(IDOK, code) << c.what;
        EXPECT_NE(-99, code) << c.what;
        EXPECT_TRUE(Same(sample, picker.GetSampleRect())) << c.what << " " << Show(picker.GetSampleRect());
        MSG quit;
        // Removing the message also keeps it from ending the next modal loop on this thread.
        const bool reposted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        EXPECT_EQ(std::string(c.what) == "quit", reposted) << c.what;
    }
}

TEST_F(NoiseSampleDlgTest, ARepaintDuringTheDragDoesNotEndIt)
{
    CNoiseSampleDlg picker;
    CRasterImage image;
    bool stillDragging = false;
    const CPickStep repaint = [&](CNoiseSampleDlg& p) {
        // RDW_UPDATENOW paints before the call returns, so the repaint is over when the check step
        // runs.
        p.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        return true;
    };
    const CPickStep check = [&](CNoiseSampleDlg& p) {
        stillDragging = p.IsDragging();
        return true;
    };
    EXPECT_EQ(IDOK, Pick(picker, image, 400, 400, keFormatBGR, RECT{0, 0, 30, 30},
                         {DragStarted, repaint, repaint, check, Release()}));
    EXPECT_TRUE(stillDragging);
}

TEST_F(NoiseSampleDlgTest, PictureIsNeverEnlargedAndTheWindowFitsIt)
{
    struct Case
    {
        int width, height, format;
        bool byWidth;  // else by height, unless small enough to show whole
        bool whole;
    };
    const Case cases[] = {
        {60, 40, keFormatBGR, false, true},            // smaller than the popup: its own size
        {3000, 1000, keFormatBGR, true, false},        // landscape: by the width
        {1000, 3000, keFormatGrey, false, false},      // portrait: by the height
        {2000, 2000, keFormatGrey_u16, false, false},  // 16-bit, square: by the height
        {1200, 900, keFormatBGRA_u16, true, false},
    };
    for (const Case& c : cases)
    {
        CNoiseSampleDlg picker;
        CRasterImage image;
        RECT scaled = {};
        RECT client = {};
        const CPickStep measure = [&](CNoiseSampleDlg& p) {
            scaled = p.GetScaledRect();
            client = p.GetClientRect();
            return true;
        };
        EXPECT_EQ(IDOK, Pick(picker, image, c.width, c.height, c.format, RECT{0, 0, 20, 20},
                             {DragStarted, measure, Release()}))
            << c.width << "x" << c.height;
        // Client rectangles start at 0,0 and scaled must equal one, so right and bottom serve as
        // width and height.
        const int sw = scaled.right, sh = scaled.bottom;
        EXPECT_TRUE(Same(scaled, client)) << Show(scaled) << " in " << Show(client);
        if (c.whole)
        {
            EXPECT_EQ(c.width, sw);
            EXPECT_EQ(c.height, sh);
        }
        else
        {
            EXPECT_LT(sw, c.width);
            // The side that was fitted determines the other, multiplied first and rounded down:
            // 3000 x 1000 shown 900 wide must be 900 * 1000 / 3000 = 300 high.
            EXPECT_EQ(c.byWidth ? sw * c.height / c.width : sh * c.width / c.height, c.byWidth ? sh : sw)
                << c.width << "x" << c.height << " -> " << sw << "x" << sh;
        }
    }
}

#endif
