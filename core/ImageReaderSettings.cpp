/*
 * Substitutes one shared constant record when a caller passes no reader settings.
 */
#include "core/ImageReaderSettings.h"

namespace
{
const CImageReaderSettings g_defaultReaderSettings;
}

const CImageReaderSettings* GetImageReaderSettings(const CImageReaderSettings* settings)
{
    return settings != nullptr ? settings : &g_defaultReaderSettings;
}
