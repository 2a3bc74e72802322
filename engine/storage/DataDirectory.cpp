#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Engine {

namespace {

constexpr const char* ApplicationFolder = "quellbrand";

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    // Services started without a login environment may lack HOME; the account entry still knows it.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

} // namespace

std::filesystem::path DefaultDataDirectory() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr) {
        const std::filesystem::path path(dataHome);
        if (path.is_absolute())
            return path / ApplicationFolder;
    }
    // Without any home the folder ends up relative to the working directory, which still works.
    return HomeDirectory() / ".local" / "share" / ApplicationFolder;
}

} // namespace Engine
