/*
 * Loads a plug-in module and finds its entry point through the PiPL resource. Load runs the chain:
 * map the DLL, collect the resource names, parse the candidates until one describes a filter, then
 * look up the export that it names. A failure after the mapping unloads the module again, so an
 * entry is set only while a module is loaded. The entry points into the module and must not be
 * called after Unload.
 */
#include "tools/testhost/win32/PluginModule.h"

#include <vector>

namespace
{

std::wstring Widen(const std::string& text)
{
    // The length -1 makes the count include the terminator, which is cut off below: "abc" gives 4,
    // then 3.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

// A resource name as enumerated: an id, or a string copied out.
struct CResourceName
{
    bool isId = false;
    WORD id = 0;
    std::wstring text;

    LPCWSTR Get() const { return isId ? MAKEINTRESOURCEW(id) : text.c_str(); }
};

// The enumeration's string is good only during the callback, so it is copied. A numeric id comes
// in the form of a pointer and must not be read as text.
CResourceName CopyName(LPCWSTR name)
{
    CResourceName copy;
    if (IS_INTRESOURCE(name))
    {
        copy.isId = true;
        copy.id = WORD(reinterpret_cast<ULONG_PTR>(name));
    }
    else
    {
        copy.text = name;
    }
    return copy;
}

// Enumeration callbacks run inside system frames: nothing may throw out.
BOOL CALLBACK OnResourceType(HMODULE, LPWSTR type, LONG_PTR context)
{
    try
    {
        if (!IS_INTRESOURCE(type) && lstrcmpiW(type, L"PIPL") == 0)
            reinterpret_cast<std::vector<CResourceName>*>(context)->push_back(CopyName(type));
    }
    catch (...)
    {
        // FALSE ends the enumeration; the names gathered so far are kept.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK OnResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context)
{
    try
    {
        reinterpret_cast<std::vector<CResourceName>*>(context)->push_back(CopyName(name));
    }
    catch (...)
    {
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string SystemErrorText(DWORD code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // here, to be freed with LocalFree.
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = "error " + std::to_string(code);
    if (length > 0 && text)
    {
        std::string message(text, length);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
        result += ": " + message;
    }
    if (text)
        LocalFree(text);
    return result;
}

CPluginModule::~CPluginModule()
{
    Unload();
}

void CPluginModule::Unload()
{
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_entry = nullptr;
}

bool CPluginModule::Load(const std::string& path, std::string& error)
{
    Unload();
    const std::wstring widePath = Widen(path);
    if (GetFileAttributesW(widePath.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        error = "cannot find plug-in " + path;
        return false;
    }
    m_module = LoadLibraryW(widePath.c_str());
    if (!m_module)
    {
        // Read at once, before building the message can change it.
        const DWORD code = GetLastError();
        error = "cannot load " + path + " (" + SystemErrorText(code) + ")";
        if (code == ERROR_DLL_INIT_FAILED)
            error += "; the module refused to start";
        return false;
    }
    // FindPipl uses the name lookup only to test a candidate; it is repeated here on the kept PiPL
    // to store the name.
    if (!FindPipl(error) || !GetFilterEntryName(m_pipl, m_entryName, error))
    {
        error = path + ": " + error;
        Unload();
        return false;
    }
    m_entry = reinterpret_cast<PluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(m_module, m_entryName.c_str())));
    if (!m_entry)
    {
        error = path + " exports no '" + m_entryName + "', the entry its PiPL names";
        Unload();
        return false;
    }
    return true;
}

bool CPluginModule::FindPipl(std::string& error)
{
    std::vector<CResourceName> types;
    EnumResourceTypesW(m_module, OnResourceType, reinterpret_cast<LONG_PTR>(&types));
    // Stays as the message if no resource gets as far as parsing; otherwise the last candidate's
    // failure replaces it.
    std::string lastError = "no PiPL resource";
    for (const CResourceName& type : types)
    {
        std::vector<CResourceName> names;
        EnumResourceNamesW(m_module, type.Get(), OnResourceName, reinterpret_cast<LONG_PTR>(&names));
        for (const CResourceName& name : names)
        {
            HRSRC info = FindResourceW(m_module, name.Get(), type.Get());
            HGLOBAL loaded = info ? LoadResource(m_module, info) : nullptr;
            // The pointer needs no unlocking and stays valid until the module is freed.
            const void* data = loaded ? LockResource(loaded) : nullptr;
            const DWORD size = info ? SizeofResource(m_module, info) : 0;
            if (!data)
                continue;
            CPiplInfo pipl;
            std::string entry;
            if (!ParsePipl(static_cast<const uint8_t*>(data), size, pipl, lastError))
                continue;
            // Several PiPLs: the first that describes a filter.
            if (!GetFilterEntryName(pipl, entry, lastError))
                continue;
            // Stored only on success, so rejected candidates leave the member as it was.
            m_pipl = std::move(pipl);
            return true;
        }
    }
    error = lastError;
    return false;
}
