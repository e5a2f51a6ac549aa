/*
 * Keeps the panel's controls, the parameter set and the preview runs in step. A moved slider or
 * edit first changes a copy in the panel; when the panel timer fires, the copies are written to
 * the parameters and a run starts, while a check box writes its parameter directly.
 * RefreshControls goes the other way, from the parameters to the controls. OnRunStarted notes what
 * a run works on, OnRunDone makes that the finished state, and CanClose compares it with the
 * values shown. Code that changes parameters for a new run stops the command first. While the
 * dialog is closing, m_locked and the owner's closing flag hold back new preview runs.
 */
#include "ui/win32/SharpenPanelDlg.h"

#include <algorithm>

#include "core/JResult.h"
#include "core/ResampleOp.h"
#include "filter/NoiseAnalysis.h"
#include "filter/SharpenCommand.h"
#include "host/Parameters.h"
#include "platform/OsFiles.h"
#include "platform/OsShell.h"
#include "ui/HelpPage.h"
#include "ui/win32/NoiseSampleDlg.h"
#include "ui/win32/SEditCtrl.h"
#include "ui/win32/SGraphCtrl.h"
#include "ui/win32/ToolView.h"

CLX_IMPLEMENT_DYNAMIC(CNoiseSampleButton, CImageButton)

CLX_BEGIN_MESSAGE_MAP(CNoiseSampleButton, CImageButton)
MapMessage<&CNoiseSampleButton::OnLButtonDown>(WM_LBUTTONDOWN),
    CLX_END_MESSAGE_MAP()

        CLX_IMPLEMENT_DYNAMIC(CSharpenPanelDlg, CParamPanelDlg)

            CLX_BEGIN_MESSAGE_MAP(CSharpenPanelDlg,
                                  CParamPanelDlg) MapMessage<&CSharpenPanelDlg::OnToolChanged>(WM_TOOLCHANGED),
    MapMessage<&CSharpenPanelDlg::OnStartPreview>(WM_STARTPREVIEW), MapMessage<&CSharpenPanelDlg::OnTimer>(WM_TIMER),
    MapCommandRange<&CSharpenPanelDlg::OnControl>(kApplyButtonId, kRemoveJpegId),
    CLX_END_MESSAGE_MAP()

        namespace
{

    // Each group: its parameter, its controls (graph 0: none), the graph kind
    // and the lowest value the controls offer.
    struct CGroupBinding
    {
        int32_t parameter;
        int slider;
        int edit;
        int graph;
        // The value -1 marks a group without a graph, and OnInitDialog then sets no graph kind for
        // it.
        int graphKind;
        // Goes to the controls as their lower limit in place of the parameter's own. It is 1.0 for
        // the radius, so a stored 0 cannot be shown.
        double minimum;
    };

    // The rows follow the order of the keGroup constants, because one index picks the row, the
    // linked group and its entry in m_copies. Moving a row alone would tie a slider to another
    // group's copy.
    constexpr CGroupBinding kGroupBindings[keSharpenGroupCount] = {
        {keSharpenRadius, kRadiusSliderId, kRadiusEditId, 0, -1, 1.0},
        {keSharpenEdgeSharpness, kEdgeSliderId, kEdgeEditId, kEdgeGraphId, 0, 0.0},
        {keSharpenLineContrast, kContrastSliderId, kContrastEditId, kContrastGraphId, 1, 0.0},
        {keSharpenNoiseFactor, kNoiseFactorSliderId, kNoiseFactorEditId, 0, -1, 0.0},
    };

    // Step 1: whole numbers.
    constexpr int kGroupPrecision = 3;

    constexpr struct
    {
        UINT tool;
        const char* text;
    } kToolHints[] = {
        {kToolZoom, "Click to zoom in. Right-click to zoom out. Use mouse wheel to zoom."},
        {kToolPan, "Click and drag to scroll image in desired direction. Click image to see original."},
    };

