/*
 * Turns the command line into a CHostOptions and supplies the help text. ParseHostOptions walks
 * the arguments once: options with a value pull in the next argument through two local helpers,
 * numbers go through ParseInt with the option's own range, and descriptor settings and dialog
 * steps go to their own parsers. The first bad argument ends the walk with a message. Rules that
 * span several options are checked after the loop, so option order does not matter to them.
 */
#include "tools/testhost/HostOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{

bool ParseInt(const char* text, long min, long max, long& value)
{
    // An empty string needs its own test: strtol would return 0 with end at the terminator, which
    // looks like a valid zero.
    if (!text || !*text)
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Text left after the digits is refused, so '12x' fails. On failure value keeps what it had.
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    value = v;
    return true;
}

}  // namespace

const char* HostUsage()
{
    // The defaults shown here are plain text, while the real ones are the member initialisers of
    // CSessionOptions and CHostOptions; ranges such as 0..7 likewise repeat the limits in
    // ParseHostOptions. Change them together.
    return "usage: testhost PLUGIN.8bf [options]\n"
           // clang-format off
           "  --input FILE             image to filter: 8 or 16 bits, grey or RGB, alpha optional;\n"
           "                           .pgm, .ppm and .pnm files are binary PNM (no alpha), others PNG\n"
           "  --mask FILE              selection mask (first channel; 0 is unselected)\n"
           "  --output FILE            where the result goes (PNM or PNG by the same rule)\n"
           "  --set KEY=TYPE:VALUE     descriptor value for Prepare, TYPE long, doub or bool (repeatable)\n"
           "  --play N                 playInfo (default 0: no dialog)\n"
           "  --record N               recordInfo (default 0)\n"
           "  --no-descriptor          no descriptor parameters at all\n"
           "  --null-descriptor-procs  descriptor parameters with null read and write suites\n"
           "  --read-procs N           advertised read proc count (default 18)\n"
           "  --write-procs N          advertised write proc count (default 16)\n"
           "  --no-handle-procs        no handle procs\n"
           "  --handle-procs-7         only 7 handle procs\n"
           "  --fail-new-handle        the new-handle proc answers null\n"
           "  --fail-lock-handle       the lock-handle proc answers null\n"
           "  --reserve-mb N           reserve N MB of address space before the run (a crowded process)\n"
           "  --blank-output           output buffers start zeroed instead of holding the source\n"
           "  --overwrite-keys         replace each key read from the plug-in's key list by 'null'\n"
           "  --floating               floating selection (filterCase 3 unless --case says otherwise)\n"
           "  --case N                 filterCase 0..7 (default: from the image and mask)\n"
           "  --mode N                 imageMode (default: from the image)\n"
           "  --selector N             make only this call and print \"result N\" (the result word)\n"
           "  --result-word N          the result word's value before each call (default 0)\n"
           "  --strict                 fail when the host noticed a misuse of its procs\n"
           "  --verbose                trace the calls on stderr\n"
           "  --memory                 report on stderr what Continue added to the resident peak\n"
           "  --dialog STEPS           drive the plug-in's dialog: comma-separated ok, cancel, close, wait:MS,\n"
           "                           key:ID:VK[:COUNT], click:ID, preset:INDEX, shot:FILE\n"
           // clang-format on
           "Prints one line per descriptor item that Finish left: KEY TYPE VALUE.\n"
           "Exit status: 0 done, 1 the plug-in answered an error or broke the protocol, 2 bad arguments\n"
           "or input, 3 --strict found a misuse, 4 the plug-in crashed.\n";
}

