/*
 * Builds a page clip from its library symbol and asks the shell for pages by dispatching click_btn
 * events that carry a page number and a data identifier.
 */
#include "pages/Requester.h"

#include "platform/Log.h"

#include <cstdio>

#include "pages/Context.h"

namespace tandemlark {

Requester::Requester(pages::Context& context, std::string symbol)
    : MovieClip(context.platform()),
      context_(context),
      symbol_(std::move(symbol)),
      children_(context.library(), *this, symbol_) {
    std::string error;
    // A failed build is only logged; construction carries on with whatever the clip holds.
    if (!context_.library().build(symbol_, *this, &error)) {
        platform::logLine("symbol " + symbol_ + ": " + error);
    }
}

void Requester::requestPage(double page, double data) {
    // Both fields are set before dispatch, so a listener reading them sees the new values.
    _idPage = page;
    _idData = data;
    dispatchRequest();
}

void Requester::dispatchRequest() {
    PageRequestEvent e(_idPage, _idData);
    dispatchEvent(e);
}

}  // namespace tandemlark
