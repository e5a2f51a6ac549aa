/*
 * Builds the default About lines and overlays them with values from a version block. The caller
 * supplies the look-up, so nothing here reads a module itself. Each merge step forms a path, asks
 * the look-up for it and changes one line if a value is found.
 */
#include "host/AboutText.h"

#include <cstdio>

CAboutText DefaultAboutText()
{
    CAboutText text;
    text.lines[0] = "Corvane plug-in";
    text.lines[1] = "Copyright (C) 2024 Corvane";
    text.lines[2] = "Corvane";
    text.lines[3] = "A sharpening plug-in for image editors";
    return text;
}

std::string VersionStringPath(const CVersionTranslation& translation, const char* key)
{
    // The longest result is 16 + 8 + 1 = 25 characters plus the terminator, as a 16-bit value
    // never needs more than four hex digits.
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "\\StringFileInfo\\%04x%04x\\", unsigned(translation.language),
                  unsigned(translation.codePage));
    return std::string(prefix) + (key != nullptr ? key : "");
}

void MergeVersionStrings(CAboutText& text, const std::vector<CVersionTranslation>& translations,
                         const VersionValueLookup& lookup)
{
    if (!lookup)
        return;
    enum EMerge
    {
        keReplace,
        keAppendVersion,
        keAppend,
    };
    struct CKeyRow
    {
        const char* key;
        int line;
        EMerge merge;
    };
    // Order matters: a replacing row must come before the row that appends to the same line, or it
    // would wipe out the appended text. Line numbers here count from 0.
    static constexpr CKeyRow kKeys[] = {
        // clang-format off
        {"Comments", 3, keReplace},        {"LegalTrademarks", 2, keReplace},
        {"ProductName", 0, keReplace},     {"ProductVersion", 0, keAppendVersion},
        {"LegalCopyright", 1, keReplace},  {"CompanyName", 1, keAppend},
        // clang-format on
    };
    for (const CVersionTranslation& translation : translations)
    {
        for (const CKeyRow& row : kKeys)
        {
            std::string value;
            if (!lookup(VersionStringPath(translation, row.key), value))
                continue;
            std::string& line = text.lines[row.line];
            if (row.merge == keReplace)
                line = value;
            else if (row.merge == keAppendVersion)
                line += " Version " + value;
            else
                line += value;
        }
    }
}