bool ParseHostOptions(int argc, const char* const* argv, CHostOptions& options, std::string& error)
{
    // Starting from defaults means nothing from an earlier parse survives, settings and dialog
    // steps included. A failed parse can still leave the options before the bad one filled in.
    options = CHostOptions();
    CSessionOptions& s = options.session;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long value = 0;
        // Options that take a value consume the next argument.
        auto needValue = [&](const char* what) -> const char* {
            // The next argument is taken as it stands, even with a leading dash, so '--play -1'
            // reads -1.
            if (!next)
            {
                error = arg + " needs " + what;
                return nullptr;
            }
            // Moves the loop past the value, so the next round does not read it as an option or as
            // the plug-in path.
            ++i;
            return next;
        };
        auto needInt = [&](long min, long max) -> bool {
            const char* text = needValue("a number");
            if (!text)
                return false;
            if (!ParseInt(text, min, max, value))
            {
                // For '--case 9' this gives: --case takes a number in 0..7, not '9'.
                error = arg + " takes a number in " + std::to_string(min) + ".." + std::to_string(max) + ", not '" +
                        text + "'";
                return false;
            }
            return true;
        };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--input" || arg == "--mask" || arg == "--output")
        {
            const char* text = needValue("a file name");
            if (!text)
                return false;
            (arg == "--input" ? options.input : arg == "--mask" ? options.mask : options.output) = text;
        }
        else if (arg == "--set")
        {
            const char* text = needValue("KEY=TYPE:VALUE");
            if (!text)
                return false;
            CDescriptorItem item;
            if (!ParseDescriptorSetting(text, item, error))
                return false;
            s.settings.Set(item);
        }
        else if (arg == "--play" || arg == "--record")
        {
            // The limits are those of int16_t, so the cast below cannot change the number.
            if (!needInt(-32768, 32767))
                return false;
            (arg == "--play" ? s.playInfo : s.recordInfo) = int16_t(value);
        }
        else if (arg == "--read-procs" || arg == "--write-procs")
        {
            if (!needInt(0, 32767))
                return false;
            (arg == "--read-procs" ? s.readProcs : s.writeProcs) = int(value);
        }
        else if (arg == "--case")
        {
            if (!needInt(0, 7))
                return false;
            // The default of -1, which derives the case from the image and mask, lies outside the
            // accepted range; leaving the option out is the way to get it.
            s.filterCase = int(value);
        }
        else if (arg == "--mode")
        {
            if (!needInt(0, 32767))
                return false;
            s.imageMode = int(value);
        }
        else if (arg == "--selector")
        {
            if (!needInt(-32768, 32767))
                return false;
            // A separate flag is needed because 0 is a selector that can be asked for, so the
            // number alone cannot tell whether the option was given.
            options.hasSelector = true;
            options.selector = int16_t(value);
        }
        else if (arg == "--result-word")
        {
            if (!needInt(-32768, 32767))
                return false;
            s.resultWord = int16_t(value);
        }
        else if (arg == "--reserve-mb")
        {
            if (!needInt(0, 4095))
                return false;
            options.reserveMegabytes = int(value);
        }
        else if (arg == "--fail-new-handle")
            s.failNewHandle = true;
        else if (arg == "--fail-lock-handle")
            s.failLockHandle = true;
        else if (arg == "--no-descriptor")
            s.descriptor = false;
        else if (arg == "--null-descriptor-procs")
            s.nullDescriptorProcs = true;
        else if (arg == "--no-handle-procs")
            s.handleProcs = 0;
        else if (arg == "--handle-procs-7")
            s.handleProcs = 7;
        else if (arg == "--blank-output")
            s.blankOutput = true;
        else if (arg == "--overwrite-keys")
            s.overwriteKeys = true;
        else if (arg == "--floating")
            s.floating = true;
        else if (arg == "--strict")
            options.strict = true;
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--memory")
            options.memory = true;
        else if (arg == "--dialog")
        {
            const char* text = needValue("a list of steps");
            // When the text is missing, needValue has already set the message; testing it first
            // keeps null away from ParseDialogScript.
            if (!text || !ParseDialogScript(text, options.dialog, error))
                return false;
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // Reached after the known names failed to match. A lone '-' has length 1, so it goes
            // on as a plain argument.
            error = "unknown option " + arg;
            return false;
        }
        else if (options.plugin.empty())
            options.plugin = arg;
        else
        {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    // Help skips the checks below, so '--help' alone succeeds without a plug-in or image. The loop
    // has still run to its end, so a bad option beside it fails.
    if (options.help)
        return true;
    if (options.plugin.empty())
    {
        error = "no plug-in given";
        return false;
    }
    // A single selector call can go without an image; a full run cannot.
    if (options.input.empty() && !options.hasSelector)
    {
        error = "no --input image given";
        return false;
    }
    // This can fail only together with --selector, since the check above has already refused a
    // missing image otherwise.
    if (!options.mask.empty() && options.input.empty())
    {
        error = "--mask needs --input";
        return false;
    }
    return true;
}
