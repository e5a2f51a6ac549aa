// Reading a plug-in's PiPL resource (property list), little-endian.
//
// Layout: i16 1, i32 list version 0, i32 property count, then per property
// {u32 vendor, u32 key, i32 id, i32 length, data}; the next property starts
// at data + length rounded up to 4 (the last may lack its fill). Codes are
// stored as 32-bit numbers.
#pragma once

#include "host/PluginInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CPiplProperty
{
    PICode vendor = 0;
    PICode key = 0;
    int32_t id = 0;
    std::vector<uint8_t> data;
};

struct CPiplInfo
{
    std::vector<CPiplProperty> properties;

    // The first property of vendor '8BIM' with this key, null when none.
    const CPiplProperty* Find(PICode key) const;
};

bool ParsePipl(const uint8_t* data, size_t size, CPiplInfo& info, std::string& error);

// The entry's export name for a filter: 'kind' must be '8BFM' and 'wx86' a
// non-empty C string.
bool GetFilterEntryName(const CPiplInfo& info, std::string& entry, std::string& error);

// The 'name' property (a Pascal string), "" when there is none.
std::string GetPiplName(const CPiplInfo& info);
