/*
 * Sets up a filter's preview dialog and then keeps it in step with window resizes, preset choices
 * and filter runs. InitPreview works in a fixed order: view and toolbar, kept image copy, command,
 * panel, presets, and last the layout, which measures what the earlier steps created. After that
 * OnSize places the controls from the rectangles recorded there. A chosen preset goes into the
 * command's parameters, then to the panel's controls, then into a new run. The run hooks pass
 * their events on to the panel, and while m_closing is set a finished run leads straight to OnOK.
 */
#include "ui/win32/PreviewDlg.h"

#include "core/JResult.h"
#include "host/Presets.h"
#include "host/win32/SavePresetDlg.h"
#include "platform/win32/ChildToolTips.h"
#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"

#include <algorithm>

CLX_IMPLEMENT_DYNAMIC(CParamPanelDlg, CDialog)

std::string CParamPanelDlg::GetTooltipText(int id)
{
    // Zero and negative ids give an empty text without a look at the string table, so the cast to
    // UINT never turns a negative id into a large one.
    return id > 0 ? LoadResourceString(static_cast<UINT>(id), AfxGetResourceHandle()) : std::string();
}

CLX_IMPLEMENT_DYNAMIC(CPreviewDlg, CProgressDlg)

CLX_BEGIN_MESSAGE_MAP(CPreviewDlg, CProgressDlg)
MapMessage<&CPreviewDlg::OnSize>(WM_SIZE), MapMessage<&CPreviewDlg::OnGetMinMaxInfo>(WM_GETMINMAXINFO),
    MapCommand<&CPreviewDlg::OnHelp>(kPreviewHelpId), MapCommand<&CPreviewDlg::OnDeletePreset>(kPresetDeleteId),
    MapCommand<&CPreviewDlg::OnSavePreset>(kPresetSaveId),
    MapControl<&CPreviewDlg::OnPresetChosen>(CBN_SELCHANGE, kPresetComboId),
    MapNotify<&CPreviewDlg::OnToolTip>(TTN_NEEDTEXTA, 0, 0xFFFF),
    MapNotify<&CPreviewDlg::OnToolTip>(TTN_NEEDTEXTW, 0, 0xFFFF),
    CLX_END_MESSAGE_MAP()

        namespace
{

    // MoveControl skips an id with no remembered rectangle, so a control that is to follow a
    // resize must be listed here. Ids whose control does not exist, such as the presets when they
    // are hidden, do no harm.
    constexpr int kRememberedIds[] = {kPreviewViewId, kPreviewZoomTextId, kPreviewProgressId, kPreviewStatusTextId,
                                      // clang-format off
                                  IDOK,           IDCANCEL,           static_cast<int>(kPreviewHelpId),
                                  kPresetLabelId, kPresetComboId,     kPresetSaveId,
                                      // clang-format on
                                      kPresetDeleteId, kPreviewPanelId};

    CIntRect ToIntRect(const RECT& r)
    {
        return CIntRect{r.left, r.top, r.right, r.bottom};
    }

}  // namespace

CPreviewDlg::CPreviewDlg(UINT titleId, UINT toolBarId, CRuntimeClass* viewClass, UINT templateId)
    : CProgressDlg(templateId, kPreviewProgressId, kPreviewAcceleratorsId, titleId, nullptr), m_toolBarId(toolBarId),
      m_viewClass(viewClass)
{
}

CPreviewDlg::~CPreviewDlg()
{
    // The window goes first, while the members its handlers use still live.
    if (m_hWnd)
        DestroyWindow();
}

void CPreviewDlg::SetRequestedSize(int width, int height)
{
    // A negative size becomes 0, which stands for no request.
    m_requestedWidth = std::max(0, width);
    m_requestedHeight = std::max(0, height);
}

std::string CPreviewDlg::GetPresetsFolder() const
{
    // The leading :: picks the free function; without it the method would call itself.
    return m_presetsFolder.empty() ? ::GetPresetsFolder() : m_presetsFolder;
}

void CPreviewDlg::RememberControlRect(int id)
{
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    // The rectangle comes in screen coordinates, while MoveWindow on a child expects the parent's
    // client coordinates, hence the conversion before it is stored.
    RECT rect = control->GetWindowRect();
    ScreenToClient(&rect);
    m_rects.Remember(id, ToIntRect(rect));
}

