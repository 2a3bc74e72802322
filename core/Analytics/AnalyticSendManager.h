// Hands analytics events to every sender of its list, in list order. The senders are settings
// assets set in the scene; the manager initialises them when it is created. It neither queues
// events for senders that are not ready nor retries: each sender decides what to do with them.
#pragma once

#include "core/Analytics/AnalyticEventData.h"
#include "core/Analytics/AnalyticSenderSO.h"
#include "core/Singleton.h"
#include "engine/assets/Reflection.h"

#include <vector>

namespace Tovarin::Core {

class AnalyticSendManager : public Singleton<AnalyticSendManager> {
public:
    // Called once when the manager is created, with the list set from the data: Initialize on
    // every sender, in list order. The senders' own assets are loaded by then.
    void Awake() override;

    // True when every sender reports IsInitialized; true for an empty list.
    bool IsInitializedAll() const;

    // SendEvent<T> on every sender, in list order (see IAnalyticSender for how T reaches them).
    template <class T> void SendEvent(const T& eventData) {
        for (AnalyticSenderSO* sender : senders)
            if (sender)
                sender->SendEvent(eventData);
    }

    const std::vector<AnalyticSenderSO*>& Senders() const { return senders; }

    static void Describe(Engine::RecordBuilder<AnalyticSendManager>& t) {
        t.Field("senders", &AnalyticSendManager::senders);
    }

private:
    // Entries the data left empty (null) are skipped by every operation.
    std::vector<AnalyticSenderSO*> senders;
};

} // namespace Tovarin::Core
