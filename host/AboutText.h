// The four lines of the About box: built-in defaults, then the string
// values of the module's version block merged in.
//
// Merging: for each language and code-page pair of the block's translation
// list, in order, the values "\StringFileInfo\llllcccc\" + key (language and
// code page as four lower-case hex digits each) are looked up in this
// order, each present one changing a line:
//   Comments         replaces line 4
//   LegalTrademarks  replaces line 3
//   ProductName      replaces line 1
//   ProductVersion   is appended to line 1 after " Version "
//   LegalCopyright   replaces line 2
//   CompanyName      is appended to line 2 with no separator
// Later pairs change what earlier ones set in the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CAboutText
{
    std::string lines[4];
};

struct CVersionTranslation
{
    uint16_t language;
    uint16_t codePage;
};

// The built-in lines: the maker's plug-in, a legal notice, the company, a
// one-line description.
CAboutText DefaultAboutText();

// "\StringFileInfo\040904b0\ProductName" for (0x0409, 0x04B0, "ProductName").
std::string VersionStringPath(const CVersionTranslation& translation, const char* key);

// Looks up one value by its full path; false when it is missing.
using VersionValueLookup = std::function<bool(const std::string& path, std::string& value)>;

// Merges the values of every translation into text (see above).
void MergeVersionStrings(CAboutText& text, const std::vector<CVersionTranslation>& translations,
                         const VersionValueLookup& lookup);
