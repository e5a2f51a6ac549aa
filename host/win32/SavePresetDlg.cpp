#include "host/win32/SavePresetDlg.h"

#include "host/PresetName.h"
#include "platform/OsFiles.h"
#include "platform/WinApp.h"
#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"

CLX_IMPLEMENT_DYNAMIC(CSavePresetDlg, CDialog)

namespace
{

constexpr const char kOverwriteQuestion[] = "File already exists.\nOverwrite?";

}  // namespace

CSavePresetDlg::CSavePresetDlg(const std::string& folder, CWnd* parent)
    : CDialog(kSavePresetTemplateId, parent), m_folder(folder)
{
}

void CSavePresetDlg::OnOK()
{
    const std::string name = MakePresetFileName(GetDlgItemText(kPresetNameEditId));
    if (const char* refusal = RefusePresetFileName(m_folder, name))
    {
        ShowPresetMessage(this, refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (OsPathExists((m_folder + name).c_str()))
    {
        std::string question = LoadResourceString(kOverwriteQuestionId);
        if (question.empty())
            question = kOverwriteQuestion;
        if (ShowPresetMessage(this, question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    m_name = name;
    EndDialog(IDOK);
}

int ShowPresetMessage(CWnd* owner, const char* text, UINT type)
{
    const CWinApp* app = AfxGetApp();
    HWND window = owner ? owner->GetSafeHwnd() : AfxFindDialogOwner(nullptr);
    return AfxShowMessageBox(window, text, app ? app->GetAppName() : "", type);
}

bool CSavePresetPrompt::AskFileName(const std::string& folder, std::string& fileName)
{
    CSavePresetDlg dialog(folder, m_owner);
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.m_name;
    return true;
}

void CSavePresetPrompt::ShowMessage(const char* text)
{
    ShowPresetMessage(m_owner, text, MB_OK);
}
