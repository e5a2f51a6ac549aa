// The run of a Python reference script of tests/drawing (native builds only):
// exit status 0 passes; 77, or no python3 at all, means a Python module is
// missing and skips the test with the script's log as the reason; anything
// else fails it with the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace drawing_test
{

constexpr int kScriptSkipped = 77;

struct CScriptResult
{
    int status = -1;
    std::string log;
};

// A temporary file path unique to this process.
inline std::filesystem::path TempPath(const std::string& name)
{
#ifndef _WIN32
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
#else
    return std::filesystem::temp_directory_path() / name;
#endif
}

// Runs tests/drawing/<script> with the argument string (already quoted for
// the shell), trying /usr/bin/python3 first, then python3 on the path.
inline CScriptResult RunReferenceScript(const std::string& script, const std::string& args)
{
    CScriptResult result;
#ifndef _WIN32
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / script;
    if (!std::filesystem::exists(path))
    {
        result.log = "reference script not found at " + path.string();
        return result;
    }
    const std::filesystem::path log = TempPath(script + ".log");
    for (const char* python : {"/usr/bin/python3", "python3"})
    {
        const std::string command =
            std::string(python) + " '" + path.string() + "' " + args + " > '" + log.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (result.status != kScriptSkipped && result.status != 127)
            break;
    }
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    result.log = text.str();
    std::filesystem::remove(log);
    if (result.status == 127)
        result.status = kScriptSkipped;
#else
    (void)args;
    result.status = kScriptSkipped;
    result.log = script + " runs in the native build";
#endif
    return result;
}

// The run as a test verdict: skipped, or expected to pass.
inline void ExpectReferenceScriptPasses(const std::string& script, const std::string& args, const char* modules)
{
    const CScriptResult result = RunReferenceScript(script, args);
    if (result.status == kScriptSkipped)
        GTEST_SKIP() << "python3 with " << modules << " is not available: " << result.log;
    EXPECT_EQ(result.status, 0) << result.log;
}

}  // namespace drawing_test
