#include "platform/EventDispatcher.h"

#include <algorithm>

namespace tandemlark::platform {

namespace {
// Every dispatcher with an ENTER_FRAME listener hears the frame tick, whether
// or not it is on the stage.
std::vector<std::pair<EventDispatcher*, Liveness>>& enterFrameAudience() {
    static std::vector<std::pair<EventDispatcher*, Liveness>> audience;
    return audience;
}
}  // namespace

void EventDispatcher::broadcastEnterFrame() {
    auto snapshot = enterFrameAudience();
    for (auto& [d, life] : snapshot) {
        if (life.alive() && d->hasEventListener(Event::ENTER_FRAME)) {
            Event e(Event::ENTER_FRAME);
            d->dispatchEvent(e);
        }
    }
    std::erase_if(enterFrameAudience(), [](const auto& p) {
        return !p.second.alive() || !p.first->hasEventListener(Event::ENTER_FRAME);
    });
}

EventDispatcher::ListenerId EventDispatcher::add(const std::string& type, const Tracked& owner,
                                                 std::string key, Handler fn) {
    if (!key.empty()) {
        for (const auto& l : listeners_) {
            if (!l->removed && l->type == type && l->key == key && l->owner.alive()) return l->id;
        }
    }
    if (type == Event::ENTER_FRAME && !hasEventListener(type)) {
        enterFrameAudience().push_back({this, Liveness(*this)});
    }
    auto l = std::make_shared<Listener>();
    l->id = nextId_++;
    l->type = type;
    l->key = std::move(key);
    l->owner = Liveness(owner);
    l->fn = std::move(fn);
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& l : listeners_) {
        if (l->id == id) l->removed = true;
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

void EventDispatcher::removeByKey(const std::string& type, const std::string& key) {
    for (auto& l : listeners_) {
        if (l->type == type && l->key == key) l->removed = true;
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) {
        return !l->removed && l->type == type && l->owner.alive();
    });
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    notify(event);
}

void EventDispatcher::notify(Event& event) {
    event.currentTarget = this;
    std::vector<std::shared_ptr<Listener>> snapshot;
    for (const auto& l : listeners_) {
        if (l->type == event.type) snapshot.push_back(l);
    }
    if (snapshot.empty()) return;
    const Liveness self(*this);
    for (const auto& l : snapshot) {
        if (l->removed || !l->owner.alive()) continue;
        l->fn(event);
        // A handler may destroy this dispatcher; stop without touching it.
        if (!self.alive()) return;
        event.currentTarget = this;
    }
    std::erase_if(listeners_, [](const auto& l) { return l->removed || !l->owner.alive(); });
}

}  // namespace tandemlark::platform
