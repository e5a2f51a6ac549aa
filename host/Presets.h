// The presets store: one text file per preset in the folder "Presets" beside
// the module.
//
// File format (text mode): the parameter set's name on line 1, then a line
// per parameter with non-zero flags in ascending id order: a tab, the name,
// " : ", the value (see CGenericParameter::WriteText). Reading resets the
// flagged parameters first, so what a file lacks ends at its default; lines
// naming no parameter, and values a parameter refuses, are skipped.
#pragma once

#include "host/ParameterSet.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// The directory of the module file followed by "Presets" and a separator.
// Not created here.
std::string GetPresetsFolder();

// The list control the presets are shown in (a combo box that does not sort).
class IPresetCombo
{
public:
    virtual ~IPresetCombo() = default;
    virtual void ResetContent() = 0;
    virtual void AddString(const std::string& text) = 0;
    // Index of the entry equal to the text ignoring case, -1 when none.
    virtual int FindStringExact(const std::string& text) const = 0;
    // -1 selects nothing.
    virtual void SetCurSel(int index) = 0;
};

// "Default", then every "*.preset" file of the folder (extension matched
// ignoring case, shown without it) in the order the system lists them; the
// entry of `currentName` (a trailing ".preset" dropped) is selected.
void FillPresetCombo(const std::string& currentName, IPresetCombo& combo,
                     const std::string& folder = GetPresetsFolder());

// 0, or -1 when the file cannot be opened.
int32_t LoadPresetFile(const std::string& path, CParameterSet& set);
// 0, or -1 when the stream has already failed.
int32_t ParsePresetStream(std::istream& stream, CParameterSet& set);

// What saving and deleting ask of the user; the dialog layer supplies it.
class IPresetPrompt
{
public:
    virtual ~IPresetPrompt() = default;
    // The file name to save as (with ".preset"), false on Cancel. The
    // prompt refuses unsafe names and asks before overwriting.
    virtual bool AskFileName(const std::string& folder, std::string& fileName) = 0;
    // A message with an OK button.
    virtual void ShowMessage(const char* text) = 0;
};

// The preset last saved or picked: name and full path, both empty when none.
class CCurrentPreset
{
public:
    static constexpr int32_t kSaveCancelled = -1;
    static constexpr int32_t kSaveFailed = -2;

    CCurrentPreset() = default;
    CCurrentPreset(const CCurrentPreset&) = delete;
    CCurrentPreset& operator=(const CCurrentPreset&) = delete;

    // Asks for a name and writes the set's text to it. 0 done (the preset
    // becomes current, its name with ".preset"), -1 cancelled, -2 not
    // written: "Can't save preset" is shown and no partial file is left.
    int32_t Save(const CParameterSet& set, IPresetPrompt& prompt, const std::string& folder = GetPresetsFolder());
    // Deletes the current preset's file (OsDeleteFile). 1 deleted (name and
    // path cleared); 0 when there is none, or it failed ("Can't delete
    // preset" is shown).
    int32_t Delete(IPresetPrompt& prompt);

    const std::string& GetName() const { return m_name; }
    const std::string& GetPath() const { return m_path; }
    void SetName(const std::string& name) { m_name = name; }
    void SetPath(const std::string& path) { m_path = path; }

private:
    std::string m_name;
    std::string m_path;
};

// The module's one current preset, made on first use and destroyed when the
// module unloads.
CCurrentPreset& GetCurrentPreset();
