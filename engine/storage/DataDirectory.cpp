#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Engine {

namespace {

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    // Services started without a login environment may lack HOME; the account entry still knows it.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

} // namespace

std::filesystem::path DefaultDataDirectory(std::string_view applicationFolder) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr) {
        const std::filesystem::path path(dataHome);
        if (path.is_absolute())
            return path / applicationFolder;
    }
    // Without any home the folder ends up relative to the working directory, which still works.
    return HomeDirectory() / ".local" / "share" / applicationFolder;
}

} // namespace Engine
