#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/MovieClip.h"

namespace tandemlark {

// What the shell does with a page number: how to make the page, whether it
// gets the shell's data identifier, which line-menu tab it selects, and how
// the shell hears its requests.
struct PageEntry {
    enum class Listener { None, NewEvent, ShowPhotoPlayer };

    // The page's class name (also the page object's name on the display list).
    const char* symbol = "";
    std::function<std::unique_ptr<platform::MovieClip>()> make;
    bool takesData = false;
    std::optional<int> tab;
    Listener listener = Listener::None;
};

// The page of a number, or null for numbers without one (11, 14, above 15,
// fractions, NaN, and sections not in this build).
const PageEntry* pageEntry(double number);

// Registers (or replaces) the page of a number; for page modules and tests.
void registerPage(int number, PageEntry entry);

}  // namespace tandemlark