    // Stands for "no rectangle". As the computed rectangle it covers nothing, so CanClose does not
    // accept the result; as the preview rectangle it makes OnRunStarted take the whole image.
    constexpr CIntRect kNoRect = {0, 0, 0, 0};

    // Turns a result code into an exception; an empty result means success and passes.
    void Check(CJResult result)
    {
        if (!result.IsEmpty())
            throw CJException(result.GetCode());
    }

    // An id that the set does not hold reads as 0, so callers need no test of their own.
    int32_t ReadInt(const CParameterSet& set, int32_t id)
    {
        int32_t value = 0;
        if (const CGenericParameter* parameter = set.FindById(id))
            parameter->GetInt(value);
        return value;
    }

    float ReadFloat(const CParameterSet& set, int32_t id)
    {
        float value = 0.0f;
        if (const CGenericParameter* parameter = set.FindById(id))
            parameter->GetFloat(value);
        return value;
    }

    // Gives 0 when the id is absent or its parameter is not an integer one; the group's upper
    // limit is then 0.
    int32_t MaximumOf(const CParameterSet& set, int32_t id)
    {
        const auto* parameter = dynamic_cast<const CIntegerParameter*>(set.FindById(id));
        return parameter ? parameter->GetMaximum() : 0;
    }

    // An absent id is skipped silently. The parameter may hold something other than the value
    // passed, so code that compares later must read it back or clamp first.
    void SetInt(CParameterSet & set, int32_t id, int32_t value)
    {
        if (CGenericParameter* parameter = set.FindById(id))
            parameter->SetInt(value);
    }

    void SetFloat(CParameterSet & set, int32_t id, float value)
    {
        if (CGenericParameter* parameter = set.FindById(id))
            parameter->SetFloat(value);
    }

    // The level as the parameter would hold it.
    float ClampedNoiseLevel(const CParameterSet& set, float level)
    {
        // Without a float parameter there are no limits to apply, and the level passes unchanged.
        const auto* parameter = dynamic_cast<const CFloatParameter*>(set.FindById(keSharpenNoiseLevel));
        return parameter ? std::min(parameter->GetMaximum(), std::max(parameter->GetMinimum(), level)) : level;
    }

    CIntRect ToIntRect(const RECT& r)
    {
        return CIntRect{r.left, r.top, r.right, r.bottom};
    }

    // Edges may coincide, but an empty outer rectangle covers nothing. For an image of 800 by 600,
    // a run over {0, 0, 800, 600} covers it, while one over {0, 0, 400, 600} fails because 400 is
    // less than 800.
    bool Covers(const CIntRect& outer, const CIntRect& inner)
    {
        return !outer.IsEmpty() && outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    }

}  // namespace

// Takes a snapshot by value, so later changes to the set do not reach it. CanClose relies on this
// when it compares a finished run with the present parameters.
CSharpenValues CSharpenValues::Read(const CParameterSet& set)
{
    CSharpenValues values;
    values.radius = ReadInt(set, keSharpenRadius);
    values.edgeSharpness = ReadInt(set, keSharpenEdgeSharpness);
    values.lineContrast = ReadInt(set, keSharpenLineContrast);
    values.noiseLevel = ReadFloat(set, keSharpenNoiseLevel);
    values.noiseFactor = ReadInt(set, keSharpenNoiseFactor);
    values.preventNoise = ReadInt(set, keSharpenPreventNoise);
    values.removeJpeg = ReadInt(set, keSharpenRemoveJpeg);
    return values;
}

// The noise level is compared exactly, without a tolerance. That works because both sides are read
// from the same parameter with no arithmetic in between.
bool CSharpenValues::operator==(const CSharpenValues& other) const
{
    return radius == other.radius && edgeSharpness == other.edgeSharpness && lineContrast == other.lineContrast &&
           noiseLevel == other.noiseLevel && noiseFactor == other.noiseFactor && preventNoise == other.preventNoise &&
           removeJpeg == other.removeJpeg;
}

