// Runs the real program in a fresh folder and reads what it wrote: the trace, the analytics
// events and the save.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Scenario {

inline std::filesystem::path FreshFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("qb-" + name + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = ::mkdtemp(buffer.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadText(file));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(nlohmann::json::parse(line));
    return lines;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The program's exit code; its output goes to `log`.
inline int Run(const std::string& arguments, const std::filesystem::path& log) {
    std::string command = std::string(QB_BINARY) + " " + arguments + " >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of the trace's lines in order ("state:LevelState" or the signal's name).
inline std::vector<std::string> Events(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> names;
    for (auto& line : trace)
        names.push_back(line.contains("state") ? "state:" + line["state"].get<std::string>()
                                               : line["signal"].get<std::string>());
    return names;
}

} // namespace Scenario
