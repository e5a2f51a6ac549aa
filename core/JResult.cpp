/*
 * Carries error codes as reference-counted exceptions that are thrown if nobody reads them. A
 * CJResult given a non-zero code holds a CJException marked pending; GetCode clears the mark, and
 * releasing the last reference throws a copy if the mark is still set and no other exception is in
 * flight. Copies of a result share one error object and therefore one mark. Message texts are made
 * on demand by what() through GetErrorText, from string resources in a module looked up by name in
 * the registry.
 */
#include "core/JResult.h"

#include "platform/ModuleResources.h"
#include "platform/OsSync.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// ---- CJException -------------------------------------------------------------

CJException::CJException(int code, int extra1, bool heap, bool pending, int extra2, int extra3)
    : m_code(code), m_refCount(0), m_heap(heap ? 1 : 0), m_pending(pending ? 1 : 0), m_text(nullptr), m_extra3(extra3),
      m_extra2(extra2), m_extra1(extra1)
{
    m_inlineText[0] = '\0';
}

// The copy stands alone: no references, not heap-owned and not pending, whatever the source was.
// The text is duplicated because the source's m_text may point into the source's own inline
// buffer.
CJException::CJException(const CJException& other)
    : std::exception(), m_code(other.m_code), m_refCount(0), m_heap(0), m_pending(0), m_text(nullptr),
      m_extra3(other.m_extra3), m_extra2(other.m_extra2), m_extra1(other.m_extra1)
{
    m_inlineText[0] = '\0';
    // SetText leaves m_text null when it throws, so nothing is left to free.
    if (other.m_text)
        SetText(other.m_text);
}

CJException::~CJException()
{
    FreeText();
}

void CJException::FreeText() noexcept
{
    if (m_text && m_text != m_inlineText)
        delete[] m_text;
    m_text = nullptr;
}

void CJException::SetText(const char* text)
{
    // Setting the current text again must return before FreeText, which would release the very
    // string to be copied.
    if (text == m_text && text)
        return;
    FreeText();
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length + 1 <= kInlineTextSize)
    {
        std::memmove(m_inlineText, text, length + 1);
        m_text = m_inlineText;
        return;
    }
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    m_text = copy;
}

// The text is looked up on the first call and kept in the inline buffer. m_text is set before the
// lookup, so a failed lookup leaves an empty string that later calls return without trying again.
const char* CJException::what() const noexcept
{
    if (m_text)
        return m_text;
    m_text = m_inlineText;
    try
    {
        GetErrorText(m_code, m_inlineText, static_cast<int>(kInlineTextSize));
    }
    catch (...)
    {
        m_inlineText[0] = '\0';
    }
    return m_text;
}

void CJException::Throw() const
{
    throw CJException(*this);
}

int CJException::AddRef() noexcept
{
    return OsInterlockedIncrement(&m_refCount);
}

int CJException::Release()
{
    const int32_t count = OsInterlockedDecrement(&m_refCount);
    if (count > 0)
        return count;

    // Release can run from a CJResult destructor during unwinding, where a second escaping
    // exception would end the program; an unread error is then dropped.
    const bool mustThrow = m_pending && m_code != 0 && std::uncaught_exceptions() == 0;
    // A non-heap object outlives its last reference and may be handed out again, so its mark must
    // not linger.
    if (!m_heap)
        m_pending = 0;
    if (mustThrow)
    {
        // Deletes the heap object while the thrown copy unwinds.
        struct CDeleteOnExit
        {
            CJException* object;
            ~CDeleteOnExit() { delete object; }
        } deleter{m_heap ? this : nullptr};
        // Throw raises a copy of this object, so the copy is complete before unwinding runs the
        // deleter. The deleter also runs if making the copy throws.
        Throw();
    }
    if (m_heap)
        delete this;
    return 0;
}

// ---- CJResult ------------------------------------------------------------------

