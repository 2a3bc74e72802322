// The browser keeps the key/value store's file in its local storage: the file system a page sees
// lives in memory and is gone with the page. Before the store opens, Restore puts the files kept
// for a folder back into it; after every write of the store (and when a corrupt file is moved
// aside) Mirror copies the store's files (`<name>` and its `<name>.corrupt-*` copies) into local
// storage and drops the entries of files that are gone. Lock and temporary files stay out.
// Browser builds only.
#pragma once

#include <filesystem>

namespace Engine::BrowserStorage {

// The local storage entry of a file: "quellbrand:" followed by its path.
inline constexpr const char* KeyPrefix = "quellbrand:";

// Writes every file kept for `folder` into the in-memory file system (creating the folder).
// Local storage that cannot be read (disabled, private mode) warns in the console and restores
// nothing.
void Restore(const std::filesystem::path& folder);
// Copies `file` and its aside copies into local storage; a full or unusable local storage warns
// in the console and keeps going (the values stay in memory).
void Mirror(const std::filesystem::path& file);

} // namespace Engine::BrowserStorage
