#include "ui/HelpPage.h"

std::string MakeHelpPageTarget(const std::string& moduleFile)
{
    // Cut at the separator, never by the length of a name: a host may have
    // loaded the module under any file name.
    const size_t cut = moduleFile.rfind('\\');
    const std::string folder = cut == std::string::npos ? std::string() : moduleFile.substr(0, cut + 1);
    return "\"" + folder + "Help\\clarivex.html\"";
}
