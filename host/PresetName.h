// Preset names as file names. A name the user enters becomes the file
// "<presets folder><name>.preset", so it must be one plain file name there:
// no folder separators or wildcard characters, no device name, nothing the
// system would alter (a trailing dot or blank), and a path it can open.
#pragma once

#include <string>

constexpr const char kPresetExtension[] = ".preset";
constexpr size_t kPresetExtensionLength = 7;

// Blanks trimmed at both ends; ".preset" appended unless the name already
// ends in it exactly (case-sensitive).
std::string MakePresetFileName(const std::string& entered);

// Null when `fileName` (as MakePresetFileName gives it) is safe to create in
// `folder`; otherwise the message that tells the user why not.
const char* RefusePresetFileName(const std::string& folder, const std::string& fileName);

// True when `name` ends in ".preset" ignoring ASCII case.
bool HasPresetExtension(const std::string& name);
