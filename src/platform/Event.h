#pragma once

#include <string_view>

namespace tandemlark::platform {

class EventDispatcher;

// The name of an event. Two names are the same event when they are the same
// object: each name is declared once, as an inline constant of its event
// class, so events are told apart by address, never by comparing text.
struct EventName {
    constexpr explicit EventName(const char* text) : text(text) {}
    EventName(const EventName&) = delete;
    EventName& operator=(const EventName&) = delete;

    // What the event is called ("mouseDown"), for logs and dumps.
    const char* text;
};

// A name bound to the class of event that carries it: only an E can be made
// with it, and a listener for it must take an E (or a base class of E), so a
// handler written for another class of event does not compile.
template <class E>
struct EventType : EventName {
    constexpr explicit EventType(const char* text) : EventName(text) {}
};

// A plain event: does not bubble unless it is a mouse event or a swipe. The
// data that goes with an event travels in the event's own fields.
struct Event {
    // The names of plain events.
    static constexpr EventType<Event> ENTER_FRAME{"enterFrame"};
    static constexpr EventType<Event> COMPLETE{"complete"};
    static constexpr EventType<Event> OPEN{"open"};
    static constexpr EventType<Event> ADDED_TO_STAGE{"addedToStage"};

    explicit Event(const EventType<Event>& t) : type(t) {}
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool is(const EventName& name) const { return &type == &name; }
    std::string_view name() const { return type.text; }

    const EventName& type;
    bool bubbles = false;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

  protected:
    // A subclass passes its own name and itself (`this`), so that a name of
    // another class of event cannot be given to it.
    template <class E>
    Event(const EventType<E>& t, bool b, const E*) : type(t), bubbles(b) {}
};

struct MouseEvent : Event {
    static constexpr EventType<MouseEvent> MOUSE_DOWN{"mouseDown"};
    static constexpr EventType<MouseEvent> MOUSE_MOVE{"mouseMove"};
    static constexpr EventType<MouseEvent> MOUSE_UP{"mouseUp"};
    static constexpr EventType<MouseEvent> CLICK{"click"};

    MouseEvent(const EventType<MouseEvent>& t, double sx, double sy)
        : Event(t, true, this), stageX(sx), stageY(sy) {}
    double stageX;
    double stageY;
    // Coordinates in currentTarget's space (set while dispatching).
    double localX = 0;
    double localY = 0;
};

// A turn of the mouse wheel or a touchpad's two-finger stroke over a point of
// the stage, as the distance in stage pixels that the content under it is
// asked to move: deltaY > 0 shows what lies above (the wheel turned away
// from the user), deltaX > 0 what lies to the left. Bubbles from the object
// under the point; a listener that moves something for it marks it handled.
struct WheelEvent : Event {
    static constexpr EventType<WheelEvent> MOUSE_WHEEL{"mouseWheel"};
    // Stage pixels that one notch of a wheel asks for.
    static constexpr double kNotch = 80;

    WheelEvent(const EventType<WheelEvent>& t, double sx, double sy, double dx, double dy)
        : Event(t, true, this), stageX(sx), stageY(sy), deltaX(dx), deltaY(dy) {}
    double stageX;
    double stageY;
    double deltaX;
    double deltaY;
    bool handled = false;
};

// Which modifier keys were held with a key.
struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

struct KeyboardEvent : Event {
    static constexpr EventType<KeyboardEvent> KEY_DOWN{"keyDown"};
    static constexpr EventType<KeyboardEvent> KEY_UP{"keyUp"};

    KeyboardEvent(const EventType<KeyboardEvent>& t, unsigned code, KeyModifiers mods = {})
        : Event(t, false, this),
          keyCode(code),
          ctrlKey(mods.ctrl),
          altKey(mods.alt),
          shiftKey(mods.shift) {}
    unsigned keyCode;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
};

// Key codes of KeyboardEvent: the device Back key, and the desktop keys by
// their usual numbers (letters by their capital's code).
namespace Keyboard {
inline constexpr unsigned BACK = 16777238;
inline constexpr unsigned BACKSPACE = 8;
inline constexpr unsigned ENTER = 13;
inline constexpr unsigned ESCAPE = 27;
inline constexpr unsigned SPACE = 32;
inline constexpr unsigned PAGE_UP = 33;
inline constexpr unsigned PAGE_DOWN = 34;
inline constexpr unsigned END = 35;
inline constexpr unsigned HOME = 36;
inline constexpr unsigned LEFT = 37;
inline constexpr unsigned UP = 38;
inline constexpr unsigned RIGHT = 39;
inline constexpr unsigned DOWN = 40;
inline constexpr unsigned Q = 81;
}  // namespace Keyboard

// A swipe: offsetX is -1, 0 or 1 (the horizontal direction), offsetY likewise.
struct TransformGestureEvent : Event {
    static constexpr EventType<TransformGestureEvent> GESTURE_SWIPE{"gestureSwipe"};

    TransformGestureEvent(const EventType<TransformGestureEvent>& t, int ox, int oy,
                          bool bubbles = false)
        : Event(t, bubbles, this), offsetX(ox), offsetY(oy) {}
    int offsetX;
    int offsetY;
};

struct ProgressEvent : Event {
    static constexpr EventType<ProgressEvent> PROGRESS{"progress"};

    ProgressEvent(const EventType<ProgressEvent>& t, double loaded, double total)
        : Event(t, false, this), bytesLoaded(loaded), bytesTotal(total) {}
    double bytesLoaded;
    double bytesTotal;
};

struct TimerEvent : Event {
    static constexpr EventType<TimerEvent> TIMER{"timer"};

    explicit TimerEvent(const EventType<TimerEvent>& t) : Event(t, false, this) {}
};

}  // namespace tandemlark::platform
