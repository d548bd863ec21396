/*
 * Keeps the shell's pages in a map keyed by number, refusing numbers outside 0 to kLastPage both
 * when they are added and when they are looked up.
 */
#include "pages/PageTable.h"

#include "platform/Log.h"

#include <cmath>
#include <cstdio>

namespace tandemlark::pages {

bool PageTable::add(int number, PageEntry entry, std::string* error) {
    // The reason names the symbol so a bad registration can be traced, and goes to the caller's
    // string or else the log.
    if (number < 0 || number > kLastPage) {
        const std::string why = "page " + std::to_string(number) + " (" + entry.symbol +
                                ") is never shown: page numbers go from 0 to " +
                                std::to_string(kLastPage);
        if (error)
            *error = why;
        else
            platform::logLine(why);
        return false;
    }
    pages_[number] = std::move(entry);
    return true;
}

void PageTable::add(std::initializer_list<std::pair<int, PageEntry>> entries) {
    // Each entry is copied into the single add with no error string, so a refusal here is only
    // logged and the rest still register.
    for (const auto& [number, entry] : entries) add(number, entry);
}

const PageEntry* PageTable::find(double number) const {
    // 3.0 finds page 3, while 3.5, NaN, infinity and 16 return null before the cast to int, which
    // the language leaves undefined for such values.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > kLastPage)
        return nullptr;
    auto it = pages_.find(static_cast<int>(number));
    return it == pages_.end() ? nullptr : &it->second;
}

}  // namespace tandemlark::pages
