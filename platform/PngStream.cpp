#include "platform/PngStream.h"

#include <cstdio>
#include <cstring>

CPngStream MakePngStream()
{
    CPngStream stream;
    std::memset(&stream, 0, sizeof stream);
    return stream;
}

void PngStreamError(png_structp png, png_const_charp text)
{
    auto* stream = static_cast<CPngStream*>(png_get_error_ptr(png));
    if (stream != nullptr)
        std::snprintf(stream->message, sizeof stream->message, "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void PngStreamWarning(png_structp, png_const_charp) {}

void PngStreamRead(png_structp png, png_bytep out, size_t length)
{
    auto* stream = static_cast<CPngStream*>(png_get_io_ptr(png));
    if (length > stream->size - stream->position)
        png_error(png, "file ends early");
    std::memcpy(out, stream->data + stream->position, length);
    stream->position += length;
}

// Never lets an exception into libpng's frames.
void PngStreamWrite(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<CPngStream*>(png_get_io_ptr(png));
    try
    {
        stream->out->insert(stream->out->end(), data, data + length);
    }
    catch (...)
    {
        stream->writeFailed = true;
    }
}

void PngStreamFlush(png_structp) {}