LRESULT CNoiseSampleButton::OnLButtonDown(WPARAM, LPARAM)
{
    // The picker takes the mouse from here: the button's own press is not run.
    if (auto* panel = dynamic_cast<CSharpenPanelDlg*>(GetParent()))
        panel->OpenNoiseSample();
    return 0;
}

CSharpenPanelDlg::CSharpenPanelDlg() = default;

// Null while the panel has no owner, so callers test the result before use.
CGenericCommand* CSharpenPanelDlg::Command() const
{
    return m_owner ? m_owner->GetCommand() : nullptr;
}

CParameterSet* CSharpenPanelDlg::Parameters() const
{
    CGenericCommand* command = Command();
    return command ? &command->GetParameters() : nullptr;
}

// Points to the owner's image and gives no ownership. A non-null result may still have no pixels,
// so code that reads the image also checks HasPixels.
CRasterImage* CSharpenPanelDlg::KeptSource() const
{
    return m_owner ? &m_owner->GetKeptSourceCopy() : nullptr;
}

CIntRect CSharpenPanelDlg::WholeImage() const
{
    const CRasterImage* kept = KeptSource();
    return kept ? CIntRect{0, 0, kept->GetWidth(), kept->GetHeight()} : kNoRect;
}

// Attaches the two boxes, the picker button and the thumbnail. The linked groups and the check
// boxes are attached in OnInitDialog instead.
void CSharpenPanelDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kAdjustBoxId, m_adjustBox);
    DDX_Control(dx, kNoiseBoxId, m_noiseBox);
    DDX_Control(dx, kNoiseSampleButtonId, m_noiseButton);
    DDX_Control(dx, kNoiseThumbId, m_thumb);
}

// The order matters: the noise level is measured and stored first, then the groups are created,
// then RefreshControls fills them from the parameters, and the first run is armed last.
bool CSharpenPanelDlg::OnInitDialog()
{
    CParamPanelDlg::OnInitDialog();
    if (m_owner)
        if (auto* view = dynamic_cast<CToolView*>(m_owner->GetView()))
            view->SetOwner(m_owner);

    CRasterImage* kept = KeptSource();
    CParameterSet* parameters = Parameters();
    if (parameters)
        m_noiseLevel = ReadFloat(*parameters, keSharpenNoiseLevel);
    if (kept && kept->HasPixels() && m_thumb.GetSafeHwnd())
    {
        // The quietest place of the image, as large as the thumbnail.
        const RECT client = m_thumb.GetClientRect();
        const int w = client.right;
        const int h = client.bottom;
        const CNoisePoint point = FindLowNoisePoint(*kept, h >= w ? h : w);
        // Centres the sample on the point. The right edge is the left edge plus the full width,
        // which keeps odd sizes exact: with w = 61 and x = 100 the sample runs from 70 to 131,
        // while adding w / 2 would lose a pixel. BuildThumbnail cuts off what lies outside the
        // image.
        m_sample = RECT{point.x - w / 2, point.y - h / 2, point.x - w / 2 + w, point.y - h / 2 + h};
        float sigma = 0.0f;
        // Filled by the measurement but not used by the panel.
        float mean = 0.0f;
        // An image the measurement cannot read keeps the level it had.
        if (MeasureNoise(*kept, ToIntRect(m_sample), &sigma, &mean) == 0)
            m_noiseLevel = sigma;
        // The copy is what the parameter holds (a level above its limit is
        // cut to it), so the panel timer never takes the two for a change.
        if (parameters)
        {
            SetFloat(*parameters, keSharpenNoiseLevel, m_noiseLevel);
            m_noiseLevel = ReadFloat(*parameters, keSharpenNoiseLevel);
        }
        try
        {
            BuildThumbnail(m_thumb, *kept, m_sample);
        }
        catch (const CJException&)
        {
            // No picture: the panel still works.
        }
    }

    for (int i = 0; i < keSharpenGroupCount; ++i)
    {
        const CGroupBinding& binding = kGroupBindings[i];
        if (binding.graphKind >= 0)
            SetGraphKind(binding.graphKind);
        // Codes and ids are paired by position. The graph stands last, so a count of 2 leaves it
        // out for groups that have none.
        const int codes[] = {keLinkedSlider, keLinkedEdit, keLinkedGraph};
        const int ids[] = {binding.slider, binding.edit, binding.graph};
        m_groups[i].Create(this, binding.graph != 0 ? 3 : 2, codes, ids);
    }
    m_preventNoiseBox.CreateOn(kPreventNoiseId, this);
    m_removeJpegBox.CreateOn(kRemoveJpegId, this);
    m_noiseButton.SetImage(kNoiseSamplePicture);

    RefreshControls();
    // Sent to the panel itself so that the status text shows the hint for the tool already chosen.
    SendMessage(WM_TOOLCHANGED);
    // Immediate mode is needed here: the copies have just been read from the parameters, so an
    // ordinary timer would find no difference and start no first run.
    ArmTimer(true, kPanelDelayMs);
    return true;
}

