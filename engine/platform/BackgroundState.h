// Whether the application is in the background, from what the window reports: minimised, or
// without the keyboard focus. The game hears of a change once (a pause with true on going to the
// background, false on coming back), however many window events make it up.
#pragma once

#include <optional>

namespace Engine {

class BackgroundState {
public:
    void SetFocused(bool value) { focused = value; }
    void SetMinimized(bool value) { minimized = value; }
    bool IsInBackground() const { return minimized || !focused; }
    // The state, when it differs from the one last taken (true: it went to the background).
    std::optional<bool> TakeChange() {
        if (IsInBackground() == reported)
            return std::nullopt;
        reported = IsInBackground();
        return reported;
    }

private:
    bool focused = true;
    bool minimized = false;
    bool reported = false;
};

} // namespace Engine
