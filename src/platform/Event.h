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

struct KeyboardEvent : Event {
    static constexpr EventType<KeyboardEvent> KEY_DOWN{"keyDown"};
    static constexpr EventType<KeyboardEvent> KEY_UP{"keyUp"};

    KeyboardEvent(const EventType<KeyboardEvent>& t, unsigned code)
        : Event(t, false, this), keyCode(code) {}
    unsigned keyCode;
};

namespace Keyboard {
// The device Back key.
inline constexpr unsigned BACK = 16777238;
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
