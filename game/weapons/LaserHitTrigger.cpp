/*
 * Lets the receiver judge the beam first and signals listeners only after acceptance.
 */
#include "game/weapons/LaserHitTrigger.h"

namespace Tovarin::Quellbrand {

bool LaserHitTrigger::HitBy(LaserBeam& laser) {
    if (!OnHitBy(laser))
        return false;
    OnHit.Raise();
    return true;
}

} // namespace Tovarin::Quellbrand
