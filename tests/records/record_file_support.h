// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings file tests share: the game's own names, and small helpers for files on disk.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vinkerpo::records::testing {

// Rows of case tables are named by their meaning.
template<class Row> std::string row_name(const ::testing::TestParamInfo<Row> &row)
{
    return row.param.name;
}

// The game's own names, in Windows-1252.
inline const std::string game_section = "Vinkerpo";
inline const std::string game_key = "Enn\xE4tys";
inline const std::string record_of_5 = "[Vinkerpo]\r\nEnn\xE4tys=5\r\n";

inline void put(const std::string &path, const std::string &bytes, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), mode);
}

inline std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The names in a directory, sorted.
inline std::vector<std::string> names_in(const std::string &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vinkerpo::records::testing
