// The test host's command line.
#pragma once

#include "tools/testhost/DialogScript.h"
#include "tools/testhost/FilterSession.h"

#include <string>
#include <vector>

struct CHostOptions
{
    std::string plugin;
    std::string input;
    std::string mask;
    std::string output;
    bool hasSelector = false;
    int16_t selector = 0;
    bool strict = false;
    bool verbose = false;
    bool memory = false;  // report what Continue added to the resident peak
    bool help = false;
    int reserveMegabytes = 0;  // address space reserved before the run
    CSessionOptions session;
    std::vector<CDialogStep> dialog;  // run on the plug-in's dialog
};

// false with a message for an unknown option, a bad value or a missing argument.
bool ParseHostOptions(int argc, const char* const* argv, CHostOptions& options, std::string& error);

const char* HostUsage();
