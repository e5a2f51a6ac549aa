// The top dialog level of a filter's preview: the parameter panel over a
// placeholder, the presets combo with its save and delete buttons, a kept
// copy of the unfiltered image, the layout that follows every resize from
// the remembered control rectangles, a minimum size, a size grip, the zoom
// text, Help, tool tips from the panel and OK through the panel.
//
// A dialog that cannot be prepared (no view, toolbar, kept copy or panel)
// says so once and ends with kPreviewInitFailed; the creator must not take
// that for OK. A missing size grip is tolerated. Parameters are written
// only while no worker runs: a picked preset stops the run first.
#pragma once

#include <windows.h>

#include <string>

#include "core/RasterImage.h"
#include "platform/win32/Controls.h"
#include "platform/win32/SizeGrip.h"
#include "ui/DialogLayout.h"
#include "ui/win32/ImageButton.h"
#include "ui/win32/ProgressDlg.h"
#include "ui/win32/ToolView.h"

class CPreviewDlg;

// Control ids of the preview template.
constexpr int kPreviewViewId = 3002;
constexpr int kPreviewToolBarId = 3003;
constexpr int kPreviewProgressId = 3013;
constexpr int kPreviewZoomTextId = 1001;
constexpr int kPreviewStatusTextId = 1002;
constexpr int kPreviewPanelId = 1005;
constexpr int kPresetComboId = 1006;
constexpr int kPresetSaveId = 1007;
constexpr int kPresetDeleteId = 1008;
constexpr int kPresetLabelId = 1009;
constexpr UINT kPreviewHelpId = 32651;
constexpr UINT kPreviewAcceleratorsId = 3001;
constexpr INT_PTR kPreviewInitFailed = -1;

// The child dialog that holds a filter's parameter controls; the preview
// talks to it only through these operations.
class CParamPanelDlg : public CDialog
{
    CLX_DECLARE_DYNAMIC(CParamPanelDlg)
public:
    CParamPanelDlg() = default;

    void SetOwner(CPreviewDlg* owner) { m_owner = owner; }
    CPreviewDlg* GetOwner() const { return m_owner; }

    virtual int GetTemplateId() const = 0;
    virtual void OnRunDone() {}
    virtual void OnRunFailed() {}
    virtual int OnHelp() { return 0; }
    virtual void RefreshControls() {}
    virtual bool CanClose() { return true; }
    // The string-table text of the id; "" when there is none.
    virtual std::string GetTooltipText(int id);
    // A run has just started (from the panel, a preset or the view).
    virtual void OnRunStarted() {}
    // Changes the panel still holds back (typed text, a pending timer)
    // reach the parameters now.
    virtual void FlushPendingChanges() {}

protected:
    CPreviewDlg* m_owner = nullptr;
};

class CPreviewDlg : public CProgressDlg, public IToolViewOwner
{
    CLX_DECLARE_DYNAMIC(CPreviewDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    CPreviewDlg(UINT titleId, UINT toolBarId, CRuntimeClass* viewClass, UINT templateId);
    ~CPreviewDlg() override;

    // Set by the creator before DoModal. The panel is not owned.
    void SetPanel(CParamPanelDlg* panel) { m_panel = panel; }
    CParamPanelDlg* GetParamPanel() const { return m_panel; }
    // Window size; 0 = none.
    void SetRequestedSize(int width, int height);
    void SetPresetsShown(bool shown) { m_presetsShown = shown; }
    void SetZoomFloor(bool floor) { m_zoomFloor = floor; }
    // Empty: the module's presets folder.
    void SetPresetsFolder(const std::string& folder) { m_presetsFolder = folder; }
    std::string GetPresetsFolder() const;

    void SetClosing(bool closing) { m_closing = closing; }
    CRasterImage& GetKeptSourceCopy() { return m_keptSource; }
    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }
    CSizeGrip& GetSizeGrip() { return m_grip; }

    void RememberControlRect(int id);
    void MoveControl(int id, int dx, int dy, int dWidth, int dHeight);
    virtual void EnableOK(bool enable);
    // The presets combo and its save and delete buttons.
    void EnablePresets(bool enable);
    // Refills the presets combo with the current preset selected.
    void FillPresets();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnRunDone() override;
    void OnRunFailed() override;
    void OnRunStarted() override;
    void OnZoomChanged(double newZoom, double oldZoom) override;

    // IToolViewOwner
    CGenericCommand* GetCommand() override { return m_command; }
    bool IsClosing() const override { return m_closing; }
    CWnd* GetPanel() override { return m_panel; }

protected:
    CRasterImage* GetKeptSource() override { return &m_keptSource; }
    // Ends the dialog with kPreviewInitFailed after telling the user once.
    void FailInit(const char* what);

    CSizeGrip m_grip;
    CRasterImage m_keptSource;
    CParamPanelDlg* m_panel = nullptr;
    UINT m_toolBarId;
    CRuntimeClass* m_viewClass;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    bool m_presetsShown = true;
    bool m_zoomFloor = false;
    bool m_closing = false;
    CImageButton m_savePreset;
    CImageButton m_deletePreset;
    CComboBox m_presets;
    CControlRectMap m_rects;
    std::string m_presetsFolder;

private:
    bool InitPreview();
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    void OnHelp();
    void OnDeletePreset();
    void OnSavePreset();
    void OnPresetChosen();
    bool OnToolTip(NMHDR* header, LRESULT* result);
};
