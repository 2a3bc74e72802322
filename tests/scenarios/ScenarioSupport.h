// Runs the real program in a fresh folder and reads what it wrote: the trace, the analytics
// events and the save.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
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

// Starts the program in the background with its stderr going to `log` (and its stdout too, unless
// `stdoutFd` names where it goes instead); the caller waits for it with Finish.
inline pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                   int stdoutFd = -1) {
    std::vector<char*> argv{const_cast<char*>(QB_BINARY)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(logFd, 2);
        ::dup2(stdoutFd >= 0 ? stdoutFd : logFd, 1);
        ::execv(QB_BINARY, argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits up to `seconds` for `done` to hold while the started `child` runs. False when the time is up
// or the child ended first (it is not reaped: Finish still reads its status).
template <class Condition> bool WaitFor(Condition done, pid_t child, int seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// WaitFor `text` to appear in `file`: a sign of how far the running program got.
inline bool WaitForText(const std::filesystem::path& file, const std::string& text, pid_t child,
                        int seconds = 120) {
    return WaitFor([&] { return ReadText(file).find(text) != std::string::npos; }, child, seconds);
}

// How a started program ended: its exit code, or -1 when a signal killed it.
inline int Finish(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Finish, for a run that must end by itself: one still running after `seconds` is killed and
// reads as -2.
inline int FinishWithin(pid_t child, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < end) {
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return Finish(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    Finish(child);
    return -2;
}

// A copy of the game's data to break.
inline std::filesystem::path CopyOfAssets(const std::filesystem::path& dir) {
    std::filesystem::copy(QB_SOURCE_ASSET_DIR, dir / "assets", std::filesystem::copy_options::recursive);
    return dir / "assets";
}

// The names of the trace's lines in order ("state:LevelState", "phase:BossLaserPhase:begin" or the
// signal's name).
inline std::vector<std::string> Events(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> names;
    for (auto& line : trace) {
        if (line.contains("state"))
            names.push_back("state:" + line["state"].get<std::string>());
        else if (line.contains("phase"))
            names.push_back("phase:" + line["phase"].get<std::string>() + ":" + line.value("event", std::string()));
        else
            names.push_back(line.value("signal", std::string()));
    }
    return names;
}

} // namespace Scenario
