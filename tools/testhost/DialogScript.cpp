#include "tools/testhost/DialogScript.h"

#include <cerrno>
#include <cstdlib>

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool ToInt(const std::string& text, long min, long max, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

bool ParseDialogScript(const std::string& text, std::vector<CDialogStep>& steps, std::string& error)
{
    steps.clear();
    for (const std::string& item : Split(text, ','))
    {
        const std::vector<std::string> f = Split(item, ':');
        const std::string& name = f[0];
        CDialogStep step;
        bool good = true;
        if (name == "ok" || name == "cancel")
        {
            step.kind = name == "ok" ? EDialogStep::Ok : EDialogStep::Cancel;
            good = f.size() == 1;
        }
        else if (name == "close")
        {
            step.kind = EDialogStep::Close;
            good = f.size() == 1;
        }
        else if (name == "shot")
        {
            // The rest of the item is the file name, colons included.
            step.kind = EDialogStep::Shot;
            step.file = item.size() > 5 ? item.substr(5) : std::string();
            good = f.size() >= 2 && !step.file.empty();
        }
        else if (name == "wait")
        {
            step.kind = EDialogStep::Wait;
            good = f.size() == 2 && ToInt(f[1], 0, 600000, step.value);
        }
        else if (name == "key")
        {
            step.kind = EDialogStep::Key;
            good = (f.size() == 3 || f.size() == 4) && ToInt(f[1], 1, 65535, step.id) &&
                   ToInt(f[2], 1, 254, step.value) && (f.size() == 3 || ToInt(f[3], 1, 1000, step.count));
        }
        else if (name == "click")
        {
            step.kind = EDialogStep::Click;
            good = f.size() == 2 && ToInt(f[1], 1, 65535, step.id);
        }
        else if (name == "preset")
        {
            step.kind = EDialogStep::Preset;
            good = f.size() == 2 && ToInt(f[1], 0, 10000, step.id);
        }
        else
        {
            error = "unknown dialog step '" + item + "'";
            return false;
        }
        if (!good)
        {
            error = "bad dialog step '" + item + "'";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}