// Loads the copies before the controls are touched. If a control reports its new value while being
// set, OnGroupChanged finds it equal to the copy and arms no timer.
void CSharpenPanelDlg::RefreshControls()
{
    CParameterSet* parameters = Parameters();
    if (!parameters)
        return;
    CSValueRecord records[keSharpenGroupCount];
    for (int i = 0; i < keSharpenGroupCount; ++i)
    {
        const CGroupBinding& binding = kGroupBindings[i];
        m_copies[i] = ReadInt(*parameters, binding.parameter);
        records[i] = CSValueRecord{binding.minimum, static_cast<double>(MaximumOf(*parameters, binding.parameter)),
                                   static_cast<double>(m_copies[i]), kGroupPrecision};
    }
    m_preventNoise = ReadInt(*parameters, keSharpenPreventNoise) != 0 ? 1 : 0;
    m_removeJpeg = ReadInt(*parameters, keSharpenRemoveJpeg) != 0 ? 1 : 0;
    for (int i = 0; i < keSharpenGroupCount; ++i)
    {
        m_groups[i].SetValues(records[i]);
        // A value the controls cannot show (a Radius of 0 below their 1) is
        // raised: the copy and the parameter take what is shown, so the run
        // uses the value the user sees.
        const auto shown = static_cast<int32_t>(m_groups[i].GetModel().GetValue());
        // With a stored radius of 0 the group shows 1, so the copy, the parameter and the record
        // all become 1. ValuesChanged then drops the computed rectangle, because a result made
        // with 0 no longer matches.
        if (shown != m_copies[i])
        {
            m_copies[i] = shown;
            SetInt(*parameters, kGroupBindings[i].parameter, shown);
            // The noise factor's record is applied a second time below and must carry the raised
            // value too.
            records[i].value = shown;
            ValuesChanged();
        }
    }
    m_preventNoiseBox.SetTicked(m_preventNoise != 0);
    m_removeJpegBox.SetTicked(m_removeJpeg != 0);
    EnableNoiseControls();
    // Disabled controls skip values: they take them again once enabled.
    m_groups[keGroupNoiseFactor].SetValues(records[keGroupNoiseFactor]);
    if (m_preventNoiseBox.GetSafeHwnd())
        m_preventNoiseBox.Invalidate(true);
    if (m_removeJpegBox.GetSafeHwnd())
        m_removeJpegBox.Invalidate(true);
}

// Works from m_preventNoise, not from the box, so callers must update that copy first. The noise
// level and factor keep their values while their controls are disabled.
void CSharpenPanelDlg::EnableNoiseControls()
{
    const bool enable = m_preventNoise != 0;
    m_groups[keGroupNoiseFactor].Enable(enable);
    for (int id : {kNoiseLabelId, kNoiseHintId, kNoiseUnitId})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
    if (m_thumb.GetSafeHwnd())
    {
        m_thumb.EnableWindow(enable);
        m_thumb.Invalidate(false);
    }
    if (m_noiseButton.GetSafeHwnd())
        m_noiseButton.EnableWindow(enable);
}

