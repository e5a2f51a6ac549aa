// Times the filter command's Process in process on a binary PGM or PPM.
//
// usage: bench_filter image.pnm [--rounds N] [--threads N] CASE...
//   CASE: NAME=VALUE[,NAME=VALUE...] over the filter's parameters, e.g.
//         Radius=2  or  Radius=2,RemoveJPEG=1 (the others keep their defaults),
//         or pre-pass: the JPEG pre-pass alone (the row graph from the source
//         into the result)
// Rounds alternate the cases. Each line: case, round, seconds, checksum of
// the result, the process's resident memory before Process and how far
// Process raised the resident peak above it, in MiB and in image sizes
// (Linux /proc, or Windows process counters: without a reset of the peak an
// earlier higher peak makes this an upper bound). The source and the result
// copy are held before Process starts, as a host's buffers are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchPnm.h"
#include "core/ImagingLibrary.h"
#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "filter/NoiseAnalysis.h"
#include "filter/SharpenCommand.h"
#include "filter/SharpenEngine.h"
#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "tools/testhost/ProcessMemory.h"

namespace
{

bool Apply(CParameterSet& set, const std::string& list)
{
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(start, end - start);
        const size_t equals = item.find('=');
        CGenericParameter* parameter = equals == std::string::npos ? nullptr : set.FindByName(item.substr(0, equals));
        if (parameter == nullptr)
            return false;
        const std::string value = item.substr(equals + 1);
        if (item.compare(0, equals, "NoiseLevel") == 0)
            parameter->SetFloat(std::strtof(value.c_str(), nullptr));
        else
            parameter->SetInt(std::atoi(value.c_str()));
        start = end + 1;
    }
    return true;
}

bool ToRaster(const CBenchPnm& image, CRasterImage& raster)
{
    if (raster.Create(image.width, image.height, image.channels == 1 ? keFormatGrey : keFormatBGR).GetCode() != 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(image.width) * image.channels;
    for (int y = 0; y < image.height; ++y)
    {
        CRowLock row(raster, y);
        const uint8_t* in = image.samples.data() + rowBytes * y;
        uint8_t* out = row.GetPixels();
        if (image.channels == 1)
            std::memcpy(out, in, rowBytes);
        else
            for (size_t x = 0; x < rowBytes; x += 3)
                out[x] = in[x + 2], out[x + 1] = in[x + 1], out[x + 2] = in[x];
    }
    return true;
}

uint32_t Checksum(const CRasterImage& raster, int channels)
{
    uint32_t h = 2166136261u;
    const size_t rowBytes = static_cast<size_t>(raster.GetWidth()) * channels;
    for (int y = 0; y < raster.GetHeight(); ++y)
    {
        CRowLock row(raster, y);
        h = BenchChecksum(row.GetPixels(), rowBytes, h);
    }
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s image.pnm [--rounds N] CASE...\n", argv[0]);
        return 2;
    }
    CBenchPnm image;
    if (!ReadBenchPnm(argv[1], image))
    {
        std::fprintf(stderr, "cannot read %s as an 8-bit binary PGM or PPM\n", argv[1]);
        return 1;
    }
    int rounds = 1;
    std::vector<std::string> cases;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            SetSharpenThreadCount(std::atoi(argv[++i]));
        else
            cases.push_back(argv[i]);
    }
    if (InitImagingLibrary() != 0)
    {
        std::fprintf(stderr, "the imaging library does not start\n");
        return 1;
    }
    CSharpenCommand command;
    CRasterImage source;
    if (!ToRaster(image, source))
    {
        std::fprintf(stderr, "no memory for the image\n");
        return 1;
    }
    image.samples.clear();
    image.samples.shrink_to_fit();
    const double imageMib = static_cast<double>(image.width) * image.height * image.channels / (1024.0 * 1024.0);
    std::printf("image %d x %d x %d (%.1f MiB)\n", image.width, image.height, image.channels, imageMib);

    for (int round = 0; round < rounds; ++round)
        for (const std::string& settings : cases)
        {
            const bool prePass = settings == "pre-pass";
            command.GetParameters().ResetToDefaults(false);
            if (!prePass && !Apply(command.GetParameters(), settings))
            {
                std::fprintf(stderr, "unknown setting in %s\n", settings.c_str());
                return 2;
            }
            CRasterImage result;
            if (result.CopyFrom(source).GetCode() != 0)
                return 1;
            CCommandJob job;
            job.source = &source;
            job.result = &result;
            ResetPeakMemory();
            const CProcessMemory before = ReadProcessMemory();
            const double start = ElapsedSeconds();
            int32_t status = 0;
            if (prePass)
            {
                CRowGraphAdapter adapter(&result, &source);
                status = adapter.RemoveJpegArtefacts();
            }
            else
                status = command.Process(job);
            const double seconds = ElapsedSeconds() - start;
            const CProcessMemory after = ReadProcessMemory();
            const double mib = 1024.0 * 1024.0;
            const double added = double(PeakAdded(before, after)) / mib;
            if (status != 0)
            {
                std::fprintf(stderr, "%s: Process answered %d\n", settings.c_str(), status);
                return 1;
            }
            // clang-format off
            std::printf("case %-28s round %d: %8.3f s  checksum %08x  rss %.0f MiB, peak +%.0f MiB = %.2f x image\n",
                        // clang-format on
                        settings.c_str(), round, seconds, Checksum(result, image.channels),
                        double(before.resident) / mib, added, added / imageMib);
            std::fflush(stdout);
        }
    return 0;
}
