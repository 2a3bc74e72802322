// The arena author's command: regenerates a level scene's pickup spawn points (and the ring's two
// circles) and writes them into the scene file, so nobody edits coordinates by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Tovarin::Quellbrand::App {

// Builds the scene, runs the spawn generator and the ring's circle drawing, and writes the new
// values into the file's matching fields; every other byte of meaning in the file is kept.
// Returns the process exit code (0 done, 1 the scene cannot be used); messages go to stderr.
int AuthorSpawns(const std::filesystem::path& assetsRoot, const std::string& scene, uint32_t seed);

} // namespace Tovarin::Quellbrand::App
