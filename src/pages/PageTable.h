#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/MovieClip.h"

namespace tandemlark {

// What the shell does with a page number: how to make the page, whether it
// gets the shell's data identifier, which line-menu tab it selects, and how
// the shell hears its requests. Each section registers its own pages; the
// shell only reads the table.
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
// fractions, NaN, and sections not registered).
const PageEntry* pageEntry(double number);

// Registers (or replaces) the page of a number.
void registerPage(int number, PageEntry entry);

// A copy of the whole table, and a way to put such a copy back: tests that
// change the table restore it.
using PageTableCopy = std::function<void()>;
PageTableCopy savePageTable();

}  // namespace tandemlark
