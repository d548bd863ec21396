#include "pages/PageTable.h"

#include <cmath>
#include <map>

namespace tandemlark {

namespace {

std::map<int, PageEntry>& table() {
    static std::map<int, PageEntry> pages;
    return pages;
}

}  // namespace

const PageEntry* pageEntry(double number) {
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > 15)
        return nullptr;
    auto& t = table();
    auto it = t.find(static_cast<int>(number));
    return it == t.end() ? nullptr : &it->second;
}

void registerPage(int number, PageEntry entry) {
    table()[number] = std::move(entry);
}

PageTableCopy savePageTable() {
    return [saved = table()] { table() = saved; };
}

}  // namespace tandemlark
