#pragma once
// What the balance lab's tests share: sweep files in a scratch folder, `gravewatch lab` run on
// them, and result rows read back.

#include "../reliability/scratch_folder.hpp"
#include "../support/run_command.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gwtest {

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline CommandResult runLab(const std::string& args) { return runCommand(std::string(GW_BINARY) + " lab " + args); }

/// The rows of a CSV file without quoted fields (the lab's own rows), each a map column -> text.
inline std::vector<std::map<std::string, std::string>> readCsv(const std::filesystem::path& p) {
    std::istringstream in(readText(p));
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace gwtest
