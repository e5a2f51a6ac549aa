// Where the filter's help page lives: in a "Help" folder beside the module.
#pragma once

#include <string>

// The module's folder (its full file name up to and with the last
// backslash; none without one) + "Help\clarivex.html", in double quotes so
// that the shell takes a folder with blanks as one target.
std::string MakeHelpPageTarget(const std::string& moduleFile);
