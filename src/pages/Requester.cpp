#include "pages/Requester.h"

#include <cstdio>

#include "assets/Library.h"

namespace tandemlark {

Requester::Requester(std::string symbol) : symbol_(std::move(symbol)) {
    std::string error;
    if (!assets::Library::shared().build(symbol_, *this, &error)) {
        std::fprintf(stderr, "symbol %s: %s\n", symbol_.c_str(), error.c_str());
    }
}

void Requester::requestPage(double page, double data) {
    _idPage = page;
    _idData = data;
    dispatchEvent(CLICK_BTN);
}

}  // namespace tandemlark
