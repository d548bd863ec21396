#include "shell/ShellPages.h"

#include "assets/ClassNames.h"
#include "pages/Context.h"
#include "service/Fields.h"
#include "shell/MainMenu.h"

namespace tandemlark {

namespace {
// A page that is its symbol alone.
std::function<std::unique_ptr<platform::MovieClip>(pages::Context&)> plainSymbol(
    const char* className) {
    return [className](pages::Context& context) { return context.library().create(className); };
}
}  // namespace

void registerShellPages(pages::Context& context) {
    using L = pages::PageEntry::Listener;
    namespace page = service::page;
    auto& table = context.pageTable();
    table.add(page::SPLASH_FARSI,
              {assets::cls::SorvanFarsiLogo, plainSymbol(assets::cls::SorvanFarsiLogo), false,
               std::nullopt, L::None});
    table.add(page::SPLASH_SOFTWARE,
              {assets::cls::SoftwareLogo, plainSymbol(assets::cls::SoftwareLogo), false,
               std::nullopt, L::None});
    table.add(page::MAIN_MENU,
              {assets::cls::MainMenu, pages::make<MainMenu>, false, std::nullopt, L::NewEvent});
    table.add(page::ABOUT,
              {assets::cls::About, plainSymbol(assets::cls::About), false, std::nullopt, L::None});
}

}  // namespace tandemlark