void CPreviewDlg::MoveControl(int id, int dx, int dy, int dWidth, int dHeight)
{
    CWnd* control = GetDlgItem(id);
    const CIntRect* base = m_rects.Find(id);
    if (!control || !base)
        return;
    // The offsets apply to the remembered rectangle, not to the control's present one. Repeated
    // resizes therefore do not add up, and a return to the base size restores the first placement.
    const CIntRect r = MovedRect(*base, dx, dy, dWidth, dHeight);
    control->MoveWindow(r.left, r.top, r.Width(), r.Height(), true);
    control->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPreviewDlg::EnableOK(bool enable)
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(enable);
}

void CPreviewDlg::EnablePresets(bool enable)
{
    for (int id : {kPresetComboId, kPresetSaveId, kPresetDeleteId})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

void CPreviewDlg::FillPresets()
{
    if (!m_presets.IsWindow())
        return;
    CPresetComboBox combo(m_presets);
    FillPresetCombo(GetCurrentPreset().GetName(), combo, GetPresetsFolder());
}

// The reason is a fragment put into a sentence: "no view" becomes "The preview cannot be shown: no
// view." EndDialog does not leave the calling function, so the caller has to return at once.
void CPreviewDlg::FailInit(const char* what)
{
    const std::string text = std::string("The preview cannot be shown: ") + what + ".";
    ShowPresetMessage(this, text.c_str(), MB_OK | MB_ICONERROR);
    EndDialog(kPreviewInitFailed);
}

bool CPreviewDlg::OnInitDialog()
{
    CProgressDlg::OnInitDialog();
    // On failure FailInit has already ended the dialog, so only the tool tips are left out.
    if (!InitPreview())
        return true;
    // Tool tips for our own controls and the panel's.
    EnableChildToolTips(*this);
    if (m_panel && m_panel->GetSafeHwnd())
        EnableChildToolTips(*m_panel);
    return true;
}

bool CPreviewDlg::InitPreview()
{
    if (!CreateView(kPreviewViewId, m_viewClass))
    {
        FailInit("no view");
        return false;
    }
    if (auto* toolView = dynamic_cast<CToolView*>(GetView()))
        toolView->SetOwner(this);
    if (!CreateToolbar(kPreviewToolBarId, m_toolBarId))
    {
        FailInit("no toolbar");
        return false;
    }
    // Tolerated: the frame still sizes the dialog.
    m_grip.Create(this);

    // A missing adapter, an error code and an exception all end up as a nonzero value in copied.
    // An exception that carries code 0 is turned into -1, as it would otherwise pass for success.
    // Past the check below, adapter is known not to be null.
    CHostImageAdapter* adapter = GetAdapter();
    int copied = adapter ? 0 : -1;
    if (adapter)
    {
        try
        {
            copied = m_keptSource.CopyFrom(*adapter->GetSourceImage()).GetCode();
        }
        catch (const CJException& error)
        {
            copied = error.GetCode() ? error.GetCode() : -1;
        }
    }
    if (copied != 0 || !m_keptSource.HasPixels())
    {
        FailInit("the image could not be copied");
        return false;
    }
    if (m_command)
    {
        // The command's messages go to this window. Its source shares the kept copy and not the
        // adapter's source image, because a finished run replaces the latter with its output; a
        // second run thus starts from unfiltered pixels again.
        m_command->SetNotifyWindow(m_hWnd);
        const int sourceCode = m_command->GetSource().ShareFrom(m_keptSource).GetCode();
        // An image without a mask is no error: the share is skipped and counts as 0.
        const int maskCode = adapter->GetMaskImage()->HasPixels()
                                 ? m_command->GetMask().ShareFrom(*adapter->GetMaskImage()).GetCode()
                                 : 0;
        if (sourceCode != 0 || maskCode != 0)
        {
            FailInit("the image could not be shared");
            return false;
        }
    }

    if (!m_panel)
    {
        FailInit("no parameter panel");
        return false;
    }
    // The owner is set before the window is created, so the panel can already reach the preview
    // while it initializes.
    m_panel->SetOwner(this);
    if (!m_panel->Create(static_cast<UINT>(m_panel->GetTemplateId()), this))
    {
        FailInit("no parameter panel");
        return false;
    }

    int labelTop = 0;
    if (m_presetsShown)
    {
        m_savePreset.SubclassDlgItem(kPresetSaveId, this);
        m_savePreset.SetImage(104);
        m_deletePreset.SubclassDlgItem(kPresetDeleteId, this);
        m_deletePreset.SetImage(103);
        // The combo is filled only once it is attached, since FillPresets does nothing without its
        // window.
        if (m_presets.SubclassDlgItem(kPresetComboId, this))
            FillPresets();
    }
    else
    {
        // The label's top must be read before the loop below destroys the label; the layout gets
        // it as labelTop when the presets are hidden.
        if (CWnd* label = GetDlgItem(kPresetLabelId))
        {
            RECT rect = label->GetWindowRect();
            ScreenToClient(&rect);
            labelTop = rect.top;
        }
        for (int id : {kPresetLabelId, kPresetComboId, kPresetSaveId, kPresetDeleteId})
            if (CWnd* control = GetDlgItem(id))
                control->DestroyWindow();
    }

    const RECT client = GetClientRect();
    RECT place{0, 0, 0, 0};
    if (CWnd* placeholder = GetDlgItem(kPreviewPanelId))
    {
        // The placeholder only marks the panel's place. It is measured and then destroyed, which
        // frees its id for the panel; under that id RememberControlRect and MoveControl find the
        // panel like any other control.
        place = placeholder->GetWindowRect();
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    m_panel->SetDlgCtrlID(kPreviewPanelId);
    const RECT panelClient = m_panel->GetClientRect();
    const RECT window = GetWindowRect();
    CPanelLayoutInput in{};
    in.client = ToIntRect(client);
    in.placeholder = ToIntRect(place);
    in.presetsShown = m_presetsShown;
    in.labelTop = labelTop;
    in.panelWidth = panelClient.right;
    in.panelHeight = panelClient.bottom;
    // The frame is what the window has beyond its client area: a window 616 wide with a client
    // width of 600 gives 16.
    in.frameWidth = (window.right - window.left) - client.right;
    in.frameHeight = (window.bottom - window.top) - client.bottom;
    in.requestedWidth = m_requestedWidth;
    in.requestedHeight = m_requestedHeight;
    const CPanelLayout layout = ComputePanelLayout(in);
    m_panel->SetWindowPos(nullptr, layout.panel.left, layout.panel.top, layout.panel.Width(), layout.panel.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    // The base size is the client size that the remembered rectangles belong to. It is set, and
    // the panel placed, before the rectangles are recorded, because a filled m_rects is what
    // switches on the layout in OnSize.
    m_baseWidth = layout.baseWidth;
    m_baseHeight = layout.baseHeight;
    for (int id : kRememberedIds)
        RememberControlRect(id);
    m_minWidth = layout.minWidth;
    m_minHeight = layout.minHeight;
    // The new size reaches OnSize, which moves the controls from their base places to fit it.
    // SWP_NOMOVE makes the two zeros count for nothing.
    SetWindowPos(nullptr, 0, 0, m_minWidth, m_minHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_panel->ShowWindow(SW_SHOW);

    if (CImageView* view = GetView())
    {
        // The fit is asked for only now that the view has its final size. With the zoom floor on,
        // a fit of 0.4 is raised to 1.0 while 1.5 stays as it is.
        double zoom = view->GetFitZoom();
        if (m_zoomFloor && zoom < 1.0)
            zoom = 1.0;
        view->SetZoom(zoom, kNoZoomAnchor);
    }
    return true;
}

LRESULT CPreviewDlg::OnSize(WPARAM, LPARAM lParam)
{
    if (m_grip.IsWindow())
        m_grip.Reposition();
    // Until InitPreview has recorded the rectangles there is nothing to lay out, and size messages
    // that come earlier only move the grip.
    if (!m_rects.IsEmpty())
    {
        // The differences are taken against the base client size, and each table entry scales
        // them. With a base width of 600 and a new width of 700, dx is 100: a width factor of 1
        // widens a control by 100, a factor of 0 leaves its width alone.
        const int dx = static_cast<int>(static_cast<short>(LOWORD(lParam))) - m_baseWidth;
        const int dy = static_cast<int>(static_cast<short>(HIWORD(lParam))) - m_baseHeight;
        for (const CLayoutMove& move : kPreviewLayout)
            MoveControl(move.id, move.x * dx, move.y * dy, move.width * dx, move.height * dy);
        Invalidate(true);
    }
    return 0;
}

LRESULT CPreviewDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // The larger of the two minimums wins. Before InitPreview has set m_minWidth and m_minHeight
    // they are 0, so the other pair decides.
    info->ptMinTrackSize.x = std::max(m_minTrackWidth, m_minWidth);
    info->ptMinTrackSize.y = std::max(m_minTrackHeight, m_minHeight);
    return 0;
}

void CPreviewDlg::OnZoomChanged(double newZoom, double)
{
    const std::string percent = FormatZoomPercent(newZoom);
    SetWindowText(GetTitle() + " [" + percent + "]");
    SetDlgItemText(kPreviewZoomTextId, percent);
}

// A panel that answers false from CanClose keeps the dialog open. OnRunDone comes through here
// too, so the panel is asked again after the run.
void CPreviewDlg::OnOK()
{
    if (m_panel && !m_panel->CanClose())
        return;
    EndDialog(IDOK);
}

void CPreviewDlg::OnCancel()
{
    CProgressDlg::OnCancel();
}

void CPreviewDlg::OnRunDone()
{
    // The panel notes what the run covered first: OK asks it whether that
    // was the whole image with the values shown.
    if (m_panel)
        m_panel->OnRunDone();
    if (m_closing)
        OnOK();
}

void CPreviewDlg::OnRunFailed()
{
    if (m_panel)
        m_panel->OnRunFailed();
    // A failed run drops the pending close; otherwise the next successful run would close the
    // dialog unasked.
    m_closing = false;
}

void CPreviewDlg::OnRunStarted()
{
    if (m_panel)
        m_panel->OnRunStarted();
}

void CPreviewDlg::OnHelp()
{
    if (m_panel)
        m_panel->OnHelp();
}

void CPreviewDlg::OnDeletePreset()
{
    CCurrentPreset& current = GetCurrentPreset();
    if (current.GetPath().empty() || !m_presets.IsWindow())
        return;
    // After a slider change the combo shows none, yet the current preset
    // still names the last one: only the preset on show is deleted.
    std::string name = current.GetName();
    const std::string extension = ".preset";
    // The combo lists names without the extension, so it is cut off before comparing:
    // "Soft.preset" becomes "Soft". A name without the extension stays whole.
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    const int selected = m_presets.GetCurSel();
    // Entry 0 stands for the defaults and has no file, and a negative index means no selection;
    // neither can be deleted.
    if (selected <= 0 || m_presets.GetLBText(selected) != name)
        return;
    const std::string question = "Delete the preset \"" + name + "\"?";
    if (ShowPresetMessage(this, question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CSavePresetPrompt prompt(this);
    current.Delete(prompt);
    FillPresets();
}

void CPreviewDlg::OnSavePreset()
{
    if (!m_command)
        return;
    // The preset holds the values shown, typed or moved a moment ago too.
    if (m_panel)
        m_panel->FlushPendingChanges();
    CSavePresetPrompt prompt(this);
    GetCurrentPreset().Save(m_command->GetParameters(), prompt, GetPresetsFolder());
    // The list is rebuilt so that it shows a newly saved preset.
    FillPresets();
}

void CPreviewDlg::OnPresetChosen()
{
    const int index = m_presets.GetCurSel();
    if (index < 0 || !m_command)
        return;
    // The worker reads the parameters when it starts: none are written
    // while it runs.
    m_command->Stop();
    std::string name;
    std::string file;
    if (index > 0)
    {
        name = m_presets.GetLBText(index);
        // Folder and name are joined as they are, so the folder must end with a separator.
        file = GetPresetsFolder() + name + ".preset";
        if (LoadPresetFile(file, m_command->GetParameters()) != 0)
        {
            // The load may have changed some values before it failed.
            m_command->SetComputedRect(CIntRect{0, 0, 0, 0});
            ShowPresetMessage(this, "Can't load the selected preset", MB_OK);
            FillPresets();
            return;
        }
    }
    else
    {
        // Entry 0 resets to the defaults and leaves name and file empty, which clears the current
        // preset below; OnDeletePreset then finds no path and does nothing.
        m_command->GetParameters().ResetToDefaults(true);
    }
    // No earlier result stands for the new values.
    m_command->SetComputedRect(CIntRect{0, 0, 0, 0});
    // The current preset changes only after a successful load. When the load fails, FillPresets
    // still finds the earlier name and selects that one again.
    CCurrentPreset& current = GetCurrentPreset();
    current.SetName(name);
    current.SetPath(file);
    if (m_panel)
        m_panel->RefreshControls();
    // The controls are refreshed before the run starts, so they already show the values it uses. A
    // start that fails throws CJException from here.
    StartRun();
}

bool CPreviewDlg::OnToolTip(NMHDR* header, LRESULT* result)
{
    const auto* wide = reinterpret_cast<const NMTTDISPINFOW*>(header);
    const auto* narrow = reinterpret_cast<const NMTTDISPINFOA*>(header);
    // The ANSI and wide structures hold text buffers of different size ahead of uFlags, so the
    // flags must be read through the type that matches the code.
    const UINT flags = header->code == TTN_NEEDTEXTW ? wide->uFlags : narrow->uFlags;
    const UINT id = ToolTipControlId(*header, flags);
    if (id == 0)
        return false;
    SetToolTipText(header, m_panel ? m_panel->GetTooltipText(static_cast<int>(id)) : std::string());
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    *result = 0;
    return true;
}
