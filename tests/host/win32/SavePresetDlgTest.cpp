#include "host/win32/SavePresetDlg.h"
#include "host/PresetName.h"
#include "platform/OsFiles.h"
#include "platform/win32/Framework.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#if defined(CLARIVEX_MODULE_FILE)

namespace fs = std::filesystem;

namespace
{

constexpr UINT WM_SCRIPT = WM_APP + 3;
constexpr UINT_PTR kGuardTimer = 77;

// The dialog runs a script once it is up; a guard ends a loop a fault leaves running.
class CScriptedSaveDlg : public CSavePresetDlg
{
public:
    using CSavePresetDlg::CSavePresetDlg;
    std::function<void(CScriptedSaveDlg&)> m_script;

    bool OnInitDialog() override
    {
        const bool focus = CSavePresetDlg::OnInitDialog();
        SetTimer(kGuardTimer, 5000);
        PostMessage(WM_SCRIPT);
        return focus;
    }
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_SCRIPT && m_script)
        {
            m_script(*this);
            *result = 0;
            return true;
        }
        if (message == WM_TIMER && wParam == kGuardTimer)
        {
            EndDialog(-99);
            *result = 0;
            return true;
        }
        return CSavePresetDlg::OnWndMsg(message, wParam, lParam, result);
    }
    // Types the name and presses OK; true when the dialog is still open.
    bool TryName(const char* name)
    {
        SetDlgItemText(kPresetNameEditId, name);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IsWindow();
    }
};

// What the next Save Preset dialog is answered: a name and OK, or Cancel (null).
const char* g_answer = nullptr;

// A thread timer: the dialog the prompt opens is the thread's modal window.
void CALLBACK AnswerModalBox(HWND, UINT, UINT_PTR id, DWORD)
{
    try
    {
        CWnd* box = AfxGetModalWindow();
        if (!box)
            return;  // not up yet: the timer fires again
        KillTimer(nullptr, id);
        if (g_answer)
            box->SetDlgItemText(kPresetNameEditId, g_answer);
        box->SendMessage(WM_COMMAND, MAKEWPARAM(g_answer ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }
    catch (...)
    {
    }
}

class SavePresetDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = LoadLibraryExA(CLARIVEX_MODULE_FILE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_module) << CLARIVEX_MODULE_FILE;
        m_previousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        std::random_device random;
        m_path = fs::temp_directory_path() / ("clarivex-save-" + std::to_string(random()));
        ASSERT_TRUE(fs::create_directory(m_path));
        m_folder = m_path.u8string() + kOsPathSeparator;
        std::ofstream(fs::u8path(m_folder + "Soft.preset")) << "Clarivex\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        AfxSetResourceHandle(m_previousResources);
        if (m_module)
            FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
    HINSTANCE m_previousResources = nullptr;
    fs::path m_path;
    std::string m_folder;
};

}  // namespace

TEST_F(SavePresetDlgTest, NoKeepsTheDialogOpenAndYesOverwrites)
{
    CScriptedSaveDlg dialog(m_folder);
    std::vector<std::string> asked;
    bool openAfterNo = false;
    std::string nameAfterNo;
    dialog.m_script = [&](CScriptedSaveDlg& box) {
        {
            CMessageBoxCapture no(IDNO);
            // clang-format off
            openAfterNo = box.TryName("  Soft ");
            // clang-format on
            nameAfterNo = box.GetDlgItemText(kPresetNameEditId);
            for (int i = 0; i < no.GetCount(); ++i)
                asked.push_back(no.GetRequest(i).text);
        }
        CMessageBoxCapture yes(IDYES);
        box.TryName("Soft.preset");
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(openAfterNo);
    // clang-format off
    EXPECT_EQ("  Soft ", nameAfterNo);
    // clang-format on
    EXPECT_EQ((std::vector<std::string>{"File already exists.\nOverwrite?"}), asked);
    EXPECT_EQ("Soft.preset", dialog.m_name);
}

TEST_F(SavePresetDlgTest, UnsafeNamesAreRefusedAndANewNameCloses)
{
    CScriptedSaveDlg dialog(m_folder);
    std::vector<std::string> messages;
    std::vector<bool> open;
    dialog.m_script = [&](CScriptedSaveDlg& box) {
        CMessageBoxCapture capture(IDOK);
        // clang-format off
        for (const char* name : {"", "   ", "a/b", "CON", "Soft.", "..\\up"})
            // clang-format on
            open.push_back(box.TryName(name));
        for (int i = 0; i < capture.GetCount(); ++i)
            messages.push_back(capture.GetRequest(i).text);
        box.TryName("Portrait");
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(std::vector<bool>(6, true), open);
    ASSERT_EQ(6u, messages.size());
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_FALSE(messages[i].empty()) << i;
    EXPECT_EQ("Portrait.preset", dialog.m_name);
    EXPECT_FALSE(fs::exists(fs::u8path(m_folder + "Portrait.preset"))) << "the dialog only names the file";
}

TEST_F(SavePresetDlgTest, PromptSavesThroughTheDialogAndCancelWritesNothing)
{
    CParameterSet set("Clarivex");
    set.Add(0, "Radius", new CIntegerParameter("Radius", 0, 10, 2));
    CCurrentPreset current;
    CSavePresetPrompt prompt(nullptr);
    g_answer = nullptr;
    SetTimer(nullptr, 0, 50, &AnswerModalBox);
    EXPECT_EQ(CCurrentPreset::kSaveCancelled, current.Save(set, prompt, m_folder));
    g_answer = "Portrait";
    SetTimer(nullptr, 0, 50, &AnswerModalBox);
    EXPECT_EQ(0, current.Save(set, prompt, m_folder));
    EXPECT_EQ("Portrait.preset", current.GetName());
    EXPECT_TRUE(fs::exists(fs::u8path(m_folder + "Portrait.preset")));
}

#endif