// Each call starts the wait again, and the latest call decides the mode. With a delay of 200 ms,
// changes at 0, 100 and 150 ms lead to one timer message at about 350 ms instead of three runs.
void CSharpenPanelDlg::ArmTimer(bool immediate, int ms)
{
    if (m_timer != 0)
        KillTimer(kPanelTimerId);
    m_immediate = immediate ? 1 : 0;
    m_timer = SetTimer(kPanelTimerId, static_cast<UINT>(ms));
    if (CGenericCommand* command = Command())
        command->SetPreviewRect(kNoRect);
    if (m_owner)
        if (CImageView* view = m_owner->GetView())
            view->Invalidate(false);
}

void CSharpenPanelDlg::StartRunNow()
{
    if (!m_owner)
        return;
    // Noted before the run starts, because disabling OK below may disable the very window that has
    // the focus.
    CWnd* focus = CWnd::GetFocus();
    HWND focused = focus ? focus->GetSafeHwnd() : nullptr;
    // Comes before the button and OK are changed: if starting throws, both stay as they were and
    // CanClose can undo its closing flag.
    m_owner->StartRun();
    SetDlgItemText(kApplyButtonId, "Abort");
    m_owner->EnableOK(false);
    // The handle is checked again, since the window may be gone or disabled by now. If OK had the
    // focus, Cancel gets it and the keyboard still has a target.
    if (focused && ::IsWindow(focused) && ::IsWindowEnabled(focused))
        ::SetFocus(focused);
    else if (CWnd* cancel = m_owner->GetDlgItem(IDCANCEL))
        cancel->SetFocus();
}

// Emptying the computed rectangle is enough to make CanClose refuse the old result, even when the
// values happen to match again; m_hasDone stays set.
void CSharpenPanelDlg::ValuesChanged()
{
    if (CGenericCommand* command = Command())
        command->SetComputedRect(kNoRect);
}

void CSharpenPanelDlg::OnRunStarted()
{
    CGenericCommand* command = Command();
    if (!command)
        return;
    // Noted at the start, because the parameters may have changed by the time the done message
    // arrives.
    m_runValues = CSharpenValues::Read(command->GetParameters());
    const CIntRect& preview = command->GetPreviewRect();
    // An empty preview rectangle means a run over the whole image. CanClose uses this to ask for
    // its closing run.
    m_runRect = preview.IsEmpty() ? WholeImage() : preview;
}

// Leaves a closing lock in place, unlike OnRunFailed, so the values cannot be edited before
// CanClose is asked again.
void CSharpenPanelDlg::OnRunDone()
{
    SetDlgItemText(kApplyButtonId, "Apply");
    // The job's own rectangle: the view rewrites the preview rectangle on
    // every paint, so it may name another part by now.
    if (CGenericCommand* command = Command())
        command->SetComputedRect(m_runRect);
    m_doneValues = m_runValues;
    m_hasDone = true;
    if (m_owner)
    {
        m_owner->EnableOK(true);
        if (CImageView* view = m_owner->GetView())
            view->SetShowUnfiltered(false);
    }
}

// The values of the last finished run are kept: a failed run does not replace them. If it was the
// closing run, the panel and presets are enabled again.
void CSharpenPanelDlg::OnRunFailed()
{
    SetDlgItemText(kApplyButtonId, "Apply");
    if (m_owner)
        m_owner->EnableOK(true);
    if (m_locked)
        LockForClosing(false);
}

void CSharpenPanelDlg::LockForClosing(bool lock)
{
    // Disabling the window stops input but not timers or posted messages, so the timer, preview,
    // Apply and picker handlers test this flag as well.
    m_locked = lock;
    if (lock)
    {
        // Keys must not reach the panel's controls while it is disabled.
        CWnd* focus = CWnd::GetFocus();
        // IsChild is false for the window itself, so the panel and its children are tested
        // separately.
        if (focus && (focus->GetSafeHwnd() == m_hWnd || ::IsChild(m_hWnd, focus->GetSafeHwnd())) && m_owner)
            if (CWnd* cancel = m_owner->GetDlgItem(IDCANCEL))
                cancel->SetFocus();
    }
    EnableWindow(!lock);
    if (m_owner)
        m_owner->EnablePresets(!lock);
}

