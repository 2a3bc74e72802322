/*
 * Keeps a list of options and the chosen index, and builds the open list from ordinary UI objects
 * each time it is shown. Show places a full-size shade under the canvas, then a masked panel with
 * scrolling content and one button per option. Their listeners come back through a handle to
 * SetValue and Hide, and Hide destroys the whole tree by its root. LateUpdate copies the chosen
 * option into the caption, so a changed index needs no further call.
 */
#include "engine/ui/Dropdown.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine::UI {

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to the first index without telling listeners.
    value = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) { options.insert(options.end(), more.begin(), more.end()); }

void Dropdown::SetValue(int index) {
    if (options.empty())
        return;
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case has to return earlier, as
    // the upper bound would be -1.
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value)
        return;
    value = index;
    OnValueChanged.Invoke(value);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        IsExpanded() ? Hide() : Show();
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty())
        return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas)
        return;
    World& world = GetWorld();
    // The list lives at the end of the canvas, so it is drawn over everything and hit first.
    GameObject& root = world.CreateGameObject("Dropdown List", &canvas->GetTransform());
    // IsExpanded reads this handle, so from here on a second Show does nothing.
    list = root;
    auto& rootRect = root.AddComponent<RectTransform>();
    rootRect.Stretch();
    auto& shade = root.AddComponent<Image>();
    shade.TintColor = {0, 0, 0, 0.55f};
    auto& shadeButton = root.AddComponent<Button>();
    // The listeners hold a handle rather than `this`, so a click after the dropdown is gone finds
    // null and does nothing.
    Handle<Dropdown> self(this);
    shadeButton.OnClick.AddListener([self] {
        if (Dropdown* d = self.Get())
            d->Hide();
    });

    const RectTransform* own = Rect();
    const float scale = canvas->ScaleFactor();
    const Engine::Rect at = own ? own->ScreenRect() : Engine::Rect{0, 0, 0, 0};
    // Screen pixels divided by the scale give canvas units: a control 600 pixels wide at scale 2
    // is 300 units, which is raised to 400.
    const float width = std::max(at.width / scale, 400.0f);
    const float total = ItemHeight * static_cast<float>(options.size());
    const float height = std::min({total, MaxListHeight, canvas->Size().y});
    // Below the control when it fits, else above it.
    float top = at.yMin() / scale;
    // Y grows upwards. For a control from 100 to 200 and a list 600 high, 100 - 600 is below 0, so
    // the top becomes 200 + 600 = 800 and the list's bottom rests on the control's upper edge,
    // unless the canvas height caps it.
    if (top - height < 0)
        top = std::min(canvas->Size().y, at.yMax() / scale + height);
    GameObject& panel = world.CreateGameObject("Items", &root.GetTransform());
    auto& panelRect = panel.AddComponent<RectTransform>();
    // Both anchors at the lower left corner and the pivot at the panel's upper left make
    // AnchoredPosition the panel's top left corner, measured from the corner of the root.
    panelRect.AnchorMin = panelRect.AnchorMax = {0, 0};
    panelRect.Pivot = {0, 1};
    panelRect.AnchoredPosition = {at.xMin() / scale, top};
    panelRect.SizeDelta = {width, height};
    auto& panelImage = panel.AddComponent<Image>();
    panelImage.Shape = ImageShape::RoundedRectangle;
    panelImage.TintColor = ListColor;
    panel.AddComponent<RectMask>();
    GameObject& content = world.CreateGameObject("Content", &panel.GetTransform());
    auto& contentRect = content.AddComponent<RectTransform>();
    contentRect.AnchorMin = {0, 1};
    contentRect.AnchorMax = {1, 1};
    contentRect.Pivot = {0.5f, 1};
    // Anchored across the panel's width, so 0 adds nothing to it. For the offset below, 20 rows of
    // 120 in a height of 840 with row 10 chosen give 1260 - 420 = 840, within the limits 0 and
    // 1560.
    contentRect.SizeDelta = {0, total};
    // The chosen row in the middle of the list, as far as the ends allow.
    contentRect.AnchoredPosition = {
        0, std::clamp(ItemHeight * (static_cast<float>(value) + 0.5f) - height * 0.5f, 0.0f, total - height)};
    auto& scroll = panel.AddComponent<ScrollRect>();
    scroll.Content = contentRect;
    scroll.Viewport = panelRect;
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item = world.CreateGameObject("Item " + options[i], &content.GetTransform());
        auto& r = item.AddComponent<RectTransform>();
        r.AnchorMin = {0, 1};
        r.AnchorMax = {1, 1};
        r.Pivot = {0.5f, 1};
        r.SizeDelta = {0, ItemHeight};
        // Rows hang down from the content's top edge: row 2 sits at -240 when ItemHeight is 120.
        r.AnchoredPosition = {0, -ItemHeight * static_cast<float>(i)};
        auto& back = item.AddComponent<Image>();
        back.Shape = ImageShape::RoundedRectangle;
        back.TintColor = static_cast<int>(i) == value ? Color{0.3f, 0.45f, 0.85f, 1} : Color{1, 1, 1, 0.04f};
        auto& label = item.AddComponent<Text>();
        label.Value = options[i];
        label.FontSize = ItemFontSize;
        label.TintColor = ItemTextColor;
        auto& b = item.AddComponent<Button>();
        // The button writes StateTint, not TintColor, so the chosen row's own colour is not
        // overwritten by presses.
        b.TargetGraphic = &back;
        const int index = static_cast<int>(i);
        b.OnClick.AddListener([self, index] {
            if (Dropdown* d = self.Get()) {
                // Clicking the row already chosen notifies nobody, yet the list still closes.
                d->SetValue(index);
                d->Hide();
            }
        });
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list.Get())
        GetWorld().Destroy(*l);
    // Cleared here so that IsExpanded is false as soon as Hide returns, whenever the destroyed
    // object really goes.
    list = nullptr;
}

void Dropdown::LateUpdate() {
    Selectable::LateUpdate();
    // An index outside the options, such as 0 with no options, empties the caption.
    if (Text* caption = CaptionText.Get())
        caption->Value = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

// The list hangs under the canvas, not under this object, so it has to be closed explicitly.
void Dropdown::OnDisable() { Hide(); }

} // namespace Engine::UI