CJResult::CJResult(int code, int extra1, int extra2, int extra3) : m_error(nullptr)
{
    if (code != 0)
        Assign(code, extra1, extra2, extra3);
}

CJResult::CJResult(const CJResult& other) : m_error(nullptr)
{
    *this = other;
}

CJResult::~CJResult() noexcept(false)
{
    // Detached first, so the member no longer refers to the error when Release deletes it or
    // throws.
    CJException* error = m_error;
    m_error = nullptr;
    if (error)
        error->Release();
}

CJResult& CJResult::operator=(const CJResult& other)
{
    CJException* old = m_error;
    if (other.m_error != old)
    {
        CJException* fresh = other.m_error;
        // The new reference is taken before the old one is dropped, so the object cannot disappear
        // in between.
        if (fresh)
            fresh->AddRef();
        m_error = fresh;
        Rearm();
        if (old)
            old->Release();  // may throw an unread old error; m_error is already valid
        return *this;
    }
    return Rearm();
}

// Copying a result makes its error unread again, even if the code was read before. As the mark
// lives in the shared object, this affects each result holding it.
CJResult& CJResult::Rearm() noexcept
{
    if (m_error && m_error->m_code != 0)
        m_error->m_pending = 1;
    return *this;
}

static CJException* NewHeapError(int code, int extra1, int extra2, int extra3) noexcept
{
    return new (std::nothrow) CJException(code, extra1, true, true, extra2, extra3);
}

// Replaces the held error without throwing the old one, read or not. Returns the new error's
// reference count, or for code 0 the count left on the old error.
int CJResult::Assign(int code, int extra1, int extra2, int extra3)
{
    CJException* old = m_error;
    if (old)
        old->m_pending = 0;  // the replaced error never throws here

    CJException* fresh = nullptr;
    if (code != 0)
    {
        fresh = NewHeapError(code, extra1, extra2, extra3);
        if (!fresh)
        {
            // With no memory for a new object, the shared out-of-memory exception stands in, so
            // the failure is still reported, though under that exception's code instead of the
            // requested one.
            fresh = &GetOutOfMemoryException();
            fresh->m_pending = 1;
        }
    }
    const int count = fresh ? fresh->AddRef() : 0;
    m_error = fresh;
    const int released = old ? old->Release() : 0;
    return fresh ? count : released;
}

int CJResult::FromException(const CJException& caught)
{
    CJException* old = m_error;
    if (old)
        old->m_pending = 0;

    // The copy is made before the old error is released, so the caught exception may be the very
    // object this result holds.
    CJException* fresh = nullptr;
    if (caught.m_code != 0)
    {
        try
        {
            fresh = new (std::nothrow) CJException(caught);
        }
        catch (...)
        {
            fresh = nullptr;  // copying a long text failed
        }
        // The copy constructor clears the heap mark; without setting it here, Release would never
        // delete the object.
        if (fresh)
            fresh->m_heap = 1;
        else
            fresh = &GetOutOfMemoryException();
        fresh->m_pending = 1;
    }
    const int count = fresh ? fresh->AddRef() : 0;
    m_error = fresh;
    const int released = old ? old->Release() : 0;
    return fresh ? count : released;
}

int CJResult::GetCode()
{
    if (!m_error)
        return 0;
    // Reading counts as handling: the mark is cleared for each result that shares this error.
    m_error->m_pending = 0;
    return m_error->m_code;
}

bool CJResult::operator==(int code)
{
    return GetCode() == code;
}

// ---- Error texts -------------------------------------------------------------------