// Edits come before the timer, because a commit may itself arm the timer. A typed 25 is committed,
// OnGroupChanged stores it in the copy and arms the timer, and the direct call to OnPanelTimer
// writes it to the parameters without the wait.
void CSharpenPanelDlg::FlushPendingChanges()
{
    if (!m_hWnd)
        return;
    // Typed text not yet committed: its commit reports the value at once.
    for (CSLinkedCtrlGroup& group : m_groups)
        for (CSValueCtrl* control : group.GetControls())
            if (auto* edit = dynamic_cast<CSEditCtrl*>(control))
                if (edit->GetSafeHwnd() && edit->IsWindowEnabled())
                    edit->SendMessage(WM_TIMER, CSEditCtrl::kCommitTimer);
    if (m_timer != 0)
        OnPanelTimer();
    if (m_owner)
        if (auto* view = dynamic_cast<CToolView*>(m_owner->GetView()))
            view->KillViewTimer();
}

// Usually takes two passes. If only a visible part of {0, 0, 400, 300} in an image of 800 by 600
// was computed, the first pass starts a whole-image run and returns false. When that run is done,
// the next pass finds the same values and full cover, and returns true.
bool CSharpenPanelDlg::CanClose()
{
    CGenericCommand* command = Command();
    if (!command || !m_owner)
        return true;
    // Must come before SetClosing(true): once the dialog is closing, OnPanelTimer returns before
    // it writes the copies, and the last edit would be lost.
    FlushPendingChanges();
    const CIntRect whole = WholeImage();
    const CSharpenValues shown = CSharpenValues::Read(command->GetParameters());
    const bool busy = command->IsBusy();
    if (!busy && m_hasDone && m_doneValues == shown && Covers(command->GetComputedRect(), whole))
    {
        // Accepted: the parameters are saved when the command goes.
        if (auto* sharpen = dynamic_cast<CSharpenCommand*>(command))
            sharpen->SetSaveFlag(1);
        return true;
    }
    // Set before the run starts, so that a timer or preview message arriving meanwhile cannot
    // replace the closing run.
    m_owner->SetClosing(true);
    // A busy whole-image run with these values is awaited; its done
    // message brings OK back.
    if (!(busy && m_runValues == shown && Covers(m_runRect, whole)))
    {
        command->SetPreviewRect(kNoRect);
        try
        {
            StartRunNow();
        }
        catch (...)
        {
            // No closing run: the dialog stays as it was.
            m_owner->SetClosing(false);
            throw;
        }
    }
    // Locks last, after a successful start. If StartRunNow throws, the panel has not been disabled
    // and needs no unlocking.
    LockForClosing(true);
    return false;
}

int CSharpenPanelDlg::OnHelp()
{
    // The shell's answer is not examined: there is nothing else to offer.
    OsShellOpen(m_hWnd, MakeHelpPageTarget(OsGetModuleFileName()));
    return 1;
}

std::string CSharpenPanelDlg::GetTooltipText(int id)
{
    return CParamPanelDlg::GetTooltipText(id);
}

// A tool without an entry in the table leaves the status text as it was.
LRESULT CSharpenPanelDlg::OnToolChanged(WPARAM, LPARAM)
{
    auto* view = m_owner ? dynamic_cast<CToolView*>(m_owner->GetView()) : nullptr;
    if (!view)
        return 0;
    for (const auto& hint : kToolHints)
        if (hint.tool == view->GetTool())
            m_owner->SetDlgItemText(kPreviewStatusTextId, hint.text);
    return 0;
}

LRESULT CSharpenPanelDlg::OnStartPreview(WPARAM, LPARAM)
{
    // The closing run is never replaced by one over the visible part.
    if (!m_locked && !(m_owner && m_owner->IsClosing()))
        StartRunNow();
    return 0;
}

