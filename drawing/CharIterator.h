// CCharIterator: reads the characters of a zero-terminated string, 8-bit
// (single-byte or, under a double-byte code page, lead/trail pairs as
// (lead << 8) | trail) or UTF-16 (each 16-bit unit). The string is borrowed.
#pragma once

#include <cstdint>

enum : int32_t
{
    keCharString8 = 1,
    keCharString16 = 2,
};

class CCharIterator
{
public:
    explicit CCharIterator(const char* text);
    explicit CCharIterator(const char16_t* text);

    // The next character, 0 at the end (the end is never stepped over). A
    // lead byte right before the terminating zero ends the string.
    uint32_t Next();
    // Characters from the start; cached. The position is kept.
    int Length();
    void Rewind() { m_position = m_start; }
    // Returns the old code page; 8-bit strings recompute the single-byte flag.
    int SetCodePage(int codePage);
    int GetCodePage() const { return m_codePage; }
    bool IsSingleByte() const { return m_singleByte; }
    int GetKind() const { return m_kind; }

private:
    int32_t m_kind;
    const void* m_start;
    const void* m_position;
    int32_t m_length = -1;
    int32_t m_codePage = 0;
    bool m_singleByte = true;
};

// The code page of a font character set; 0 for none.
int CharsetToCodePage(int charset);
