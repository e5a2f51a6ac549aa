// clarivexcheck: test images for the filter module, the filter run in
// process on the same images, and the checks of what the test host wrote.
//
//   make OUT W H CHANNELS DEPTH         flat patches, edges, ramps and noise;
//                                       alpha (when present) varies
//   mask OUT W H                        a soft disc: 255 inside, a ramp, 0 outside
//   process IN OUT [--crop MASK] [--time] [NAME=VALUE...]
//       the command's Process on IN as the host exchange sees it (16-bit
//       samples through 8 bits and back); parameters not named keep their
//       defaults; --crop works on the mask's bounding box only, as a
//       selection does; --time prints the seconds of Process alone
//   same A B                            every sample equal
//   changed IN OUT                      colour changed somewhere, alpha kept
//   blend IN OUT PROCESSED MASK         unselected pixels kept, fully selected
//                                       ones processed, the rest in between
//   flat OUT W H VALUE                  an 8-bit grey image of one value
//   reg-text NAME=TEXT...               writes text values, as a damaged store holds
//   reg-delete                          removes the filter's registry key
//   reg-set NAME=VALUE...               writes values (NoiseLevel as a float)
//   reg-expect NAME=VALUE...            compares values
#include "core/ImagingLibrary.h"
#include "core/Progress.h"
#include "core/RowAccess.h"
#include "filter/SharpenCommand.h"
#include "host/HostImageAdapter.h"
#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "platform/OsRegistry.h"
#include "tools/testhost/PngIo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The reg- subcommands all work on this one key, so what one run of the tool writes is what a
// later run compares or deletes.
const std::string kKeyPath = std::string(kParameterRegistryRoot) + "\\" + kSharpenCommandName;

// Returns 1 so that a caller can report and leave in one statement. Messages go to stderr, which
// leaves stdout to the timing line that Process prints.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "clarivexcheck: %s\n", message.c_str());
    return 1;
}

// splitmix64, the same numbers everywhere.
uint32_t Hash(uint64_t v)
{
    // Unsigned 64-bit arithmetic wraps by definition, so the overflow in these steps gives the
    // same result with any compiler.
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    // Keeps bits 16 to 47 of the mixed value.
    return uint32_t((v ^ (v >> 31)) >> 16);
}

// Lays out three vertical zones. For a width of 64, columns 0 to 15 are flat, 16 to 31 hold a
// checkerboard of 4-pixel squares and 32 to 63 a diagonal ramp with noise of -5 to 5. Each channel
// gets its own levels: the flat patch is 50, 120 and 190 for channels 0, 1 and 2.
int Make(const std::string& path, int width, int height, int channels, int depth)
{
    // Also catches arguments that are no numbers, since atoi turns them into 0.
    if (width < 1 || height < 1 || channels < 1 || channels > 4 || (depth != 8 && depth != 16))
        return Fail("bad image shape");
    CHostImage image;
    image.Reset(width, height, channels, depth);
    const int colours = image.ColourChannels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                int v = 0;
                // The channel after the last colour is alpha. It is tested before the zones, so
                // alpha varies over the whole image, the flat patch included.
                if (c == colours)
                    v = (x * 9 + y * 5) % 256;  // alpha
                else if (x < width / 4)
                    v = 50 + 70 * c;  // flat patch
                else if (x < width / 2)
                    v = ((x / 4 + y / 4) % 2) ? 220 - 40 * c : 30 + 25 * c;
                else
                    v = (x * 4 + y * 3 + 50 * c) % 256 + int(Hash(uint64_t(x) * 7919 + y * 31 + c) % 11) - 5;
                // The noise can take the ramp down to -5 or up to 260. The clamp must come before
                // the cast, which would turn a negative value into a huge unsigned one.
                v = std::clamp(v, 0, 255);
                uint32_t sample = uint32_t(v);
                // Scales the byte by 128 and fills the low seven bits with noise, so the samples
                // carry detail that 8 bits cannot hold. The largest result is 255 * 128 + 127 =
                // 32767.
                if (depth == 16)
                    sample = uint32_t(v) * 128 + Hash(uint64_t(x) * 131 + y * 17 + c) % 128;
                image.Set(x, y, c, sample);
            }
    std::string error;
    return WritePngFile(path, image, error) ? 0 : Fail(error);
}

