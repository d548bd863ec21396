/*
 * Keeps each dispatcher's listeners as shared records that Listening handles hold only weakly, so
 * ending a handle just marks its record removed. add reuses a live record with the same member
 * key, and calls listeningStarted when a name gets its first live listener. notify runs a snapshot
 * of the matching records, skips those no longer live, and stops if a handler destroyed the
 * dispatcher. Event names match by address, so each EventName object is its own name.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>

namespace tandemlark::platform {

Listening& Listening::operator=(Listening&& other) noexcept {
    if (this != &other) {
        // Ends the listening this handle held before taking the other's, so assigning over a
        // handle ends it.
        end();
        listener_ = std::move(other.listener_);
    }
    return *this;
}

void Listening::end() {
    // Marks rather than erases, so a dispatch already holding the record in its snapshot skips it.
    if (auto l = listener_.lock()) l->removed = true;
    listener_.reset();
}

bool Listening::active() const {
    const auto l = listener_.lock();
    return l && !l->removed;
}

std::weak_ptr<detail::Listener> EventDispatcher::add(const EventName& type,
                                                     std::optional<Liveness> owner,
                                                     std::unique_ptr<detail::HandlerKey> key,
                                                     std::function<void(Event&)> fn) {
    if (key) {
        for (const auto& l : listeners_) {
            if (l->type == &type && l->key && l->live() && l->key->same(*key)) return l;
        }
    }
    // Checked before push_back, since afterwards the name always has a listener.
    const bool first = !hasEventListener(type);
    auto l = std::make_shared<detail::Listener>();
    l->type = &type;
    l->key = std::move(key);
    l->owner = std::move(owner);
    l->fn = std::move(fn);
    listeners_.push_back(l);
    if (first) listeningStarted(type);
    return l;
}

void EventDispatcher::removeByKey(const EventName& type, const detail::HandlerKey& key) {
    for (auto& l : listeners_) {
        if (l->type == &type && l->key && l->key->same(key)) l->removed = true;
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

bool EventDispatcher::hasEventListener(const EventName& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const auto& l) { return l->type == &type && l->live(); });
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    notify(event);
}

void EventDispatcher::notify(Event& event) {
    event.currentTarget = this;
    // A copy, so listeners added by handlers wait for the next event.
    std::vector<std::shared_ptr<detail::Listener>> snapshot;
    for (const auto& l : listeners_) {
        if (l->type == &event.type) snapshot.push_back(l);
    }
    if (snapshot.empty()) return;
    const Liveness self(*this);
    for (const auto& l : snapshot) {
        if (!l->live()) continue;
        l->fn(event);
        // A handler may destroy this dispatcher; stop without touching it.
        if (!self.alive()) return;
        // A handler that hands the event to another dispatcher's notify leaves currentTarget
        // pointing there.
        event.currentTarget = this;
    }
    std::erase_if(listeners_, [](const auto& l) { return !l->live(); });
}

}  // namespace tandemlark::platform
