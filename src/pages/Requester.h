#pragma once

#include <string>

#include "platform/MovieClip.h"

namespace tandemlark {

// A clip built from the library symbol of its class that can ask the shell
// for a page: it sets `_idPage` (and `_idData`, the data identifier the new
// page needs, else 0) and dispatches a plain "click_btn" event from itself.
class Requester : public platform::MovieClip {
  public:
    static constexpr const char* CLICK_BTN = "click_btn";

    double _idPage = 0;
    double _idData = 0;

    const std::string& symbolName() const { return symbol_; }

  protected:
    explicit Requester(std::string symbol);

    void requestPage(double page, double data = 0);

  private:
    std::string symbol_;
};

}  // namespace tandemlark
