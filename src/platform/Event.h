#pragma once

#include <string>

namespace tandemlark::platform {

class EventDispatcher;

// A plain event: does not bubble unless it is a mouse event. The data that
// goes with a widget's event is left in a public field of the widget.
struct Event {
    explicit Event(std::string t, bool b = false) : type(std::move(t)), bubbles(b) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* OPEN = "open";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
};

struct MouseEvent : Event {
    MouseEvent(std::string t, double sx, double sy)
        : Event(std::move(t), true), stageX(sx), stageY(sy) {}
    double stageX;
    double stageY;
    // Coordinates in currentTarget's space (set while dispatching).
    double localX = 0;
    double localY = 0;

    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
};

struct KeyboardEvent : Event {
    KeyboardEvent(std::string t, unsigned code) : Event(std::move(t)), keyCode(code) {}
    unsigned keyCode;

    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
};

namespace Keyboard {
// The device Back key.
inline constexpr unsigned BACK = 16777238;
}  // namespace Keyboard

// A swipe: offsetX is -1, 0 or 1 (the horizontal direction), offsetY likewise.
struct TransformGestureEvent : Event {
    TransformGestureEvent(std::string t, int ox, int oy)
        : Event(std::move(t)), offsetX(ox), offsetY(oy) {}
    int offsetX;
    int offsetY;

    static constexpr const char* GESTURE_SWIPE = "gestureSwipe";
};

struct ProgressEvent : Event {
    ProgressEvent(std::string t, double loaded, double total)
        : Event(std::move(t)), bytesLoaded(loaded), bytesTotal(total) {}
    double bytesLoaded;
    double bytesTotal;

    static constexpr const char* PROGRESS = "progress";
};

struct TimerEvent : Event {
    using Event::Event;
    static constexpr const char* TIMER = "timer";
};

}  // namespace tandemlark::platform
