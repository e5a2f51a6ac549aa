// The Save Preset dialog (template 102: the name in edit 1010, OK, Cancel)
// and the window-side pieces the presets store asks for: a prompt that runs
// the dialog and shows messages, and the presets combo box.
//
// OK: the name is trimmed and given ".preset" (MakePresetFileName); an
// unsafe name is refused with a message; a name whose file exists asks
// string 1011 with Yes and No. Only a safe name, new or confirmed, closes
// the dialog; otherwise it stays open with the name.
#pragma once

#include <windows.h>

#include <string>

#include "host/Presets.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"

constexpr UINT kSavePresetTemplateId = 102;
constexpr int kPresetNameEditId = 1010;
constexpr UINT kOverwriteQuestionId = 1011;

class CSavePresetDlg : public CDialog
{
    CLX_DECLARE_DYNAMIC(CSavePresetDlg)
public:
    // Names are checked against files in `folder`.
    explicit CSavePresetDlg(const std::string& folder, CWnd* parent = nullptr);

    // After OK: the file name, with ".preset".
    std::string m_name;

    void OnOK() override;

private:
    std::string m_folder;
};

// Message boxes owned by a window (null: the dialog owner rule), titled
// with the application's name.
int ShowPresetMessage(CWnd* owner, const char* text, UINT type);

class CSavePresetPrompt : public IPresetPrompt
{
public:
    explicit CSavePresetPrompt(CWnd* owner) : m_owner(owner) {}
    bool AskFileName(const std::string& folder, std::string& fileName) override;
    void ShowMessage(const char* text) override;

private:
    CWnd* m_owner;
};

class CPresetComboBox : public IPresetCombo
{
public:
    explicit CPresetComboBox(CComboBox& combo) : m_combo(combo) {}
    void ResetContent() override { m_combo.ResetContent(); }
    void AddString(const std::string& text) override { m_combo.AddString(text); }
    int FindStringExact(const std::string& text) const override { return m_combo.FindStringExact(-1, text); }
    void SetCurSel(int index) override { m_combo.SetCurSel(index); }

private:
    CComboBox& m_combo;
};
