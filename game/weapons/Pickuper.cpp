/*
 * Decides first and signals second, so a refused pickup raises nothing.
 */
#include "game/weapons/Pickuper.h"

namespace Tovarin::Quellbrand {

bool Pickuper::PickUp(Pickup& pickup) {
    if (!OnPickUp(pickup))
        return false;
    OnPick.Raise();
    return true;
}

} // namespace Tovarin::Quellbrand
