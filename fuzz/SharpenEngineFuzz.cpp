// The sharpening engine: planes of any small size with settings inside and
// outside the ranges the filter passes, and the engine over image channels.
#include "fuzz/FuzzSupport.h"

#include "core/JResult.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlanes.h"

#include <limits>
#include <vector>

namespace
{

// Mostly the filter's range, sometimes any double (infinities and NaN too).
double ConsumeSetting(FuzzedDataProvider& in, double low, double high)
{
    // Four of the eight draws fall to the default and stay within low to high. The other four each
    // have a case of their own.
    switch (in.ConsumeIntegralInRange<int>(0, 7))
    {
    case 0: return in.ConsumeFloatingPoint<double>();
    case 1: return std::numeric_limits<double>::quiet_NaN();
    // The negative side is a huge but finite number, not minus infinity.
    case 2: return in.ConsumeBool() ? std::numeric_limits<double>::infinity() : -1e300;
    case 3: return in.ConsumeFloatingPointInRange(-1e4, 1e4);
    default: return in.ConsumeFloatingPointInRange(low, high);
    }
}

// Mostly the filter's range, sometimes any int.
int32_t ConsumeInteger(FuzzedDataProvider& in, int32_t low, int32_t high)
{
    // One draw in four ignores low and high.
    return in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>()
                                                     : in.ConsumeIntegralInRange<int32_t>(low, high);
}

// Runs the plane routine directly, without images or the engine, so the settings reach it as
// drawn.
void FuzzPlane(FuzzedDataProvider& in)
{
    const int columns = in.ConsumeIntegralInRange<int>(1, 40);
    const int rows = in.ConsumeIntegralInRange<int>(1, 40);
    const double window = ConsumeSetting(in, -30.0, 30.0);
    const double c = ConsumeSetting(in, 0.0, 10.0);
    const double k = ConsumeSetting(in, 0.0, 5.0);
    const double threshold = ConsumeSetting(in, -1.0, 300.0);
    // Planes are allocated with rows first and indexed as [y][x], whereas SharpenPlane takes
    // columns before rows. Swapping the two would overrun any plane that is not square.
    uint8_t** source = AllocBytePlane(rows, columns);
    uint8_t** destination = AllocBytePlane(rows, columns);
    if (source && destination)
    {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                source[y][x] = in.ConsumeIntegral<uint8_t>();
        SharpenPlane(destination, source, columns, rows, window, c, k, threshold, nullptr);
    }
    // The release stands outside the test, so that a plane is freed even when its partner could
    // not be allocated.
    FreePlane(source);
    FreePlane(destination);
}

// Runs the engine over whole images. Source and destination get the same size and format, and only
// the source is filled with fuzz bytes.
void FuzzEngine(FuzzedDataProvider& in)
{
    static const int kFormats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA, keFormatGrey_u16};
    const int format = PickOrAny(in, kFormats);
    const int width = in.ConsumeIntegralInRange<int>(1, 32);
    const int height = in.ConsumeIntegralInRange<int>(1, 32);
    CSharpenSettings settings;
    settings.radius = ConsumeSetting(in, 0.0, 10.0);
    settings.edgeSharpness = ConsumeInteger(in, 0, 100);
    settings.lineContrast = ConsumeInteger(in, 0, 500);
    settings.noiseThreshold = ConsumeSetting(in, 0.0, 150.0);
    // Drawn from -1 to 2 only, unlike the other integer settings, which may take any value.
    settings.preventNoise = in.ConsumeIntegralInRange<int32_t>(-1, 2);
    CRasterImage source;
    CRasterImage destination;
    try
    {
        // A format or size that Create refuses ends the run here, which is a normal outcome.
        if (source.Create(width, height, format).GetCode() != keErrNone ||
            destination.Create(width, height, format).GetCode() != keErrNone)
            return;
        for (int y = 0; y < height; ++y)
        {
            CRowLock row(source, y);
            // Bytes of pixels in a row: 10 pixels at 24 bits give 30.
            const int bytes = width * CPixelFormat(format).BitsPerPixel() / 8;
            for (int i = 0; i < bytes; ++i)
                row.GetPixels()[i] = in.ConsumeIntegral<uint8_t>();
        }
        CSharpenEngine engine(settings);
        // Nothing is compared afterwards. The run tests that the engine finishes or throws a
        // CJException, which is swallowed below.
        engine.Run(source, destination);
    }
    catch (const CJException&)
    {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLibraryOnce();
    FuzzedDataProvider in(data, size);
    // The first draw picks one of the two tests, and that test then has all the remaining input to
    // itself.
    if (in.ConsumeBool())
        FuzzPlane(in);
    else
        FuzzEngine(in);
    return 0;
}
