// Binary PGM (P5) and PPM (P6) files to and from the host's pixel buffers,
// and the choice between them and PNG by a file's extension.
//
// A file with maxval 1..255 gives 8-bit samples, p x 255 / maxval rounded
// (unchanged at 255); maxval 256..65535 gives the host's 16-bit values
// v = (p x 32768 + maxval / 2) / maxval, which at 65535 is PNG's mapping.
// Files are written with maxval 255, or 65535 and p = HostToPng16(v), with
// big-endian 16-bit samples. PNM holds neither alpha nor grey + alpha.
#pragma once

#include "tools/testhost/PngIo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CPnmHeader
{
    int channels = 0;  // 1 (P5) or 3 (P6)
    int width = 0;
    int height = 0;
    int maxval = 0;
    size_t headerBytes = 0;  // where the samples start
};

// Reads the header at the start of data: magic, width, height and maxval
// separated by whitespace and comments, then one whitespace byte. False
// with a message for anything else, sizes of 0 or above kMaxHostImageSide,
// and a maxval outside 1..65535.
bool ParsePnmHeader(const uint8_t* data, size_t size, CPnmHeader& header, std::string& error);

bool DecodePnm(const uint8_t* data, size_t size, CHostImage& image, std::string& error);
bool EncodePnm(const CHostImage& image, std::vector<uint8_t>& file, std::string& error);

bool ReadPnmFile(const std::string& path, CHostImage& image, std::string& error);
bool WritePnmFile(const std::string& path, const CHostImage& image, std::string& error);

// .pgm, .ppm and .pnm (in any case) name PNM files; anything else is PNG.
bool IsPnmPath(const std::string& path);
bool ReadImageFile(const std::string& path, CHostImage& image, std::string& error);
bool WriteImageFile(const std::string& path, const CHostImage& image, std::string& error);
