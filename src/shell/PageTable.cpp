/*
 * Keeps one process-wide table from page number to PageEntry. On first use it holds the two splash
 * logos (0, 1), the main menu (2), the news list (6, selecting tab 6), the news kernel (12, taking
 * data) and the about page (8). pageEntry reads this table and registerPage writes to it.
 */
#include "shell/PageTable.h"

#include <cmath>
#include <map>

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "news/NewsKernel.h"
#include "news/NewsList.h"
#include "shell/MainMenu.h"

namespace tandemlark {

namespace {

std::function<std::unique_ptr<platform::MovieClip>()> plainSymbol(const char* className) {
    // Such a page has no class of its own and is just the library's symbol for that class name.
    return [className] { return assets::Library::shared().create(className); };
}

std::map<int, PageEntry>& table() {
    // The table is a function-local static, built once on first call, and pageEntry and
    // registerPage share it.
    static std::map<int, PageEntry> pages = [] {
        using L = PageEntry::Listener;
        std::map<int, PageEntry> t;
        t[0] = {assets::cls::SorvanFarsiLogo, plainSymbol(assets::cls::SorvanFarsiLogo), false,
                std::nullopt, L::None};
        t[1] = {assets::cls::SoftwareLogo, plainSymbol(assets::cls::SoftwareLogo), false,
                std::nullopt, L::None};
        t[2] = {assets::cls::MainMenu, [] { return std::make_unique<MainMenu>(); }, false,
                std::nullopt, L::NewEvent};
        t[6] = {assets::cls::NewsList, [] { return std::make_unique<NewsList>(); }, false, 6,
                L::NewEvent};
        t[12] = {assets::cls::NewsKernel, [] { return std::make_unique<NewsKernel>(); }, true,
                 std::nullopt, L::None};
        t[8] = {assets::cls::About, plainSymbol(assets::cls::About), false, std::nullopt, L::None};
        return t;
    }();
    return pages;
}

}  // namespace

const PageEntry* pageEntry(double number) {
    // Only whole numbers from 0 to 15 reach the lookup, so 6.5, -1, NaN and infinity return null
    // before the cast, which keeps the conversion to int defined.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > 15)
        return nullptr;
    auto& t = table();
    auto it = t.find(static_cast<int>(number));
    return it == t.end() ? nullptr : &it->second;
}

void registerPage(int number, PageEntry entry) {
    // operator[] overwrites any entry already under that number.
    table()[number] = std::move(entry);
}

}  // namespace tandemlark
