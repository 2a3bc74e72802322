// Where the game keeps what it writes for the user (its save store): the per-user data folder of the
// XDG base directory rules. Not for assets shipped with the game, nor for caches.
#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// $XDG_DATA_HOME/<applicationFolder> when XDG_DATA_HOME is set and absolute, else
// $HOME/.local/share/<applicationFolder>. The folder is not created here; the first write creates it.
std::filesystem::path DefaultDataDirectory(std::string_view applicationFolder);

} // namespace Engine
