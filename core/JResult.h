// Error results of the imaging library.
//
// Protocol: an operation returns a CJResult. An empty result is success; a
// non-empty one shares a reference-counted CJException with an error code.
// An error must be read: GetCode() or operator== marks it read. When the last
// holder of an unread error is destroyed and no exception is in flight, the
// error is thrown as a CJException (a copy; the shared object is freed).
// Copying a result re-arms its error, handing the duty to read it to the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

// Library error codes (0 is success and is never held by a result).
enum : int
{
    keErrNone = 0,
    keErrStopped = 100,          // the progress callback asked to cancel
    keErrInvalidArgument = 101,  // bad argument or unsupported format/size/mode combination
    keErrOutOfMemory = 102,      // a block, buffer, row cache or error object cannot be allocated
    keErrNoImage = 110,          // no image, band or memory block where one is required
    keErrResourceMissing = 201,  // a resource that must exist is missing
    keErrBitmapCapture = 801,    // capturing a device bitmap into an image failed
};

class CJException : public std::exception
{
public:
    // Inline text capacity: texts of up to 511 characters plus the terminator.
    static constexpr size_t kInlineTextSize = 512;

    // Count 0, no text yet.
    explicit CJException(int code, int extra1 = 0, bool heap = false, bool pending = false, int extra2 = 0,
                         int extra3 = 0);
    // Copies code, extras and text; count 0, not heap, not pending.
    CJException(const CJException& other);
    CJException& operator=(const CJException&) = delete;
    ~CJException() override;

    // The error text, built on first use from the error module's string table
    // (see GetErrorText). Never throws; a failing lookup leaves "".
    const char* what() const noexcept override;
    // Throws a copy of this object (count 0, not heap, not pending) by value.
    [[noreturn]] virtual void Throw() const;

    // Interlocked reference count of the CJResult holders.
    int AddRef() noexcept;
    // Interlocked decrement. At 0: throws a copy when pending, code != 0 and
    // no exception is in flight; a heap object is deleted either way. Returns
    // the count left.
    int Release();

    // Replaces the text: up to 511 characters inline, longer ones on the heap.
    void SetText(const char* text);

    int GetCode() const noexcept { return m_code; }  // does not mark the error read
    int GetExtra1() const noexcept { return m_extra1; }
    int GetExtra2() const noexcept { return m_extra2; }
    int GetExtra3() const noexcept { return m_extra3; }
    int GetRefCount() const noexcept { return m_refCount; }
    bool IsHeap() const noexcept { return m_heap != 0; }
    bool IsPending() const noexcept { return m_pending != 0; }
    void SetPending(bool pending) noexcept { m_pending = pending ? 1 : 0; }
    // True when the text lives in the inline buffer (false also before it is built).
    bool IsTextInline() const noexcept { return m_text == m_inlineText; }

private:
    friend class CJResult;

    void FreeText() noexcept;

    int m_code;
    volatile int32_t m_refCount;
    uint8_t m_heap;
    uint8_t m_pending;
    mutable char* m_text;
    mutable char m_inlineText[kInlineTextSize];
    int m_extra3;
    int m_extra2;
    int m_extra1;
};

class CJResult
{
public:
    CJResult() noexcept : m_error(nullptr) {}
    // Empty for code 0, else holds a new pending error.
    explicit CJResult(int code, int extra1 = 0, int extra2 = 0, int extra3 = 0);
    // Shares the source's error and re-arms it.
    CJResult(const CJResult& other);
    // Releases the error; throws it when it is unread (see CJException::Release).
    ~CJResult() noexcept(false);

    // Shares the other's error and re-arms it. The new error is stored before
    // the old one is released, so an unread old error may throw safely.
    CJResult& operator=(const CJResult& other);

    // Drops the held error (marked read first, so it never throws here) and
    // holds a new pending error, or nothing for code 0. When the error object
    // cannot be allocated the shared out-of-memory error stands in. Returns
    // the new reference count (or the release's result for code 0).
    int Assign(int code, int extra1 = 0, int extra2 = 0, int extra3 = 0);
    // Holds a pending heap copy of a caught error (empty for code 0).
    int FromException(const CJException& caught);

    // 0 when empty; else marks the error read and returns its code.
    int GetCode();
    // An empty result equals 0; else marks the error read and compares.
    bool operator==(int code);
    bool operator!=(int code) { return !(*this == code); }

    // Sets the held error pending again. Call before returning a result that
    // has been read: `return result.Rearm();` so that the caller inherits the
    // duty to read it whether or not the compiler elides the copy.
    CJResult& Rearm() noexcept;

    bool IsEmpty() const noexcept { return m_error == nullptr; }
    // The held error without marking it read (null when empty).
    const CJException* PeekError() const noexcept { return m_error; }

private:
    CJException* m_error;
};

// Writes the text of an error code into buffer (size chars including the
// terminator) and returns its length: the code's string from the error
// module, else string 65535 of that module as a format, else
// "An undefined error has occured - %u", formatted with the code.
int GetErrorText(int code, char* buffer, int size);

// The module registered as "CoreErrorCodes", or null. A found handle is cached.
void* GetErrorModule();

// The shared out-of-memory error (code 102, not heap) that stands in when an
// error object cannot be allocated.
CJException& GetOutOfMemoryException();

// Process-wide list of named resource modules (lazily created, unlocked).
class CResourceModuleRegistry
{
public:
    // Adds a module under a name (not owned; the embedder keeps it loaded).
    static void Register(const char* name, void* module);
    // Removes every entry with this exact name.
    static void Unregister(const char* name);
    // First entry whose upper-cased name contains the upper-cased wanted name; null if none.
    static void* Find(const char* name);
};

// Scope object: makes the module registered under a name the framework's
// current resource handle and restores the previous one on exit.
class CResourceSwitch
{
public:
    explicit CResourceSwitch(const char* moduleName);
    virtual ~CResourceSwitch();
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

private:
    void* m_saved;
};
