/*
 * Tests preset storage from end to end: parsing preset text into a parameter set, saving, deleting
 * and listing real files, and checking file names. Tests that write files do so in their own
 * scratch folder, while fakes take the place of the combo box and the prompt and record what they
 * were told. MakeSet builds the sample parameters, SetNonDefaults moves them off their defaults,
 * and ValuesOf or TextOf reads the result back, so a reset can be told from an untouched value.
 * The current preset needs a name and path, set directly or by a successful Save, before Delete
 * has a file to remove.
 */
#include "host/Presets.h"
#include "host/PresetName.h"
#include "platform/OsFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A fresh folder under the system's temporary folder, removed afterwards.
// Folder() ends with the separator, as the presets folder does.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        const fs::path base = fs::temp_directory_path();
        std::random_device random;
        // create_directory returns false when the directory already exists, so the loop draws
        // another number until it has made a folder of its own. Other errors throw and end the
        // loop.
        for (;;)
        {
            m_path = base / ("clarivex-presets-" + std::to_string(random()));
            if (fs::create_directory(m_path))
                break;
        }
    }
    ~CScratchFolder()
    {
        // With an error code, remove_all reports a file it cannot delete without throwing; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // The path travels as UTF-8 in a std::string, which is what u8string() returns up to C++17.
    // Write and Read turn it back with u8path, so names outside ASCII survive on Windows.
    std::string Folder() const { return m_path.u8string() + kOsPathSeparator; }
    void Write(const std::string& name, const std::string& text) const
    {
        // The stream closes at the end of the function, so the file is complete before the code
        // under test opens it.
        std::ofstream file(fs::u8path(Folder() + name));
        file << text;
    }
    // A file that cannot be opened reads as an empty text, without an error, so tests check the
    // file's presence through Names.
    std::string Read(const std::string& name) const
    {
        std::ifstream file(fs::u8path(Folder() + name));
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_path))
            names.push_back(entry.path().filename().u8string());
        // Directory iteration has no defined order; sorting lets tests compare against a fixed
        // list. Subfolders are listed too, but not their contents.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_path;
};

// A combo box as the system's: no sorting, exact search ignoring case.
class CFakeCombo : public IPresetCombo
{
public:
    void ResetContent() override
    {
        items.clear();
        selected = -1;
    }
    void AddString(const std::string& text) override { items.push_back(text); }
    // Returns the first item whose whole text matches, or -1, the same value that selected holds
    // when nothing is chosen.
    int FindStringExact(const std::string& text) const override
    {
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (Lower(items[i]) == Lower(text))
                return int(i);
        }
        return -1;
    }
    // Stores the index without a range check, so a test sees exactly what the caller passed.
    void SetCurSel(int index) override { selected = index; }

    std::vector<std::string> items;
    int selected = -1;

private:
    static std::string Lower(std::string text)
    {
        // Folds only A to Z. The bytes of multi-byte UTF-8 characters lie outside that range and
        // pass through unchanged.
        for (char& c : text)
            c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    }
};

// Answers the file-name question with a fixed text, or cancels when that text is null. It keeps
// the pointer, not a copy, so the answer must outlive the prompt.
class CFakePrompt : public IPresetPrompt
{
public:
    explicit CFakePrompt(const char* answer) : m_answer(answer) {}
    bool AskFileName(const std::string& folder, std::string& fileName) override
    {
        // Recorded before the cancel check, so the folder is known even when the answer is a
        // cancel. In that case fileName is left as it came in.
        askedFolder = folder;
        if (!m_answer)
            return false;
        fileName = m_answer;
        return true;
    }
    void ShowMessage(const char* text) override { messages.push_back(text); }

    std::string askedFolder;
    std::vector<std::string> messages;

private:
    const char* m_answer;
};

// A parameter whose text breaks the stream, as a full disk does.
class CFailingParameter : public CIntegerParameter
{
public:
    CFailingParameter() : CIntegerParameter("Broken", 0, 1, 0) {}
    void WriteText(std::ostream& stream) const override
    {
        stream << "\tBroken : ";
        // The bit is set after some text has gone out, so the failure arises in the middle of
        // writing and not when the file is opened.
        stream.setstate(std::ios::badbit);
    }
};

