// The test host's scripting descriptor: an ordered list of keyed values, and
// the bytes it is kept as inside a host handle.
//
// Serialised form (little-endian): the code "THD1", a u32 item count, then
// per item a u32 key, a u32 type and the value: 'long' 4 bytes (i32), 'doub'
// 8 bytes (IEEE double bits), 'bool' 1 byte (0 or 1).
#pragma once

#include "host/PluginInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CDescriptorItem
{
    PICode key = 0;
    PICode type = kTypeNull;  // kTypeInteger, kTypeFloat or kTypeBoolean
    int32_t integer = 0;
    double number = 0.0;
    bool boolean = false;

    static CDescriptorItem Integer(PICode key, int32_t value);
    static CDescriptorItem Float(PICode key, double value);
    static CDescriptorItem Boolean(PICode key, bool value);
};

bool operator==(const CDescriptorItem& a, const CDescriptorItem& b);

class CDescriptorStore
{
public:
    // Replaces the item with the same key, else appends.
    void Set(const CDescriptorItem& item);
    const CDescriptorItem* Find(PICode key) const;
    const std::vector<CDescriptorItem>& Items() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }

    std::vector<uint8_t> Serialise() const;
    // Replaces the contents; on failure the store is left empty.
    bool Deserialise(const uint8_t* data, size_t size, std::string& error);

private:
    std::vector<CDescriptorItem> m_items;
};

// "keyR=long:3", "keyS=doub:2.5", "keyP=bool:1" (bool also takes true/false).
bool ParseDescriptorSetting(const std::string& text, CDescriptorItem& item, std::string& error);

// "keyR long 3": key, type, value; doubles with enough digits to read back exactly.
std::string FormatDescriptorItem(const CDescriptorItem& item);

// Four printable characters as they are, anything else as 0x%08X.
std::string CodeToText(PICode code);
