/*
 * Decodes a borrowed zero-terminated string one character at a time and maps font character sets
 * to code pages. Next moves m_position, while Length counts from m_start and caches the result.
 * SetCodePage decides whether 8-bit text is checked for lead bytes, so it belongs before the first
 * read; a later change affects only characters not yet read.
 */
#include "drawing/CharIterator.h"

#include "platform/OsCodePage.h"

// clang-format off
CCharIterator::CCharIterator(const char* text) : m_kind(keCharString8), m_start(text), m_position(text) {}
// clang-format on

// clang-format off
CCharIterator::CCharIterator(const char16_t* text) : m_kind(keCharString16), m_start(text), m_position(text) {}
// clang-format on

uint32_t CCharIterator::Next()
{
    if (m_position == nullptr)
        return 0;
    if (m_kind != keCharString8)
    {
        const char16_t* p = static_cast<const char16_t*>(m_position);
        if (*p == 0)
            return 0;
        m_position = p + 1;
        return *p;
    }
    const uint8_t* p = static_cast<const uint8_t*>(m_position);
    const uint8_t lead = *p;
    if (lead == 0)
        return 0;
    if (!m_singleByte && OsIsLeadByte(m_codePage, lead))
    {
        // A lone lead byte ends the string; its zero stays the end.
        if (p[1] == 0)
        {
            // Stepping over two bytes would pass the terminator, and the following call would read
            // beyond the string.
            m_position = p + 1;
            return 0;
        }
        // Under code page 932 the bytes 0x82 0xA0 come out as the single character 0x82A0.
        m_position = p + 2;
        return (static_cast<uint32_t>(lead) << 8) | p[1];
    }
    m_position = p + 1;
    return lead;
}

int CCharIterator::Length()
{
    // A negative value means not counted yet; 0 is a valid cached length.
    if (m_length >= 0)
        return m_length;
    int count = 0;
    if (m_start != nullptr)
    {
        if (m_kind != keCharString8)
        {
            for (const char16_t* p = static_cast<const char16_t*>(m_start); *p != 0; ++p)
                ++count;
        }
        else if (m_singleByte)
        {
            for (const char* p = static_cast<const char*>(m_start); *p != 0; ++p)
                ++count;
        }
        else
        {
            // Counting through Next makes a pair count once, just as reading does: 0x41 0x82 0xA0
            // gives 2. The read position is borrowed for this and put back afterwards.
            const void* kept = m_position;
            m_position = m_start;
            while (Next() != 0)
                ++count;
            m_position = kept;
        }
    }
    m_length = count;
    return count;
}

int CCharIterator::SetCodePage(int codePage)
{
    const int old = m_codePage;
    m_codePage = codePage;
    if (m_kind == keCharString8)
    {
        uint8_t ranges[kOsLeadByteEntries];
        OsGetLeadByteRanges(codePage, ranges);
        // One non-zero range entry is enough to turn on pair decoding.
        m_singleByte = true;
        for (uint8_t r : ranges)
            if (r != 0)
                m_singleByte = false;
        // The cached count depends on how bytes pair up, so it is dropped here; a UTF-16 length
        // cannot change with the code page.
        m_length = -1;
    }
    return old;
}

namespace
{

struct CCharsetCodePage
{
    int charset;
    int codePage;
};

constexpr CCharsetCodePage kCharsetCodePages[] = {
    // clang-format off
    {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 1},
    // clang-format on
};

}  // namespace

int CharsetToCodePage(int charset)
{
    for (const CCharsetCodePage& entry : kCharsetCodePages)
        if (entry.charset == charset)
            return entry.codePage;
    return 0;
}