// Radius and NoiseLevel, JPEG flag, and an unflagged parameter left out of presets.
std::unique_ptr<CParameterSet> MakeSet()
{
    // The ids 0 to 3 given here are the ones SetNonDefaults and ValuesOf look up, so a changed id
    // must be changed there as well.
    auto set = std::make_unique<CParameterSet>("Clarivex");
    set->Add(0, "Radius", new CIntegerParameter("Radius", 0, 10, 2));
    set->Add(1, "NoiseLevel", new CFloatParameter("NoiseLevel", 0.0f, 50.0f, 4.0f));
    set->Add(2, "RemoveJPEG", new CBooleanParameter("RemoveJPEG", false));
    auto* hidden = new CIntegerParameter("Hidden", 0, 100, 50);
    // Without flags the parameter is missing from the written text and keeps its value when a
    // preset is read, yet a line that names it still sets it.
    hidden->SetFlags(0);
    set->Add(3, "Hidden", hidden);
    return set;
}

// Each value differs from its default in MakeSet (7 against 2, 12.5 against 4, true against false,
// 9 against 50), so a reset that happens or fails to happen shows up. 12.5 is exact in binary,
// which allows plain equality checks.
void SetNonDefaults(CParameterSet& set)
{
    set.FindById(0)->SetInt(7);
    set.FindById(1)->SetFloat(12.5f);
    set.FindById(2)->SetBool(true);
    set.FindById(3)->SetInt(9);
}

// The case tables fill this by position, so the order of the fields matters.
struct CValues
{
    int32_t radius;
    float noise;
    bool jpeg;
    int32_t hidden;
};

CValues ValuesOf(const CParameterSet& set)
{
    CValues v = {};
    // Reads the stored integer instead of the one GetInt hands out, which is how the "Radius : 15"
    // case can see 15 although the limit is 10. The cast is unchecked and relies on MakeSet
    // creating id 0 as a CIntegerParameter.
    v.radius = static_cast<const CIntegerParameter*>(set.FindById(0))->GetValue();
    set.FindById(1)->GetFloat(v.noise);
    set.FindById(2)->GetBool(v.jpeg);
    set.FindById(3)->GetInt(v.hidden);
    return v;
}

std::string TextOf(const CParameterSet& set)
{
    std::ostringstream text;
    set.WriteText(text);
    return text.str();
}

}  // namespace

// ---- Reading ---------------------------------------------------------------------

struct CParseCase
{
    const char* label;
    const char* text;
    CValues expected;  // from non-default values; flagged ones are reset first
};

// Refused or unknown lines show the defaults, not the earlier values, because the reset comes
// first: "NoiseLevel : 60" exceeds the limit of 50 and leaves 4, not 12.5. Hidden stays at 9
// unless a line names it. In the row with two Radius lines the first sets 7 and the second, having
// no value, leaves it.
const CParseCase kParseCases[] = {
    {"first line only resets the flagged values", "Clarivex\n", {2, 4.0f, false, 9}},
    {"empty stream resets too", "", {2, 4.0f, false, 9}},
    // clang-format off
    {"blank-led line without blank before colon", "Clarivex\n  Radius:5\n", {5, 4.0f, false, 9}},
    // clang-format on
    {"written form", "Clarivex\n\tRadius : 6\n\tNoiseLevel : 12.5\n\tRemoveJPEG : True\n", {6, 12.5f, true, 9}},
    {"no value changes nothing", "\tRadius : 7\n\tRadius : \n", {7, 4.0f, false, 9}},
    {"name compares case-sensitively", "\tradius : 5\n", {2, 4.0f, false, 9}},
    {"name ends at a tab", "Radius\t8\n", {8, 4.0f, false, 9}},
    {"colons and blanks before the value", "Radius :: \t 3\n", {3, 4.0f, false, 9}},
    {"trailing blanks are not the value", "RemoveJPEG : True \t\n", {2, 4.0f, true, 9}},
    {"text without digits gives 0", "Radius : abc\n", {0, 4.0f, false, 9}},
    {"integer kept unclamped, read clamped", "Radius : 15\n", {15, 4.0f, false, 9}},
    {"float outside its limits is refused", "NoiseLevel : 60\n", {2, 4.0f, false, 9}},
    {"unknown boolean text is refused", "RemoveJPEG : yes\n", {2, 4.0f, false, 9}},
    {"unknown names are skipped", "Clarivex\nAmount : 3\n\tRadius : 4\n", {4, 4.0f, false, 9}},
    {"unflagged parameters are read but not reset", "Hidden : 20\n", {2, 4.0f, false, 20}},
    {"last line without end of line", "Radius : 9", {9, 4.0f, false, 9}},
};