int MakeFlat(const std::string& path, int width, int height, int value)
{
    // The range of the value is tested while it is still signed; as uint32_t a negative one would
    // wrap.
    if (width < 1 || height < 1 || value < 0 || value > 255)
        return Fail("bad image shape");
    CHostImage image;
    image.Reset(width, height, 1, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, 0, uint32_t(value));
    std::string error;
    return WritePngFile(path, image, error) ? 0 : Fail(error);
}

// The radius is a third of the shorter side and the ramp lies inside it: samples are 255 up to
// radius - 4 from the centre and 0 from the radius outwards. With a shorter side below 12 the
// radius is under 4, and no pixel reaches 255.
int MakeMask(const std::string& path, int width, int height)
{
    CHostImage image;
    image.Reset(width, height, 1, 8);
    const double cx = width / 2.0, cy = height / 2.0, radius = std::min(width, height) / 3.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Adding 0.5 measures from the pixel's centre, which keeps the disc symmetrical about
            // the middle of the image.
            const double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
            const double v = (radius - d) / 4.0;  // a ramp 4 pixels wide
            // For a 60 by 60 mask the radius is 20: a distance of 18 gives v = 0.5 and the sample
            // 127, a distance of 16 gives 255. The outer tests keep the cast to values between 0
            // and 1.
            image.Set(x, y, 0, v <= 0 ? 0 : v >= 1 ? 255 : uint32_t(v * 255));
        }
    std::string error;
    return WritePngFile(path, image, error) ? 0 : Fail(error);
}

// Host samples to the 8-bit working image (B, G, R order) and back.
int FormatOf(int channels)
{
    // Indexed by the channel count less one, so channels must be 1 to 4.
    static const int kFormats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA};
    return kFormats[channels - 1];
}

// Swaps the first and third channel of a colour image and leaves green, alpha and grey images
// alone. The mapping is its own inverse, so ToRaster and FromRaster both use it.
int MemoryChannel(const CHostImage& image, int c)
{
    return image.ColourChannels() == 3 && c < 3 ? 2 - c : c;
}

// Copies the window that starts at (left, top) into a raster of just that size, which is how a
// crop reaches the filter. The window must lie inside the image.
CRasterImage ToRaster(const CHostImage& image, int left, int top, int width, int height)
{
    CRasterImage raster;
    CJResult created = raster.Create(width, height, FormatOf(image.channels));
    // The caller learns of this failure through HasPixels, which Process tests before it goes on.
    if (created.GetCode() != 0)
        return raster;
    for (int y = 0; y < height; ++y)
    {
        // The lock object lasts for one pass of the loop, so each row has its own.
        CRowLock row(raster, y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < image.channels; ++c)
            {
                const uint32_t v = image.Get(left + x, top + y, c);
                row.GetPixels()[x * image.channels + MemoryChannel(image, c)] =
                    image.depth == 16 ? HostSampleToByte(v) : uint8_t(v);
            }
    }
    return raster;
}

// Writes the raster back at the place ToRaster took it from. Samples outside that window stay
// exactly as read, while 16-bit ones inside it, alpha included, come back rounded by the trip
// through 8 bits.
void FromRaster(const CRasterImage& raster, CHostImage& image, int left, int top)
{
    for (int y = 0; y < raster.GetHeight(); ++y)
    {
        CRowLock row(raster, y);
        for (int x = 0; x < raster.GetWidth(); ++x)
            for (int c = 0; c < image.channels; ++c)
            {
                const uint8_t b = row.GetPixels()[x * image.channels + MemoryChannel(image, c)];
                image.Set(left + x, top + y, c, image.depth == 16 ? ByteToHostSample(b) : b);
            }
    }
}

