// Shared helpers of the memory-block tests: a private temporary folder (so
// that "~QLM" files of other test processes never mix in) and byte patterns.
#pragma once

#include "platform/OsMemory.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// Points the process's temporary folder at a fresh folder for its lifetime.
class CPrivateTempFolder
{
public:
    explicit CPrivateTempFolder(const char* leaf = nullptr)
    {
        // The base folder is asked for before the variable changes, so the private folder lies
        // inside the folder in force at that moment. Two random numbers in the name keep parallel
        // test processes apart.
        char base[1024];
        OsGetTempFolder(base, sizeof base);
        std::random_device random;
        m_root = std::filesystem::path(base) /
                 ("memblock-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        // Only m_root is created. With a leaf, m_folder names a subfolder that does not exist yet,
        // and TempBlockFiles returns an empty list until something creates it.
        m_folder = leaf ? m_root / leaf : m_root;
        // The old value is copied into a string because the pointer from getenv may become invalid
        // once SetVariable changes the environment.
        if (const char* old = std::getenv(kVariable))
        {
            m_hadOld = true;
            m_old = old;
        }
        SetVariable(m_folder.string().c_str());
    }

    ~CPrivateTempFolder()
    {
        // The environment belongs to the whole process, so nested instances must end in reverse
        // order of construction to restore the right value.
        SetVariable(m_hadOld ? m_old.c_str() : nullptr);
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(m_root, ignored);
    }

    const std::filesystem::path& Folder() const { return m_folder; }

    // Names of the "~QLM" files in the folder.
    std::vector<std::string> TempBlockFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        if (!std::filesystem::exists(m_folder, error))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("~QLM", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "TMP";
    static void SetVariable(const char* value)
    {
        // On Windows, setting an empty value removes the variable, which matches unsetenv in the
        // other branch.
        _putenv_s(kVariable, value ? value : "");
    }
#else
    static constexpr const char* kVariable = "TMPDIR";
    static void SetVariable(const char* value)
    {
        if (value)
            setenv(kVariable, value, 1);
        else
            unsetenv(kVariable);
    }
#endif

    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    bool m_hadOld = false;
    std::string m_old;
};

inline uint8_t PatternByte(uint32_t index, uint32_t seed)
{
    // Unsigned arithmetic wraps, so any index and seed give a defined byte. The result depends on
    // nothing else, which lets FirstPatternMismatch recompute what FillPattern wrote.
    uint32_t x = index * 2654435761u + seed * 40503u;
    x ^= x >> 13;
    return static_cast<uint8_t>(x * 2246822519u >> 24);
}

inline void FillPattern(void* bytes, uint32_t size, uint32_t seed)
{
    uint8_t* p = static_cast<uint8_t*>(bytes);
    for (uint32_t i = 0; i < size; ++i)
        p[i] = PatternByte(i, seed);
}

// Index of the first byte that differs from the pattern, or size.
inline uint32_t FirstPatternMismatch(const void* bytes, uint32_t size, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < size; ++i)
    {
        if (p[i] != PatternByte(i, seed))
            return i;
    }
    return size;
}

// An empty range counts as all zero.
inline bool AllZero(const void* bytes, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
    {
        if (p[i] != 0)
            return false;
    }
    return true;
}
