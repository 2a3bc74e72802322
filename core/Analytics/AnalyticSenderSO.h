// The base of the analytics senders that are authored as settings assets, so a scene's analytics
// manager lists them by name. A sender keeps its own connection state, which is why the manager
// holds its senders as non-const assets.
#pragma once

#include "core/Analytics/IAnalyticSender.h"
#include "engine/assets/SettingsAsset.h"

namespace Tovarin::Core {

class AnalyticSenderSO : public Engine::SettingsAsset, public IAnalyticSender {
public:
    virtual bool IsInitialized() const = 0;
    void Initialize() override = 0;

protected:
    void OnSendEvent(const AnalyticEventData& eventData, std::string_view eventType) override = 0;
};

} // namespace Tovarin::Core