// NAME=VALUE into the parameter of that name; false for an unknown name.
bool SetParameter(CParameterSet& set, const std::string& setting)
{
    // Splits at the first equals sign; a setting without one is refused.
    const size_t equals = setting.find('=');
    if (equals == std::string::npos)
        return false;
    CGenericParameter* parameter = set.FindByName(setting.substr(0, equals));
    if (!parameter)
        return false;
    const std::string value = setting.substr(equals + 1);
    // Compares the whole name, so a longer or shorter one does not match. NoiseLevel is the one
    // setting read as a float. Text that is no number becomes 0 in either branch.
    if (setting.compare(0, equals, "NoiseLevel") == 0)
        parameter->SetFloat(std::strtof(value.c_str(), nullptr));
    else
        parameter->SetInt(std::atoi(value.c_str()));
    return true;
}

// Finds the half-open bounding box {left, top, right, bottom} of the selection and hands out the
// mask as well, which Blend needs. Any value above 0 counts as selected, so the soft rim lies
// inside the box. False means an unreadable mask, a size other than width by height, or no
// selected pixel.
bool MaskBox(const std::string& path, int width, int height, std::vector<uint8_t>& mask, int box[4])
{
    CHostImage image;
    std::string error;
    if (!ReadPngFile(path, image, error) || image.width != width || image.height != height)
        return false;
    mask = MaskFromImage(image);
    // Starts inside out so that the first selected pixel sets all four edges: a lone pixel at (5,
    // 7) gives {5, 7, 6, 8}.
    box[0] = width, box[1] = height, box[2] = 0, box[3] = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[size_t(y) * width + x] != 0)
            {
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
            }
    // One axis is enough, because both are updated together; with nothing selected box[2] is still
    // 0.
    return box[2] > box[0];
}

// Reads IN, runs the filter on a raster of the box and puts the result back into the same image
// before writing OUT. The caller must have made sure that argv[2] and argv[3] exist.
int Process(int argc, char** argv)
{
    CHostImage image;
    std::string error;
    if (!ReadPngFile(argv[2], image, error))
        return Fail(error);
    if (InitImagingLibrary() != 0)
        return Fail("the imaging library does not start");
    CSharpenCommand command;
    // The defaults come before the arguments are read, which then override them one by one. In the
    // other order they would wipe the settings out.
    command.GetParameters().ResetToDefaults(false);
    // The whole image, unless --crop replaces the box.
    int box[4] = {0, 0, image.width, image.height};
    bool time = false;
    for (int i = 4; i < argc; ++i)
    {
        const std::string arg = argv[i];
        std::vector<uint8_t> mask;
        // A --crop without a mask after it falls through to SetParameter, finds no equals sign
        // there and ends as an unknown setting.
        if (arg == "--crop" && i + 1 < argc)
        {
            if (!MaskBox(argv[++i], image.width, image.height, mask, box))
                return Fail("the mask is unreadable or selects nothing");
        }
        else if (arg == "--time")
            time = true;
        else if (!SetParameter(command.GetParameters(), arg))
            return Fail("unknown setting " + arg);
    }
    CRasterImage source = ToRaster(image, box[0], box[1], box[2] - box[0], box[3] - box[1]);
    CRasterImage result;
    // The result starts as a copy of the source and so has its size and format.
    if (!source.HasPixels() || result.CopyFrom(source).GetCode() != 0)
        return Fail("cannot make the images");
    CCommandJob job;
    job.source = &source;
    job.result = &result;
    // The clock encloses nothing but Process; loading, conversion and writing are left out of the
    // figure.
    const double start = ElapsedSeconds();
    const int32_t status = command.Process(job);
    const double seconds = ElapsedSeconds() - start;
    if (status != 0)
        return Fail("Process answered " + std::to_string(status));
    if (time)
        std::printf("process_seconds %.3f\n", seconds);
    FromRaster(result, image, box[0], box[1]);
    return WritePngFile(argv[3], image, error) ? 0 : Fail(error);
}

