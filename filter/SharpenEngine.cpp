#include "filter/SharpenEngine.h"

#include <cmath>

#include "core/JResult.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "filter/SharpenPlanes.h"

int CSharpenEngine::Run(const CRasterImage& source, CRasterImage& destination)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return keErrNoImage;
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int channels = ByteChannelCount(source);
    if (channels == 0 || ByteChannelCount(destination) != channels || destination.GetWidth() != width ||
        destination.GetHeight() != height)
        return keErrInvalidArgument;

    uint8_t** sourcePlane = AllocBytePlane(height, width);
    uint8_t** destinationPlane = AllocBytePlane(height, width);
    if (sourcePlane == nullptr || destinationPlane == nullptr)
    {
        FreePlane(sourcePlane);
        FreePlane(destinationPlane);
        return keErrOutOfMemory;
    }

    CProgressTracker tracker;
    tracker.BeginChild(m_progress);
    tracker.SetStepCount(channels);

    const double threshold = m_settings.preventNoise != 0 ? m_settings.noiseThreshold : -1.0;
    const double window = 2.0 * std::trunc(m_settings.radius) + 1.0;
    const double c = m_settings.edgeSharpness * 0.1;
    const double k = m_settings.lineContrast * 0.01;

    int status = keErrNone;
    for (int channel = 0; channel < channels && status == keErrNone; ++channel)
    {
        status = CopyChannelToPlane(sourcePlane, source, channel);
        if (status == keErrNone)
            status = SharpenPlane(destinationPlane, sourcePlane, width, height, window, c, k, threshold,
                                  &tracker);
        if (status == keErrNone)
            status = CopyPlaneToChannel(destination, destinationPlane, channel);
    }

    tracker.EndChild();
    FreePlane(sourcePlane);
    FreePlane(destinationPlane);
    return status;
}
