#include "game/flow/MoveZone.h"

namespace Tovarin::Quellbrand {

// Out of line so the class's virtual table lives in this one file.
MoveZone::~MoveZone() = default;

} // namespace Tovarin::Quellbrand