// Prints the reason for a failure itself, so callers just return 1.
bool ReadPair(const char* a, const char* b, CHostImage& first, CHostImage& second)
{
    std::string error;
    if (!ReadPngFile(a, first, error) || !ReadPngFile(b, second, error))
    {
        Fail(error);
        return false;
    }
    // Equal shapes are what lets the checks index both images with the same x, y and c.
    if (first.width != second.width || first.height != second.height || first.channels != second.channels ||
        first.depth != second.depth)
    {
        Fail(std::string(a) + " and " + b + " differ in shape");
        return false;
    }
    return true;
}

std::string Where(int x, int y, int c, uint32_t got, uint32_t expected)
{
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) + " is " +
           std::to_string(got) + ", expected " + std::to_string(expected);
}

// The first image is the reference: a mismatch reports the second one's sample as the value found.
int Same(const char* a, const char* b)
{
    CHostImage first, second;
    if (!ReadPair(a, b, first, second))
        return 1;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            for (int c = 0; c < first.channels; ++c)
                if (first.Get(x, y, c) != second.Get(x, y, c))
                    return Fail(Where(x, y, c, second.Get(x, y, c), first.Get(x, y, c)));
    return 0;
}

// Colour differences are counted over the whole image, while the first wrong alpha sample ends the
// check at once.
int Changed(const char* in, const char* out)
{
    CHostImage source, result;
    if (!ReadPair(in, out, source, result))
        return 1;
    int changed = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            for (int c = 0; c < source.channels; ++c)
            {
                const uint32_t v = source.Get(x, y, c);
                if (c < source.ColourChannels())
                {
                    changed += result.Get(x, y, c) != v ? 1 : 0;
                    continue;
                }
                // Alpha in a 16-bit image also makes the trip through 8 bits, so the expected
                // value is the rounded one and not the source's own.
                const uint32_t kept = source.depth == 16 ? ByteToHostSample(HostSampleToByte(v)) : v;
                if (result.Get(x, y, c) != kept)
                    return Fail("alpha: " + Where(x, y, c, result.Get(x, y, c), kept));
            }
    return changed > 0 ? 0 : Fail("no colour sample changed");
}

// Compares the host's output with the two images it should be mixed from, the untouched source and
// the filtered one, with the mask deciding for each pixel.
int Blend(const char* in, const char* out, const char* processed, const char* maskPath)
{
    CHostImage source, result, filtered;
    // The source is read twice, so that each of the other two images is compared with it in shape.
    if (!ReadPair(in, out, source, result) || !ReadPair(in, processed, source, filtered))
        return 1;
    std::vector<uint8_t> mask;
    int box[4];
    if (!MaskBox(maskPath, source.width, source.height, mask, box))
        return Fail("the mask is unreadable or selects nothing");
    int between = 0;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            const uint8_t m = mask[size_t(y) * source.width + x];
            for (int c = 0; c < source.channels; ++c)
            {
                const uint32_t s = source.Get(x, y, c), f = filtered.Get(x, y, c), r = result.Get(x, y, c);
                if (m == 0 && r != s)
                    return Fail("unselected " + Where(x, y, c, r, s));
                if (m == 255 && r != f)
                    return Fail("selected " + Where(x, y, c, r, f));
                // The filter may raise or lower a sample, hence min and max. With s = 100 and f =
                // 140 a result of 100 to 140 passes, both ends included, as rounding can land on
                // them.
                if (r < std::min(s, f) || r > std::max(s, f))
                    return Fail("partly selected " + Where(x, y, c, r, s) + " or " + std::to_string(f));
                // The whole && chain is the condition of the ?: here. For s = 100 and f = 140 only
                // results of 101 to 139 count.
                between += m != 0 && m != 255 && s != f && r != s && r != f ? 1 : 0;
            }
        }
    // Without this count, an output that treats soft pixels as either fully selected or not
    // selected would pass the range test.
    return between > 0 ? 0 : Fail("no partly selected sample lies strictly between");
}

