// The libpng callbacks shared by every PNG reader and writer: reads from a
// block of memory, writes appended to a byte vector, errors kept as text and
// ended by longjmp to the caller's setjmp, warnings dropped.
//
// Protocol: give the stream as the error pointer of png_create_*_struct and
// as the io pointer of png_set_read_fn / png_set_write_fn. libpng leaves its
// frames by longjmp, so the stream is plain data and nothing here throws.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct CPngStream
{
    const uint8_t* data;  // reading: the file
    size_t size;
    size_t position;
    std::vector<uint8_t>* out;  // writing: bytes are appended here
    bool writeFailed;           // the vector could not grow
    char message[256];          // the last error's text
};

// A stream with nothing set.
CPngStream MakePngStream();

void PngStreamError(png_structp png, png_const_charp text);
void PngStreamWarning(png_structp png, png_const_charp text);
// "file ends early" when the block holds fewer bytes than libpng asks for.
void PngStreamRead(png_structp png, png_bytep out, size_t length);
void PngStreamWrite(png_structp png, png_bytep data, size_t length);
void PngStreamFlush(png_structp png);