TEST(Presets, ParsePresetStreamLines)
{
    for (const CParseCase& c : kParseCases)
    {
        SCOPED_TRACE(c.label);
        // A new set per case keeps one row's values from leaking into the next.
        auto set = MakeSet();
        SetNonDefaults(*set);
        std::istringstream stream(c.text);
        // Zero is expected for the rows with refused or unknown lines as well; such lines do not
        // make the parse fail.
        EXPECT_EQ(0, ParsePresetStream(stream, *set));
        const CValues got = ValuesOf(*set);
        EXPECT_EQ(c.expected.radius, got.radius);
        EXPECT_EQ(c.expected.noise, got.noise);
        EXPECT_EQ(c.expected.jpeg, got.jpeg);
        EXPECT_EQ(c.expected.hidden, got.hidden);
    }
}

TEST(Presets, FailedStreamAndMissingFileChangeNothing)
{
    auto set = MakeSet();
    SetNonDefaults(*set);
    std::istringstream stream("\tRadius : 1\n");
    // The text itself is valid, so the stream's state is the sole reason to refuse. The check has
    // to come before the reset, or Radius would end at its default of 2 and not at 7.
    stream.setstate(std::ios::failbit);
    EXPECT_EQ(-1, ParsePresetStream(stream, *set));
    CScratchFolder scratch;
    EXPECT_EQ(-1, LoadPresetFile(scratch.Folder() + "Missing.preset", *set));
    EXPECT_EQ(7, ValuesOf(*set).radius);
    EXPECT_EQ(12.5f, ValuesOf(*set).noise);
}

// ---- Saving and loading real files --------------------------------------------

TEST(Presets, SaveWritesTheSetAndLoadReadsItBack)
{
    CScratchFolder scratch;
    auto saved = MakeSet();
    SetNonDefaults(*saved);
    CCurrentPreset current;
    // The dialog keeps an upper-case extension and appends its own.
    const std::string fileName = MakePresetFileName(" Soft.PRESET ");
    // The prompt points into fileName, so that string must stay alive and unchanged until Save has
    // returned.
    CFakePrompt prompt(fileName.c_str());
    ASSERT_EQ(0, current.Save(*saved, prompt, scratch.Folder()));
    EXPECT_EQ(scratch.Folder(), prompt.askedFolder);
    EXPECT_TRUE(prompt.messages.empty());
    // Comparing the complete listing also shows that Save left no second file behind.
    EXPECT_EQ((std::vector<std::string>{"Soft.PRESET.preset"}), scratch.Names());
    EXPECT_EQ("Soft.PRESET.preset", current.GetName());
    EXPECT_EQ(scratch.Folder() + "Soft.PRESET.preset", current.GetPath());
    EXPECT_EQ(TextOf(*saved), scratch.Read("Soft.PRESET.preset"));
    // Fixes the format itself, which a comparison of two results of WriteText could not do. Hidden
    // does not appear because it has no flags.
    EXPECT_EQ("Clarivex\n\tRadius : 7\n\tNoiseLevel : 12.5\n\tRemoveJPEG : True\n", TextOf(*saved));

    auto loaded = MakeSet();
    ASSERT_EQ(0, LoadPresetFile(current.GetPath(), *loaded));
    EXPECT_EQ(7, ValuesOf(*loaded).radius);
    EXPECT_EQ(12.5f, ValuesOf(*loaded).noise);
    EXPECT_TRUE(ValuesOf(*loaded).jpeg);
    // Hidden was 9 in the saved set but never reached the file, so the loaded set still has its
    // default of 50.
    EXPECT_EQ(50, ValuesOf(*loaded).hidden);
}

