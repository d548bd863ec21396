/*
 * Adds the shell's four pages to the context's page table. The two splash logos and the about page
 * are bare library symbols, and the main menu is a MainMenu whose requests the shell hears as
 * NewEvent. Fields not named in the designated initialisers keep their defaults.
 */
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
    // The symbol is created from the context's library each time the page is made.
    return [className](pages::Context& context) { return context.library().create(className); };
}
}  // namespace

void registerShellPages(pages::Context& context) {
    using namespace service::page;
    context.pageTable().add({
        {SPLASH_FARSI,
         {.symbol = assets::cls::SorvanFarsiLogo,
          .make = plainSymbol(assets::cls::SorvanFarsiLogo)}},
        {SPLASH_SOFTWARE,
         {.symbol = assets::cls::SoftwareLogo, .make = plainSymbol(assets::cls::SoftwareLogo)}},
        {MAIN_MENU,
         {.symbol = assets::cls::MainMenu,
          .make = pages::make<MainMenu>,
          .listener = pages::PageEntry::Listener::NewEvent}},
        {ABOUT, {.symbol = assets::cls::About, .make = plainSymbol(assets::cls::About)}},
    });
}

}  // namespace tandemlark
