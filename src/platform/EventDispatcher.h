#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/Event.h"
#include "platform/Tracked.h"

namespace tandemlark::platform {

namespace detail {

// The identity of a member handler: the same handler of the same object.
struct HandlerKey {
    virtual ~HandlerKey() = default;
    virtual bool same(const HandlerKey& other) const = 0;
};

template <class T, class H>
struct MemberKey final : HandlerKey {
    MemberKey(T* o, void (T::*f)(H&)) : obj(o), fn(f) {}
    bool same(const HandlerKey& other) const override {
        const auto* m = dynamic_cast<const MemberKey*>(&other);
        return m && m->obj == obj && m->fn == fn;
    }
    T* obj;
    void (T::*fn)(H&);
};

struct Listener {
    const EventName* type = nullptr;
    std::unique_ptr<HandlerKey> key;  // member handlers only
    std::optional<Liveness> owner;    // member handlers: the handler's object
    std::function<void(Event&)> fn;
    bool removed = false;

    bool live() const { return !removed && (!owner || owner->alive()); }
};

}  // namespace detail

// A listening started with EventDispatcher::listen. It ends when told (end),
// when the handle is destroyed or assigned over, or with the dispatcher. An
// ended listening never runs again, also later in a dispatch under way.
class Listening {
  public:
    Listening() = default;
    Listening(Listening&&) noexcept = default;
    Listening& operator=(Listening&& other) noexcept;
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() { end(); }

    void end();
    bool active() const;

  private:
    friend class EventDispatcher;
    explicit Listening(std::weak_ptr<detail::Listener> l) : listener_(std::move(l)) {}
    std::weak_ptr<detail::Listener> listener_;
};

// Per-object listeners, each for one event name.
//
// Rules:
// - A member handler belongs to its object (which must be Tracked) and never
//   runs once the object is gone. Adding the same handler of the same object
//   for the same name twice adds it once.
// - A handler takes the event class the name is bound to, or a base class of
//   it; any other handler does not compile.
// - Listeners run in the order they were added. One removed (or ended)
//   during a dispatch does not run afterwards; one added during a dispatch
//   runs from the next event on.
// - A handler may destroy the dispatcher: the dispatch stops there without
//   touching it.
class EventDispatcher : public Tracked {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // obj->fn(event) for every event of this name.
    template <class E, class T, class H>
    void addEventListener(const EventType<E>& type, T* obj, void (T::*fn)(H&)) {
        static_assert(std::is_base_of_v<Tracked, T>, "listener owners must be Tracked");
        static_assert(std::is_base_of_v<H, E>, "the handler takes another class of event");
        add(type, Liveness(*obj), std::make_unique<detail::MemberKey<T, H>>(obj, fn),
            [obj, fn](Event& e) { (obj->*fn)(static_cast<E&>(e)); });
    }
    template <class E, class T, class H>
    void removeEventListener(const EventType<E>& type, T* obj, void (T::*fn)(H&)) {
        removeByKey(type, detail::MemberKey<T, H>(obj, fn));
    }

    // fn(event) for every event of this name, for as long as the returned
    // handle is kept.
    template <class E, class F>
    [[nodiscard]] Listening listen(const EventType<E>& type, F fn) {
        static_assert(std::is_invocable_v<F&, E&>, "the handler takes another class of event");
        return Listening(add(type, std::nullopt, nullptr,
                             [fn = std::move(fn)](Event& e) mutable { fn(static_cast<E&>(e)); }));
    }

    bool hasEventListener(const EventName& type) const;

    // Runs the listeners of this object for the event (no bubbling here;
    // display objects bubble mouse events up their parents).
    virtual void dispatchEvent(Event& event);
    void dispatchEvent(Event&& event) { dispatchEvent(event); }
    // A plain, non-bubbling event of the given name.
    void dispatchEvent(const EventType<Event>& type) {
        Event e(type);
        dispatchEvent(e);
    }

  protected:
    // Runs listeners with currentTarget = this; target must be set already.
    void notify(Event& event);
    // The first live listener of a name has been added.
    virtual void listeningStarted(const EventName&) {}

  private:
    std::weak_ptr<detail::Listener> add(const EventName& type, std::optional<Liveness> owner,
                                        std::unique_ptr<detail::HandlerKey> key,
                                        std::function<void(Event&)> fn);
    void removeByKey(const EventName& type, const detail::HandlerKey& key);

    std::vector<std::shared_ptr<detail::Listener>> listeners_;
};

}  // namespace tandemlark::platform
