#include "host/Presets.h"

#include "host/PresetName.h"
#include "platform/OsFiles.h"
#include "platform/OsShell.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <vector>

namespace
{

constexpr const char kCantSave[] = "Can't save preset";
constexpr const char kCantDelete[] = "Can't delete preset";

// Paths are UTF-8 whatever the system's code page.
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::u8path(utf8);
}

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// One line of a preset file: the parameter it names takes its value text.
void ParsePresetLine(const std::string& line, CParameterSet& set)
{
    size_t first = 0;
    while (first < line.size() && IsBlankOrTab(line[first]))
        ++first;
    size_t last = first;
    while (last < line.size() && line[last] != ':' && !IsBlankOrTab(line[last]))
        ++last;
    CGenericParameter* parameter = set.FindByName(line.substr(first, last - first));
    if (!parameter)
        return;
    size_t valueFirst = last;
    while (valueFirst < line.size() && (line[valueFirst] == ':' || IsBlankOrTab(line[valueFirst])))
        ++valueFirst;
    size_t valueEnd = line.size();
    while (valueEnd > valueFirst && IsBlankOrTab(line[valueEnd - 1]))
        --valueEnd;
    if (valueEnd == valueFirst)
        return;
    parameter->ParseText(line.substr(valueFirst, valueEnd - valueFirst));
}

}  // namespace

std::string GetPresetsFolder()
{
    const std::string module = OsGetModuleFileName();
    const size_t cut = module.rfind(kOsPathSeparator);
    const std::string directory = cut == std::string::npos ? std::string() : module.substr(0, cut + 1);
    return directory + "Presets" + kOsPathSeparator;
}

void FillPresetCombo(const std::string& currentName, IPresetCombo& combo, const std::string& folder)
{
    std::vector<COsFolderEntry> entries;
    OsListFolder(folder, entries);
    std::vector<std::string> names;
    for (const COsFolderEntry& entry : entries)
    {
        if (entry.isFolder || entry.name == "." || entry.name == ".." || !HasPresetExtension(entry.name))
            continue;
        names.push_back(entry.name.substr(0, entry.name.size() - kPresetExtensionLength));
    }

    combo.ResetContent();
    combo.AddString("Default");
    for (const std::string& name : names)
        combo.AddString(name);

    if (currentName.empty())
        return;
    std::string shown = currentName;
    if (shown.size() >= kPresetExtensionLength &&
        shown.compare(shown.size() - kPresetExtensionLength, kPresetExtensionLength, kPresetExtension) == 0)
        shown.resize(shown.size() - kPresetExtensionLength);
    combo.SetCurSel(combo.FindStringExact(shown));
}

int32_t LoadPresetFile(const std::string& path, CParameterSet& set)
{
    std::ifstream file(PathOf(path));
    if (!file.is_open())
        return -1;
    return ParsePresetStream(file, set);
}

int32_t ParsePresetStream(std::istream& stream, CParameterSet& set)
{
    if (!stream)
        return -1;
    set.ResetToDefaults(true);
    std::string line;
    while (std::getline(stream, line))
        ParsePresetLine(line, set);
    return 0;
}

// ---- CCurrentPreset -------------------------------------------------------------

int32_t CCurrentPreset::Save(const CParameterSet& set, IPresetPrompt& prompt, const std::string& folder)
{
    std::string fileName;
    if (!prompt.AskFileName(folder, fileName))
        return kSaveCancelled;
    // The prompt refuses unsafe names already; no other name reaches the disk either.
    if (const char* refusal = RefusePresetFileName(folder, fileName))
    {
        prompt.ShowMessage(refusal);
        return kSaveFailed;
    }
    const std::string path = folder + fileName;
    std::ofstream file(PathOf(path), std::ios::out | std::ios::trunc);
    if (!file.is_open())
    {
        prompt.ShowMessage(kCantSave);
        return kSaveFailed;
    }
    set.WriteText(file);
    file.close();
    if (file.fail())
    {
        OsDeleteFile(path);
        prompt.ShowMessage(kCantSave);
        return kSaveFailed;
    }
    m_path = path;
    m_name = fileName;
    return 0;
}

int32_t CCurrentPreset::Delete(IPresetPrompt& prompt)
{
    if (m_path.empty())
        return 0;
    if (!OsDeleteFile(m_path))
    {
        prompt.ShowMessage(kCantDelete);
        return 0;
    }
    m_name.clear();
    m_path.clear();
    return 1;
}

CCurrentPreset& GetCurrentPreset()
{
    // A function-local static: made on first use, destroyed with the module's statics.
    static CCurrentPreset preset;
    return preset;
}
