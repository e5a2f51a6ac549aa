// A scratch folder for skin tests, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

struct CScratchFolder
{
    CScratchFolder()
    {
        std::random_device seed;
        path =
            std::filesystem::temp_directory_path() / ("skins-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~CScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // Writes folder/name/file with the given text; returns the folder of the file.
    std::string Write(const std::string& sub, const std::string& file, const std::string& text) const
    {
        const std::filesystem::path folder = path / sub;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / file, std::ios::binary) << text;
        return folder.string();
    }
    std::string Folder() const { return path.string(); }

    std::filesystem::path path;
};
