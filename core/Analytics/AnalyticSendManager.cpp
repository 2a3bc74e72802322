/*
 * Starts the listed senders in order and reports whether all of them are ready.
 */
#include "core/Analytics/AnalyticSendManager.h"

#include <algorithm>

namespace Tovarin::Core {

void AnalyticSendManager::Awake() {
    for (AnalyticSenderSO* sender : senders)
        if (sender)
            sender->Initialize();
}

bool AnalyticSendManager::IsInitializedAll() const {
    // A null entry counts as ready, because Awake never initialises one.
    return std::all_of(senders.begin(), senders.end(),
                       [](const AnalyticSenderSO* sender) { return !sender || sender->IsInitialized(); });
}

} // namespace Tovarin::Core
