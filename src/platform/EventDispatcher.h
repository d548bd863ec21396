#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Event.h"
#include "platform/Tracked.h"

namespace tandemlark::platform {

// Per-object listeners. A listener belongs to an owner (a Tracked object) and
// never runs once the owner is gone. Registering the same handler of the same
// object for the same type twice registers it once. A listener removed during
// a dispatch does not run afterwards; one added during a dispatch runs from
// the next event on.
class EventDispatcher : public Tracked {
  public:
    using ListenerId = std::uint64_t;
    using Handler = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // A member handler: obj->fn(event), where the event type E is Event or
    // a subclass (events of another class are not delivered to it).
    template <class T, class E>
    ListenerId addEventListener(const std::string& type, T* obj, void (T::*fn)(E&)) {
        static_assert(std::is_base_of_v<Tracked, T>, "listener owners must be Tracked");
        static_assert(std::is_base_of_v<Event, E>);
        return add(type, *obj, keyOf(obj, fn), [obj, fn](Event& e) {
            if (auto* typed = dynamic_cast<E*>(&e)) (obj->*fn)(*typed);
        });
    }
    template <class T, class E>
    void removeEventListener(const std::string& type, T* obj, void (T::*fn)(E&)) {
        removeByKey(type, keyOf(obj, fn));
    }

    // A free handler owned by owner; removable by its id.
    ListenerId addEventListener(const std::string& type, const Tracked& owner, Handler fn) {
        return add(type, owner, {}, std::move(fn));
    }
    void removeEventListener(ListenerId id);

    bool hasEventListener(const std::string& type) const;

    // Runs the listeners of this object for the event (no bubbling here;
    // display objects bubble mouse events up their parents).
    virtual void dispatchEvent(Event& event);
    void dispatchEvent(Event&& event) { dispatchEvent(event); }
    // A plain, non-bubbling event of the given type.
    void dispatchEvent(const std::string& type) {
        Event e(type);
        dispatchEvent(e);
    }

    // Sends ENTER_FRAME to every dispatcher that listens for it.
    static void broadcastEnterFrame();

  protected:
    // Runs listeners with currentTarget = this; target must be set already.
    void notify(Event& event);

  private:
    struct Listener {
        ListenerId id;
        std::string type;
        std::string key;  // identity of a member handler; empty for free handlers
        Liveness owner;
        Handler fn;
        bool removed = false;
    };

    template <class T, class F>
    static std::string keyOf(T* obj, F fn) {
        std::string key(sizeof(obj) + sizeof(fn), '\0');
        std::memcpy(key.data(), static_cast<const void*>(&obj), sizeof(obj));
        std::memcpy(key.data() + sizeof(obj), static_cast<const void*>(&fn), sizeof(fn));
        return key;
    }

    ListenerId add(const std::string& type, const Tracked& owner, std::string key, Handler fn);
    void removeByKey(const std::string& type, const std::string& key);

    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace tandemlark::platform
