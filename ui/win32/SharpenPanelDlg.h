// The filter's parameter panel: four linked slider and edit groups (two
// with response graphs), two group boxes, two check boxes, the noise
// sample's thumbnail and picker button, and when preview runs start.
//
// Runs: a group change arms the panel timer (200 ms after the last change;
// it runs only when a value differs from the parameter set); a check box
// runs at once; Apply / Abort (3006) runs or stops. Each run's values and
// rectangle are noted when it starts, and become the finished ones on its
// done message: the computed rectangle is the finished job's own.
//
// OK (CanClose): typed text and a pending timer reach the parameters first;
// the dialog closes only when the last finished run covered the whole image
// with the values shown and none is busy. Otherwise a whole-image run is
// started (or a busy one awaited) with the panel and presets disabled, and
// its done message brings OK back. A failed or cancelled run enables them
// again and the dialog stays.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/Geometry.h"
#include "host/ParameterSet.h"
#include "ui/win32/ImageButton.h"
#include "ui/win32/PreviewDlg.h"
#include "ui/win32/SCheckBoxCtrl.h"
#include "ui/win32/SGroupBox.h"
#include "ui/win32/SLinkedCtrlGroup.h"
#include "ui/win32/SampleThumb.h"

constexpr UINT kSharpenPanelId = 3011;

// Controls of the panel template.
constexpr int kApplyButtonId = 3006;
constexpr int kRadiusEditId = 3022;
constexpr int kRadiusSliderId = 3023;
constexpr int kAdjustBoxId = 3024;
constexpr int kEdgeEditId = 3025;
constexpr int kEdgeGraphId = 3026;
constexpr int kEdgeSliderId = 3027;
constexpr int kContrastEditId = 3028;
constexpr int kContrastGraphId = 3029;
constexpr int kContrastSliderId = 3030;
constexpr int kNoiseBoxId = 3031;
constexpr int kPreventNoiseId = 3032;
constexpr int kNoiseThumbId = 3033;
constexpr int kNoiseFactorEditId = 3034;
constexpr int kNoiseFactorSliderId = 3035;
constexpr int kNoiseUnitId = 3036;
constexpr int kNoiseHintId = 3037;
constexpr int kNoiseSampleButtonId = 3038;
constexpr int kNoiseLabelId = 3039;
constexpr int kRemoveJpegId = 3041;
constexpr int kNoiseSamplePicture = 150;

// The linked groups, in this order.
enum : int
{
    keGroupRadius = 0,
    keGroupEdgeSharpness = 1,
    keGroupLineContrast = 2,
    keGroupNoiseFactor = 3,
    keSharpenGroupCount = 4,
};

// The seven values as a run takes them from the parameter set (booleans 0 or 1).
struct CSharpenValues
{
    int32_t radius = 0;
    int32_t edgeSharpness = 0;
    int32_t lineContrast = 0;
    float noiseLevel = 0.0f;
    int32_t noiseFactor = 0;
    int32_t preventNoise = 0;
    int32_t removeJpeg = 0;

    static CSharpenValues Read(const CParameterSet& set);
    bool operator==(const CSharpenValues& other) const;
    bool operator!=(const CSharpenValues& other) const { return !(*this == other); }
};

class CSharpenPanelDlg;

// The picker button: a left press opens the noise-sample dialog of its panel.
class CNoiseSampleButton : public CImageButton
{
    CLX_DECLARE_DYNAMIC(CNoiseSampleButton)
    CLX_DECLARE_MESSAGE_MAP()

private:
    LRESULT OnLButtonDown(WPARAM, LPARAM);
};

class CSharpenPanelDlg : public CParamPanelDlg
{
    CLX_DECLARE_DYNAMIC(CSharpenPanelDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT_PTR kPanelTimerId = 1;
    static constexpr UINT kPanelDelayMs = 200;

    CSharpenPanelDlg();

    int GetTemplateId() const override { return static_cast<int>(kSharpenPanelId); }
    void OnRunDone() override;
    void OnRunFailed() override;
    int OnHelp() override;
    void RefreshControls() override;
    bool CanClose() override;
    std::string GetTooltipText(int id) override;
    void OnRunStarted() override;
    void FlushPendingChanges() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Kills the timer, then sets it to ms; empties the preview rectangle and
    // repaints the view without erasing (its paint sets the visible part).
    void ArmTimer(bool immediate, int ms);
    // Starts a run; "Abort" on 3006, OK disabled, the focus kept.
    void StartRunNow();
    void EnableNoiseControls();
    // The picker over the kept source; a new sample with another deviation
    // arms the timer.
    void OpenNoiseSample();
    // Scales the sample rectangle of image into the thumbnail's picture.
    static void BuildThumbnail(CSampleThumb& thumbnail, const CRasterImage& image, const RECT& sample);

    CSLinkedCtrlGroup& GetGroup(int index) { return m_groups[index]; }
    CSCheckBoxCtrl& GetPreventNoiseBox() { return m_preventNoiseBox; }
    CSCheckBoxCtrl& GetRemoveJpegBox() { return m_removeJpegBox; }
    CSampleThumb& GetThumbnail() { return m_thumb; }
    CNoiseSampleButton& GetNoiseSampleButton() { return m_noiseButton; }
    UINT_PTR GetTimer() const { return m_timer; }
    int32_t GetCopy(int group) const { return m_copies[group]; }
    float GetNoiseLevelCopy() const { return m_noiseLevel; }
    RECT GetSampleRect() const { return m_sample; }

private:
    LRESULT OnToolChanged(WPARAM, LPARAM);
    LRESULT OnStartPreview(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM wParam, LPARAM);
    void OnControl(UINT id);
    void OnGroupChanged(int group);
    void OnCheckBoxChanged(int id);
    void OnApply();
    void OnPanelTimer();
    void ClearPresetSelection();
    // The values or the preset on show changed: no earlier result stands.
    void ValuesChanged();
    // Disables the panel and presets while the closing run goes on.
    void LockForClosing(bool lock);

    CGenericCommand* Command() const;
    CParameterSet* Parameters() const;
    CRasterImage* KeptSource() const;
    CIntRect WholeImage() const;

    UINT_PTR m_timer = 0;
    CNoiseSampleButton m_noiseButton;
    CSampleThumb m_thumb;
    CSLinkedCtrlGroup m_groups[keSharpenGroupCount];
    CSGroupBox m_adjustBox;
    CSGroupBox m_noiseBox;
    CSCheckBoxCtrl m_preventNoiseBox;
    CSCheckBoxCtrl m_removeJpegBox;
    int32_t m_copies[keSharpenGroupCount] = {};
    float m_noiseLevel = 0.0f;
    int m_preventNoise = 0;
    int m_removeJpeg = 0;
    RECT m_sample = {0, 0, 0, 0};
    int m_immediate = 0;
    bool m_locked = false;

    // The newest run's values and rectangle, and those of the last finished one.
    CSharpenValues m_runValues;
    CIntRect m_runRect = {0, 0, 0, 0};
    CSharpenValues m_doneValues;
    bool m_hasDone = false;
};
