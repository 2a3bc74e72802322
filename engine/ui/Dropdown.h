// A drop-down list: shows the chosen option's text; a click opens the list of options over the
// whole screen (a shade that closes it when tapped, and one row per option above it, in a scroll
// view when they are more than MaxListHeight holds, scrolled to the chosen one); a row's click
// chooses it and closes the list, a drag scrolls it. Listeners hear the new index.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace Engine::UI {

class Dropdown : public Selectable {
public:
    Handle<Text> CaptionText;
    // Canvas units of one row of the open list.
    float ItemHeight = 120;
    float ItemFontSize = 48;
    // Canvas units the open list may take at most (and never more than the screen).
    float MaxListHeight = 840;
    Color ListColor{0.16f, 0.18f, 0.24f, 1};
    Color ItemTextColor = Color::White();
    UIEvent<int> OnValueChanged;

    const std::vector<std::string>& Options() const { return options; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    int Value() const { return value; }
    // Kept within the options; listeners hear a change.
    void SetValue(int index);
    bool IsExpanded() const { return list.Get() != nullptr; }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Describe(RecordBuilder<Dropdown>& t) {
        t.Base<Selectable>();
        t.Field("CaptionText", &Dropdown::CaptionText);
        t.Field("ItemHeight", &Dropdown::ItemHeight, {1});
        t.Field("ItemFontSize", &Dropdown::ItemFontSize, {1});
        t.Field("MaxListHeight", &Dropdown::MaxListHeight, {1});
        t.Field("ListColor", &Dropdown::ListColor);
        t.Field("ItemTextColor", &Dropdown::ItemTextColor);
        t.Field("Options", &Dropdown::options);
        t.Field("Value", &Dropdown::value);
    }

private:
    std::vector<std::string> options;
    int value = 0;
    Handle<GameObject> list;
};

} // namespace Engine::UI