TEST(Presets, SaveOverwritesAndCancelWritesNothing)
{
    CScratchFolder scratch;
    scratch.Write("Soft.preset", "old text that is longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n");
    auto set = MakeSet();
    CCurrentPreset current;
    CFakePrompt cancel(nullptr);
    EXPECT_EQ(CCurrentPreset::kSaveCancelled, current.Save(*set, cancel, scratch.Folder()));
    EXPECT_EQ("", current.GetPath());
    CFakePrompt prompt("Soft.preset");
    ASSERT_EQ(0, current.Save(*set, prompt, scratch.Folder()));
    // Comparing the whole content would expose any remainder of the old text.
    EXPECT_EQ(TextOf(*set), scratch.Read("Soft.preset"));
}

struct CSaveFailure
{
    const char* label;
    const char* answer;
    bool missingFolder;
    bool failingWrite;
    const char* message;  // null: the name's refusal
};

// The first two rows fail at the disk, the last two at the name check, where the backslash and the
// slash are refused just as in kNameCases.
const CSaveFailure kSaveFailures[] = {
    {"folder missing", "Soft.preset", true, false, "Can't save preset"},
    {"write fails", "Soft.preset", false, true, "Can't save preset"},
    {"unsafe name from the prompt", "..\\..\\evil.preset", false, false, nullptr},
    {"folder separator in the name", "sub/evil.preset", false, false, nullptr},
};

// A save that cannot complete says so, answers -2, keeps the current preset
// and leaves no file behind.
TEST(Presets, FailedSaveIsReportedAndLeavesNoFile)
{
    for (const CSaveFailure& c : kSaveFailures)
    {
        SCOPED_TRACE(c.label);
        CScratchFolder scratch;
        auto set = MakeSet();
        if (c.failingWrite)
            set->Add(9, "Broken", new CFailingParameter());
        CCurrentPreset current;
        // Gives the current preset known values so the end of the test can prove they were kept.
        // No Portrait.preset is written, which is why the scratch folder must still be empty then.
        current.SetName("Portrait");
        current.SetPath(scratch.Folder() + "Portrait.preset");
        CFakePrompt prompt(c.answer);
        // The Presets subfolder is never created. Names lists its parent, so a Save that created
        // the folder would fail the test too.
        const std::string folder = c.missingFolder ? scratch.Folder() + "Presets" + kOsPathSeparator : scratch.Folder();
        EXPECT_EQ(CCurrentPreset::kSaveFailed, current.Save(*set, prompt, folder));
        // Must be an ASSERT, because the next line reads the first message.
        ASSERT_EQ(1u, prompt.messages.size());
        EXPECT_EQ(c.message ? c.message : RefusePresetFileName(folder, c.answer), prompt.messages[0]);
        EXPECT_TRUE(scratch.Names().empty());
        EXPECT_EQ("Portrait", current.GetName());
        EXPECT_EQ(scratch.Folder() + "Portrait.preset", current.GetPath());
    }
}

// ---- Deleting ----------------------------------------------------------------------

TEST(Presets, DeleteRemovesTheCurrentFile)
{
    CScratchFolder scratch;
    scratch.Write("Portrait.preset", "Clarivex\n");
    scratch.Write("Soft.preset", "Clarivex\n");
    CCurrentPreset current;
    CFakePrompt prompt(nullptr);
    // With no current preset there is nothing to delete: the answer is 0 and, as checked further
    // down, no message appears.
    EXPECT_EQ(0, current.Delete(prompt));

    current.SetName("Portrait");
    current.SetPath(scratch.Folder() + "Portrait.preset");
    EXPECT_EQ(1, current.Delete(prompt));
    EXPECT_EQ("", current.GetName());
    EXPECT_EQ("", current.GetPath());
    EXPECT_EQ((std::vector<std::string>{"Soft.preset"}), scratch.Names());
    EXPECT_TRUE(prompt.messages.empty());

    current.SetName("Gone");
    current.SetPath(scratch.Folder() + "Gone.preset");
    // The answer is 0 again, as for no preset at all; here the message marks the failure, and the
    // name is kept.
    EXPECT_EQ(0, current.Delete(prompt));
    EXPECT_EQ((std::vector<std::string>{"Can't delete preset"}), prompt.messages);
    EXPECT_EQ("Gone", current.GetName());
}

