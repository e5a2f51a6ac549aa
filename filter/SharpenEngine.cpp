/*
 * Carries image channels or bare rows to SharpenPlane and turns the settings into its window, c, k
 * and threshold. The image entry works channel by channel through byte planes, or reads a
 * one-channel source directly from its locked rows; the row entry writes straight to the caller's
 * rows. Both open a child of m_progress before sharpening and close it afterwards, whatever the
 * status. Rows locked and planes allocated by a run are given back on each way out of it.
 */
#include "filter/SharpenEngine.h"

#include <cmath>
#include <vector>

#include "core/JResult.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "filter/SharpenPlanes.h"

namespace
{

// Every row of the image locked, its pixels in rows; on failure nothing stays locked.
int LockSourceRows(const CRasterImage& image, std::vector<const uint8_t*>& rows)
{
    const int height = image.GetHeight();
    rows.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = nullptr;
        const int code = image.LockFullRow(&row, y).GetCode();
        if (code != keErrNone)
        {
            // Row y itself failed to lock, so only rows 0 to y - 1 are released.
            for (int locked = 0; locked < y; ++locked)
                image.UnlockRow(locked);
            rows.clear();
            return code;
        }
        rows.push_back(row);
    }
    return keErrNone;
}

void UnlockSourceRows(const CRasterImage& image, std::vector<const uint8_t*>& rows)
{
    for (size_t y = 0; y < rows.size(); ++y)
        image.UnlockRow(static_cast<int>(y));
    rows.clear();
}

}  // namespace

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

    // A one-channel source without a row cache is read in place: its rows
    // stay put while locked, and no copy of the image is made.
    const bool inPlace = channels == 1 && !source.HasRowCache();
    std::vector<const uint8_t*> sourceRows;
    uint8_t** sourcePlane = nullptr;
    if (inPlace)
    {
        int status = LockSourceRows(source, sourceRows);
        if (status != keErrNone)
            return status;
    }
    else
    {
        sourcePlane = AllocBytePlane(height, width);
    }
    uint8_t** destinationPlane = AllocBytePlane(height, width);
    if ((!inPlace && sourcePlane == nullptr) || destinationPlane == nullptr)
    {
        // Either allocation may have succeeded, so both planes are released. When the source is
        // not read in place, sourceRows is empty and the unlock does nothing.
        UnlockSourceRows(source, sourceRows);
        FreePlane(sourcePlane);
        FreePlane(destinationPlane);
        return keErrOutOfMemory;
    }

    CProgressTracker tracker;
    tracker.BeginChild(m_progress);
    tracker.SetStepCount(channels);

    int status = keErrNone;
    for (int channel = 0; channel < channels && status == keErrNone; ++channel)
    {
        const uint8_t* const* rows = sourcePlane;
        if (inPlace)
            rows = sourceRows.data();
        else
            status = CopyChannelToPlane(sourcePlane, source, channel);
        if (status == keErrNone)
            status = SharpenRows(destinationPlane, rows, width, height, &tracker);
        // The plane goes to the image only after its channel succeeded, so a cancelled channel
        // keeps its old bytes while earlier channels are already replaced.
        if (status == keErrNone)
            status = CopyPlaneToChannel(destination, destinationPlane, channel);
    }

    tracker.EndChild();
    UnlockSourceRows(source, sourceRows);
    FreePlane(sourcePlane);
    FreePlane(destinationPlane);
    return status;
}

int CSharpenEngine::RunRows(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows)
{
    CProgressTracker tracker;
    tracker.BeginChild(m_progress);
    const int status = SharpenRows(destination, source, columns, rows, &tracker);
    tracker.EndChild();
    return status;
}

int CSharpenEngine::SharpenRows(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows,
                                CProgressTracker* tracker) const
{
    // The defaults (radius 2.0, edge sharpness 30, line contrast 100) give window 5, c = 3 and k =
    // 1, so a deviation is doubled. Truncation makes radius 2.9 give window 5 as well. A threshold
    // of -1 makes the pixel code take the last scale without a noise test.
    const double threshold = m_settings.preventNoise != 0 ? m_settings.noiseThreshold : -1.0;
    const double window = 2.0 * std::trunc(m_settings.radius) + 1.0;
    const double c = m_settings.edgeSharpness * 0.1;
    const double k = m_settings.lineContrast * 0.01;
    return SharpenPlane(destination, source, columns, rows, window, c, k, threshold, tracker);
}
