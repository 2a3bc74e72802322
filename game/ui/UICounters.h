// The level counter, the counters of bosses beaten in a row and of the best run, and the next
// button: bound texts and a bound button fed by the signal bus from their initialisation on.
#pragma once

#include "core/ui/UIBindedButton.h"
#include "core/ui/UIBindedTextNumberElement.h"

namespace Tovarin::Quellbrand::UI {

class UILevelCounter : public Core::UIBindedTextNumberElement {
public:
    static void Describe(Engine::RecordBuilder<UILevelCounter>& t) { t.Base<Core::UIBindedTextNumberElement>(); }

protected:
    void OnInit() override;
};

class UIBossBeatedCount : public Core::UIBindedTextElement<int> {
public:
    static void Describe(Engine::RecordBuilder<UIBossBeatedCount>& t) { t.Base<Core::UIBindedTextElement<int>>(); }

protected:
    void OnInit() override;
};

class UIBossBeatedRecord : public Core::UIBindedTextElement<int> {
public:
    static void Describe(Engine::RecordBuilder<UIBossBeatedRecord>& t) { t.Base<Core::UIBindedTextElement<int>>(); }

protected:
    void OnInit() override;
};

// A click raises SignalBus.PlayerReadyRequest, which the level start and finish states wait for.
class UINextButton : public Core::UIBindedButton {
public:
    static void Describe(Engine::RecordBuilder<UINextButton>& t) { t.Base<Core::UIBindedButton>(); }

protected:
    void OnInit() override;
};

} // namespace Tovarin::Quellbrand::UI