// Gives the value as the 32-bit word that the registry holds, so reg-set and reg-expect share one
// encoding.
bool ParseValue(const std::string& setting, std::string& name, uint32_t& value)
{
    const size_t equals = setting.find('=');
    if (equals == std::string::npos)
        return false;
    name = setting.substr(0, equals);
    const std::string text = setting.substr(equals + 1);
    if (name == "NoiseLevel")
    {
        const float f = std::strtof(text.c_str(), nullptr);
        // Copies the float's bits instead of converting its value: 1.0 becomes 0x3F800000, not 1.
        std::memcpy(&value, &f, sizeof(value));
    }
    else
        value = uint32_t(std::strtol(text.c_str(), nullptr, 10));
    return true;
}

int Registry(const std::string& command, int argc, char** argv)
{
    // Handled first because it needs no open key and takes no settings.
    if (command == "reg-delete")
        return OsRegistryDeleteTree(nullptr, kKeyPath.c_str()) ? 0 : Fail("cannot delete the key");
    OsRegistryKey key = nullptr;
    // The writing commands create the key if need be. The comparing one only opens it, so a
    // missing key is a failure and is not brought into being by the check.
    const bool write = command == "reg-set" || command == "reg-text";
    const bool open = write ? OsRegistryCreateKey(nullptr, kKeyPath.c_str(), &key)
                            : OsRegistryOpenKey(nullptr, kKeyPath.c_str(), &key);
    if (!open)
        return Fail("cannot open " + kKeyPath);
    int status = 0;
    // A failure ends the loop through status instead of a return, so that control still reaches
    // the call that closes the key.
    for (int i = 2; i < argc && status == 0; ++i)
    {
        std::string name;
        uint32_t value = 0;
        const std::string setting = argv[i];
        const size_t equals = setting.find('=');
        // A setting without an equals sign goes on to ParseValue, which rejects it.
        if (command == "reg-text" && equals != std::string::npos)
        {
            name = setting.substr(0, equals);
            const std::string text = setting.substr(equals + 1);
            // The size counts the terminating zero, as string values in the registry do.
            status =
                OsRegistryWriteValue(key, name.c_str(), keOsRegistryString, text.c_str(), uint32_t(text.size() + 1))
                    ? 0
                    : Fail("cannot write " + name);
        }
        else if (!ParseValue(argv[i], name, value))
            status = Fail(std::string("bad setting ") + argv[i]);
        else if (command == "reg-set")
            status = OsRegistryWriteDword(key, name.c_str(), value) ? 0 : Fail("cannot write " + name);
        else
        {
            uint32_t stored = 0;
            uint32_t size = sizeof(stored);
            // The size is tested too, so a value of another length is not taken for a number.
            if (!OsRegistryReadValue(key, name.c_str(), &stored, &size) || size != 4)
                status = Fail(name + " is missing");
            else if (stored != value)
                status = Fail(name + " is 0x" + std::to_string(stored) + ", expected " + std::to_string(value));
        }
    }
    OsRegistryCloseKey(key);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // An exception becomes a message and exit code 1, like any other failed check.
    try
    {
        const std::string command = argc > 1 ? argv[1] : "";
        // A known command with the wrong number of arguments matches none of these tests and ends
        // at the usage text.
        if (command == "make" && argc == 7)
            return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        if (command == "flat" && argc == 6)
            return MakeFlat(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        if (command == "mask" && argc == 5)
            return MakeMask(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        if (command == "process" && argc >= 4)
            return Process(argc, argv);
        if (command == "same" && argc == 4)
            return Same(argv[2], argv[3]);
        if (command == "changed" && argc == 4)
            return Changed(argv[2], argv[3]);
        if (command == "blend" && argc == 6)
            return Blend(argv[2], argv[3], argv[4], argv[5]);
        // With a start position of 0, rfind looks at the beginning alone, which makes this a
        // prefix test.
        if (command.rfind("reg-", 0) == 0)
            return Registry(command, argc, argv);
    }
    catch (const std::exception& e)
    {
        return Fail(std::string("unexpected failure: ") + e.what());
    }
    return Fail("usage: make | flat | mask | process | same | changed | blend | reg-delete | reg-set | reg-text | "
                "reg-expect");
}