// ---- The list ---------------------------------------------------------------------

struct CSelectCase
{
    const char* current;
    const char* selected;  // null: nothing
};

// "Portrait.preset" loses its extension before the search, but "Portrait.PRESET" does not and so
// matches no item. "portrait" is found because the combo's search ignores case.
const CSelectCase kSelectCases[] = {
    {"", nullptr},    {"Portrait", "Portrait"}, {"Portrait.preset", "Portrait"}, {"portrait", "Portrait"},
    {"Soft", "Soft"}, {"Missing", nullptr},     {"Portrait.PRESET", nullptr},
};

TEST(Presets, FillPresetComboListsPresetFilesAndSelectsTheCurrent)
{
    CScratchFolder scratch;
    scratch.Write("Soft.PRESET", "Clarivex\n");
    scratch.Write("Portrait.preset", "Clarivex\n");
    scratch.Write("notes.txt", "");
    scratch.Write("Old.preset.bak", "");
    // A folder with a matching name must not be listed; only files count as presets.
    fs::create_directory(fs::u8path(scratch.Folder() + "Folder.preset"));
    for (const CSelectCase& c : kSelectCases)
    {
        SCOPED_TRACE(c.current);
        CFakeCombo combo;
        combo.items = {"stale"};
        // The first pass must drop the stale item, and the second must not add the same names
        // again.
        for (int refill = 0; refill < 2; ++refill)
        {
            FillPresetCombo(c.current, combo, scratch.Folder());
            ASSERT_EQ(3u, combo.items.size());
            EXPECT_EQ("Default", combo.items[0]);
            // Sorts a copy, because the order of the files is not defined and the combo's own
            // order is needed for the index check below.
            std::vector<std::string> names(combo.items.begin() + 1, combo.items.end());
            std::sort(names.begin(), names.end());
            EXPECT_EQ((std::vector<std::string>{"Portrait", "Soft"}), names);
            // The index is looked up, not written down, since Portrait may be item 1 or item 2.
            const int expected = c.selected ? combo.FindStringExact(c.selected) : -1;
            EXPECT_EQ(expected, combo.selected);
        }
    }
}

TEST(Presets, MissingFolderListsOnlyDefault)
{
    CScratchFolder scratch;
    CFakeCombo combo;
    // A missing folder is no error: the list still gets its fixed first item, and "Soft" finds
    // nothing to select.
    FillPresetCombo("Soft", combo, scratch.Folder() + "Presets" + kOsPathSeparator);
    EXPECT_EQ((std::vector<std::string>{"Default"}), combo.items);
    EXPECT_EQ(-1, combo.selected);
}

TEST(Presets, FolderSitsBesideTheModule)
{
    const std::string module = OsGetModuleFileName();
    ASSERT_TRUE(OsPathExists(module.c_str()));
    const std::string folder = GetPresetsFolder();
    const size_t cut = module.rfind(kOsPathSeparator);
    ASSERT_NE(std::string::npos, cut);
    // Keeping cut + 1 characters retains the separator: "/opt/t/tests" is cut at 6, leaving
    // "/opt/t/" in front of "Presets".
    EXPECT_EQ(module.substr(0, cut + 1) + "Presets" + kOsPathSeparator, folder);
    // Both calls must return the same object, so callers share one current preset.
    EXPECT_EQ(&GetCurrentPreset(), &GetCurrentPreset());
}

// ---- Names -------------------------------------------------------------------------

struct CNameCase
{
    const char* entered;
    const char* fileName;
    bool safe;
};

