// Registers every component and settings class of the game (and of the libraries below it) under
// the names that scene, template and settings files use.
#pragma once

namespace Tovarin::Quellbrand {
void RegisterGameTypes();
}
