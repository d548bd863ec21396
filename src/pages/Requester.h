#pragma once

#include <string>

#include "assets/Binding.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"

namespace tandemlark {

namespace pages {
class Context;
}

// A request for a page: its number and the data identifier the page needs
// (0 when it needs none).
struct PageRequestEvent : platform::Event {
    static constexpr platform::EventType<PageRequestEvent> CLICK_BTN{"click_btn"};
    PageRequestEvent(double idPage, double idData)
        : Event(CLICK_BTN, false, this), idPage(idPage), idData(idData) {}
    double idPage;
    double idData;
};

// A clip built from the library symbol of its class that can ask the shell
// for a page: it sets `_idPage` and `_idData` and dispatches a plain
// "click_btn" event from itself, which carries both.
class Requester : public platform::MovieClip {
  public:
    static constexpr const platform::EventType<PageRequestEvent>& CLICK_BTN =
        PageRequestEvent::CLICK_BTN;

    double _idPage = 0;
    double _idData = 0;

    const std::string& symbolName() const { return symbol_; }
    // The session the clip belongs to.
    pages::Context& pageContext() const { return context_; }

  protected:
    // Builds the symbol into the clip (a symbol that cannot be built is
    // reported on standard error, and the clip stays empty).
    Requester(pages::Context& context, std::string symbol);

    void requestPage(double page, double data = 0);
    // Dispatches "click_btn" with the current `_idPage` and `_idData`.
    void dispatchRequest();

    // A named child of the symbol (a path "a.b" for a child's child); one
    // the symbol lacks is reported and stood in for (see assets::Binding).
    template <class T>
    T& named(std::string_view path) {
        return children_.get<T>(path);
    }
    // The same for a child of a class with code of its own: null when
    // missing (reported all the same).
    template <class T>
    T* namedClass(std::string_view path) {
        return children_.find<T>(path);
    }
    assets::Binding& children() { return children_; }

  private:
    pages::Context& context_;
    std::string symbol_;
    assets::Binding children_;
};

}  // namespace tandemlark