// Blanks are trimmed at the ends only, so the tab inside "So\tft" remains and is refused. Device
// names are refused in either case and also with a further extension, as in "Nul.txt", but they
// must match fully: "COM1" fails while "COM10" and "Console" pass. The literals with \x01 are
// split because the following f is a hexadecimal digit and would become part of the escape.
const CNameCase kNameCases[] = {
    {"Soft", "Soft.preset", true},
    // clang-format off
    {"  Soft\t", "Soft.preset", true},
    // clang-format on
    {"Soft.preset", "Soft.preset", true},
    {"Soft.PRESET", "Soft.PRESET.preset", true},
    {"Soft.presets", "Soft.presets.preset", true},
    {"Sharp 2.5", "Sharp 2.5.preset", true},
    {"Console", "Console.preset", true},
    {"COM10", "COM10.preset", true},
    {"Nullify", "Nullify.preset", true},
    {"Portr\xC3\xA4t", "Portr\xC3\xA4t.preset", true},
    {"", ".preset", false},
    // clang-format off
    {"   ", ".preset", false},
    // clang-format on
    {".preset", ".preset", false},
    {"a\\b", "a\\b.preset", false},
    {"a/b", "a/b.preset", false},
    {"C:Soft", "C:Soft.preset", false},
    {"So*", "So*.preset", false},
    {"So?", "So?.preset", false},
    {"\"Soft\"", "\"Soft\".preset", false},
    {"<Soft>", "<Soft>.preset", false},
    {"So|ft", "So|ft.preset", false},
    {"So\x01"
     "ft",
     "So\x01"
     "ft.preset",
     false},
    {"So\tft", "So\tft.preset", false},
    {"So\x7F", "So\x7F.preset", false},
    {"CON", "CON.preset", false},
    {"con", "con.preset", false},
    {"Nul.txt", "Nul.txt.preset", false},
    {"AUX .x", "AUX .x.preset", false},
    {"PRN", "PRN.preset", false},
    {"COM1", "COM1.preset", false},
    {"lpt9", "lpt9.preset", false},
    {"COM\xC2\xB9", "COM\xC2\xB9.preset", false},
    {"Soft.", "Soft..preset", false},
    {"..", "...preset", false},
    {"Soft .preset", "Soft .preset", false},
};

TEST(PresetName, TrimExtendAndRefuseUnsafeNames)
{
    // A short folder keeps the path length limit out of these cases.
    const std::string folder = std::string("presets") + kOsPathSeparator;
    for (const CNameCase& c : kNameCases)
    {
        SCOPED_TRACE(c.entered);
        const std::string fileName = MakePresetFileName(c.entered);
        EXPECT_EQ(c.fileName, fileName);
        const char* refusal = RefusePresetFileName(folder, fileName);
        EXPECT_EQ(c.safe, refusal == nullptr) << (refusal ? refusal : "");
    }
}

TEST(PresetName, PathLengthLimit)
{
    const std::string folder = std::string(200, 'f') + kOsPathSeparator;
    // The characters left for the stem once folder (201 here) and extension are taken off. The
    // subtraction is unsigned, so the limit must be larger than both together, or room would wrap
    // to a huge number.
    const size_t room = size_t(kOsMaxPathLength) - folder.size() - kPresetExtensionLength;
    EXPECT_EQ(nullptr, RefusePresetFileName(folder, std::string(room, 'n') + ".preset"));
    EXPECT_NE(nullptr, RefusePresetFileName(folder, std::string(room + 1, 'n') + ".preset"));
    // Counted in UTF-16 units: a two-byte character is one unit, a four-byte one two.
    EXPECT_EQ(nullptr, RefusePresetFileName(folder, std::string(room - 1, 'n') + "\xC3\xA4.preset"));
    // The stem is room - 1 plus two units, one too many. The two-byte character above adds one
    // unit and just fits, although counting bytes would have refused it.
    EXPECT_NE(nullptr, RefusePresetFileName(folder, std::string(room - 1, 'n') + "\xF0\x9F\x99\x82.preset"));
}