namespace
{
constexpr unsigned kFormatStringId = 65535;
constexpr char kFallbackFormat[] = "An undefined error has occured - %u";

// Checks that a loaded format holds at most one integer conversion
// (%[flags][width][.precision][l](d|i|u|x|X)) besides "%%", so that formatting
// the code with it is defined. Sets isLong for an 'l' length.
bool IsSafeCodeFormat(const char* format, bool& isLong)
{
    // Examples: "%08lX" passes with isLong set, and a text without any conversion passes too.
    // "%s", "%*d", "%lld", a lone trailing % and a second conversion are refused.
    int conversions = 0;
    isLong = false;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.')
        {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (*p == 'l')
        {
            isLong = true;
            ++p;
        }
        // The end-of-string test comes first because strchr would also match the terminating zero.
        if (!*p || !std::strchr("diuxX", *p) || ++conversions > 1)
            return false;
    }
    return true;
}
}  // namespace

int GetErrorText(int code, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    void* module = GetErrorModule();
    const int length = OsLoadString(module, static_cast<unsigned>(code), buffer, size);
    if (length > 0)
        return length;

    char format[512];
    bool isLong = false;
    if (OsLoadString(module, kFormatStringId, format, static_cast<int>(sizeof format)) <= 0 ||
        !IsSafeCodeFormat(format, isLong))
    {
        std::memcpy(format, kFallbackFormat, sizeof kFallbackFormat);
        isLong = false;
    }
    const unsigned value = static_cast<unsigned>(code);
    // The argument's type must match the length found in the format, hence two calls.
    const int written =
        isLong ? std::snprintf(buffer, static_cast<size_t>(size), format, static_cast<unsigned long>(value))
               : std::snprintf(buffer, static_cast<size_t>(size), format, value);
    if (written < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf returns the untruncated length. Code 999 in the fallback format needs 36
    // characters; with size 16 the buffer holds 15, and 15 is returned.
    return written < size ? written : size - 1;
}

void* GetErrorModule()
{
    static void* s_cached = nullptr;
    if (s_cached)
        return s_cached;
    static constexpr char kModuleName[] = "CoreErrorCodes";
    CResourceSwitch resourceSwitch(kModuleName);
    void* module = CResourceModuleRegistry::Find(kModuleName);
    // Only a successful lookup is cached, so a module registered later can still be found.
    if (module)
        s_cached = module;
    return module;
}

// ---- Resource modules ----------------------------------------------------------------

namespace
{
struct CResourceModuleEntry
{
    std::string name;
    void* module;
};

// Created on first use, destroyed at unload.
std::vector<CResourceModuleEntry>& ModuleList()
{
    static std::vector<CResourceModuleEntry> s_modules;
    return s_modules;
}

std::string UpperCased(const char* text)
{
    std::string copy(text ? text : "");
    if (!copy.empty())
        OsUpperCase(&copy[0]);
    return copy;
}
}  // namespace

void CResourceModuleRegistry::Register(const char* name, void* module)
{
    ModuleList().push_back({name ? name : "", module});
}

void CResourceModuleRegistry::Unregister(const char* name)
{
    const std::string wanted(name ? name : "");
    auto& list = ModuleList();
    // Runs backwards so that erasing an entry does not shift those still to be visited. All
    // entries with this exact, case-sensitive name go.
    for (size_t i = list.size(); i-- > 0;)
    {
        if (list[i].name == wanted)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Matches without regard to case, and anywhere within a registered name; the earliest registration
// wins. A null or empty name is contained in every name and so yields the first entry.
void* CResourceModuleRegistry::Find(const char* name)
{
    const std::string wanted = UpperCased(name);
    for (const CResourceModuleEntry& entry : ModuleList())
    {
        if (UpperCased(entry.name.c_str()).find(wanted) != std::string::npos)
            return entry.module;
    }
    return nullptr;
}

// The current handle is saved before any switch. If no module matches, it stays in place and the
// destructor merely sets it again.
CResourceSwitch::CResourceSwitch(const char* moduleName) : m_saved(OsGetResourceHandle())
{
    if (void* module = CResourceModuleRegistry::Find(moduleName))
        OsSetResourceHandle(module);
}

CResourceSwitch::~CResourceSwitch()
{
    OsSetResourceHandle(m_saved);
}
