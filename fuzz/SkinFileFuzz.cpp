// Skin files: the skin.ini text of a skin folder with its look-ups, and the
// bitmap files beside it (read, written and read back).
#include "fuzz/FuzzSupport.h"

#include "ui/DibFile.h"
#include "ui/EZSkinIni.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Empty until SkinFolder first makes the folder. It is global because the exit handler takes no
// argument and needs the path.
std::string g_folder;

void RemoveSkinFolder()
{
    // The file goes first, since rmdir removes only an empty directory.
    std::remove((g_folder + "/skin.ini").c_str());
    rmdir(g_folder.c_str());
}

// A folder of this process's own for the skin file, removed at exit.
const std::string& SkinFolder()
{
    if (g_folder.empty())
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/skinfuzz.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        g_folder = made;
        // Runs once, as g_folder is set from here on. The string was constructed before this
        // registration, so at exit the handler runs before the string is destroyed.
        std::atexit(RemoveSkinFolder);
    }
    return g_folder;
}

void FuzzSkinIni(FuzzedDataProvider& in)
{
    // The two names are taken first because the text uses up all that remains.
    const std::string section = in.ConsumeRandomLengthString(12);
    const std::string key = in.ConsumeRandomLengthString(12);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const std::string path = SkinFolder() + "/skin.ini";
    // Opening with "wb" empties the file, so nothing of the previous input remains, and closing it
    // before Load puts the buffered text on disk.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    CEZSkinIni ini;
    if (!ini.Load(SkinFolder()))
        std::abort();
    CSkinPoint point{};
    std::string value;
    long number = 0;
    uint32_t colour = 0;
    ini.GetPoint(section.c_str(), key.c_str(), point);
    ini.GetString(section.c_str(), key.c_str(), value);
    ini.GetInt(section.c_str(), key.c_str(), number);
    // A look-up may fail, but a colour that is found must fit in 24 bits.
    if (ini.GetColor(section.c_str(), key.c_str(), colour) && colour > 0xFFFFFFu)
        std::abort();
}

void FuzzBitmap(const uint8_t* data, size_t size)
{
    CDibFileImage image;
    if (!ReadDibFile(data, size, image))
        return;
    if (image.Width() < 1 || image.Height() < 1 ||
        image.pixels.size() < size_t(image.Stride()) * size_t(image.Height()))
        std::abort();
    const std::vector<uint8_t> file = WriteDibFile(image);
    CDibFileImage again;
    // This text is reported when WriteDibFile returned nothing, because ReadDibFile is then not
    // called and sets no message.
    const char* error = "nothing written";
    if (file.empty() || !ReadDibFile(file.data(), file.size(), again, &error))
    {
        std::fprintf(stderr, "a bitmap read back fails: %s\n", error);
        std::abort();
    }
    if (again.Width() != image.Width() || again.Height() != image.Height() || again.BitCount() != image.BitCount())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bitmap files begin with "BM", so a leading 'B' selects the bitmap test, which gets the whole
    // input with that byte. The size is tested first because an empty input has no data[0].
    if (size > 0 && data[0] == 'B')
    {
        FuzzBitmap(data, size);
        return 0;
    }
    FuzzedDataProvider in(data, size);
    FuzzSkinIni(in);
    return 0;
}