LRESULT CSharpenPanelDlg::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam == kPanelTimerId)
        OnPanelTimer();
    return Default();
}

// A Windows timer repeats until it is killed, so it is ended first. The zero in m_timer tells
// FlushPendingChanges that nothing is waiting.
void CSharpenPanelDlg::OnPanelTimer()
{
    KillTimer(kPanelTimerId);
    m_timer = 0;
    // Both flags are needed: CanClose sets the closing flag before it starts the run and m_locked
    // only afterwards.
    if (m_locked || (m_owner && m_owner->IsClosing()))
        return;
    if (m_immediate)
    {
        StartRunNow();
        return;
    }
    CGenericCommand* command = Command();
    if (!command)
        return;
    CParameterSet& parameters = command->GetParameters();
    // An exact comparison works because m_noiseLevel is read back from the parameter or clamped to
    // its limits beforehand.
    bool differs = ReadFloat(parameters, keSharpenNoiseLevel) != m_noiseLevel;
    // Compares with the parameters, not with the last event. A radius moved from 10 to 12 and back
    // to 10 before the timer fires leaves no difference, and no run starts.
    for (int i = 0; i < keSharpenGroupCount; ++i)
        differs = differs || ReadInt(parameters, kGroupBindings[i].parameter) != m_copies[i];
    if (!differs)
        return;
    // A worker reads the parameters as it starts: none is running while they change.
    command->Stop();
    for (int i = 0; i < keSharpenGroupCount; ++i)
        SetInt(parameters, kGroupBindings[i].parameter, m_copies[i]);
    SetFloat(parameters, keSharpenNoiseLevel, m_noiseLevel);
    ValuesChanged();
    ClearPresetSelection();
    StartRunNow();
}

