#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/MovieClip.h"

namespace tandemlark::pages {

class Context;

// What the shell does with a page number: how to make the page, whether it
// gets the shell's data identifier, which line-menu tab it selects, and how
// the shell hears its requests.
struct PageEntry {
    enum class Listener { None, NewEvent, ShowPhotoPlayer };

    // The page's class name (also the page object's name on the display list).
    const char* symbol = "";
    std::function<std::unique_ptr<platform::MovieClip>(Context&)> make;
    bool takesData = false;
    std::optional<int> tab;
    Listener listener = Listener::None;
};

// The factory of a page class made from the session's context alone.
template <class P>
std::unique_ptr<platform::MovieClip> make(Context& context) {
    return std::make_unique<P>(context);
}

// The pages of a session by number: each section registers its own, the shell
// only reads the table.
class PageTable {
  public:
    // The shell shows the pages numbered 0 to kLastPage.
    static constexpr int kLastPage = 15;

    // Registers (or replaces) the page of a number. A number the shell would
    // never show (below 0, above kLastPage) is refused: false, and the reason
    // in `error` (also written to standard error when no `error` is given).
    bool add(int number, PageEntry entry, std::string* error = nullptr);
    // Several pages at once (each as above).
    void add(std::initializer_list<std::pair<int, PageEntry>> entries);

    // The page of a number, or null for numbers without one (those not
    // registered, fractions, NaN and numbers out of range).
    const PageEntry* find(double number) const;

  private:
    std::map<int, PageEntry> pages_;
};

}  // namespace tandemlark::pages
