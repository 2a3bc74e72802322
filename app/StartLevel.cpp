/*
 * Listens to the static state-entered event from Awake to OnDestroy, and on the first entry that
 * finds a level manager gives it Index, once.
 */
#include "app/StartLevel.h"

#include "core/AppStateController.h"
#include "game/flow/LevelManager.h"

namespace Tovarin::Quellbrand::App {

namespace {
auto Listener(StartLevel* self) {
    return Core::Listener<Core::AppStateController*>::Bind<&StartLevel::OnStateEntered>(self);
}
} // namespace

void StartLevel::Awake() { Core::AppStateController::OnAnyStateEnter.AddListener(Listener(this)); }

void StartLevel::OnDestroy() { Core::AppStateController::OnAnyStateEnter.RemoveListener(Listener(this)); }

void StartLevel::OnStateEntered(Core::AppStateController*) {
    // An entry without a level manager leaves isDone false, so the next entry tries again.
    if (isDone || !GameManagement::LevelManager::HasInstance())
        return;
    isDone = true;
    GameManagement::LevelManager::Instance().SetLevel(Index);
}

} // namespace Tovarin::Quellbrand::App