// An index of -1 clears the combo box. CB_SETCURSEL sends no selection notice to the parent, so
// this does not load a preset.
void CSharpenPanelDlg::ClearPresetSelection()
{
    if (CWnd* combo = m_owner ? m_owner->GetDlgItem(kPresetComboId) : nullptr)
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void CSharpenPanelDlg::OnOK()
{
    // Enter and Esc belong to the dialog: the panel window never ends itself.
    if (m_owner)
        m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
}

void CSharpenPanelDlg::OnCancel()
{
    if (m_owner)
        m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

// The mapped id range also takes in labels, boxes and graphs; their ids match nothing here and
// have no effect.
void CSharpenPanelDlg::OnControl(UINT id)
{
    if (id == static_cast<UINT>(kApplyButtonId))
    {
        OnApply();
        return;
    }
    if (id == static_cast<UINT>(kPreventNoiseId) || id == static_cast<UINT>(kRemoveJpegId))
    {
        OnCheckBoxChanged(static_cast<int>(id));
        return;
    }
    for (int i = 0; i < keSharpenGroupCount; ++i)
        if (id == static_cast<UINT>(kGroupBindings[i].slider) || id == static_cast<UINT>(kGroupBindings[i].edit))
            OnGroupChanged(i);
}

// The value comes from the group's shared model, whichever control reported. A second report of
// the same value returns early and does not restart the wait.
void CSharpenPanelDlg::OnGroupChanged(int group)
{
    const auto value = static_cast<int32_t>(m_groups[group].GetModel().GetValue());
    if (value == m_copies[group])
        return;
    m_copies[group] = value;
    ArmTimer(false, kPanelDelayMs);
}

// Here the parameter is written at once, after Stop. A group change still waiting on the timer is
// not part of this run; the timer writes it later and starts another.
void CSharpenPanelDlg::OnCheckBoxChanged(int id)
{
    const bool prevent = id == kPreventNoiseId;
    CSCheckBoxCtrl& box = prevent ? m_preventNoiseBox : m_removeJpegBox;
    int& copy = prevent ? m_preventNoise : m_removeJpeg;
    const bool ticked = box.IsTicked();
    CGenericCommand* command = Command();
    // Reports that bring no change are ignored, so a click that leaves the tick as it was does not
    // stop a run.
    if (ticked == (copy != 0) || !command)
        return;
    copy = ticked ? 1 : 0;
    command->Stop();
    if (CGenericParameter* parameter =
            command->GetParameters().FindById(prevent ? keSharpenPreventNoise : keSharpenRemoveJpeg))
        parameter->SetBool(ticked);
    if (prevent)
        EnableNoiseControls();
    ValuesChanged();
    ClearPresetSelection();
    StartRunNow();
}

// One button both starts and stops, decided by IsRunning and not by its text. After a stop, the
// progress, the text and OK are reset here directly.
void CSharpenPanelDlg::OnApply()
{
    CGenericCommand* command = Command();
    if (!command || !m_owner || m_locked)
        return;
    if (!command->IsRunning())
    {
        StartRunNow();
        return;
    }
    command->Stop();
    m_owner->ResetProgress();
    SetDlgItemText(kApplyButtonId, "Apply");
    m_owner->EnableOK(true);
}

void CSharpenPanelDlg::OpenNoiseSample()
{
    CRasterImage* kept = KeptSource();
    if (!kept || !kept->HasPixels() || m_locked)
        return;
    CNoiseSampleDlg picker(this);
    picker.SetImage(kept);
    picker.SetSampleRect(m_sample.left, m_sample.top, m_sample.right, m_sample.bottom);
    if (picker.DoModal() != IDOK)
        return;
    m_sample = picker.GetSampleRect();
    float sigma = 0.0f;
    float mean = 0.0f;
    const int code = MeasureNoise(*kept, ToIntRect(m_sample), &sigma, &mean);
    if (code != 0)
        throw CJException(code);
    BuildThumbnail(m_thumb, *kept, m_sample);
    m_thumb.Invalidate(false);
    // Clamped before the comparison. If the limit were 50 and the copy already 50, a measured 62
    // becomes 50 and starts nothing; an unclamped 62 would differ from the parameter each time the
    // timer compared them.
    if (CParameterSet* parameters = Parameters())
        sigma = ClampedNoiseLevel(*parameters, sigma);
    if (sigma != m_noiseLevel)
    {
        m_noiseLevel = sigma;
        // The parameter is not written here: OnPanelTimer does that once the command has been
        // stopped.
        ArmTimer(false, kPanelDelayMs);
    }
}

void CSharpenPanelDlg::BuildThumbnail(CSampleThumb& thumbnail, const CRasterImage& image, const RECT& sample)
{
    if (!thumbnail.GetSafeHwnd() || !image.HasPixels())
        return;
    const RECT client = thumbnail.GetClientRect();
    const int iw = image.GetWidth();
    const int ih = image.GetHeight();
    // The picture is no larger than the image in either direction. A client area of 80 by 60 and
    // an image of 50 by 200 give 50 by 60.
    const CIntRect d = {0, 0, std::min<int>(client.right, iw), std::min<int>(client.bottom, ih)};
    if (d.IsEmpty())
        return;
    CRasterImage& picture = thumbnail.GetImage();
    // Created once and then reused, so later samples are drawn into a picture of the first size.
    if (!picture.HasPixels())
        Check(picture.Create(d.Width(), d.Height(), image.GetViewFormat()));
    // Limits the source area to the image. In an image 800 wide, a sample from -10 to 70 becomes 0
    // to 70 and is stretched over the full picture width.
    const CDoubleRect area = {
        static_cast<double>(std::clamp<LONG>(sample.left, 0, iw)),
        static_cast<double>(std::clamp<LONG>(sample.top, 0, ih)),
        static_cast<double>(std::clamp<LONG>(sample.right, 0, iw)),
        static_cast<double>(std::clamp<LONG>(sample.bottom, 0, ih)),
    };
    CResampleOp resample(keResampleBilinear, &d, &area);
    // Throws on failure. OnInitDialog catches this and goes on without a picture, while
    // OpenNoiseSample passes it to its caller.
    Check(resample.ApplyToImage(&picture, &image));
}
