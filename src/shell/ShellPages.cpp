#include "shell/ShellPages.h"

#include "assets/ClassNames.h"
#include "assets/Library.h"
#include "pages/PageTable.h"
#include "service/Fields.h"
#include "shell/MainMenu.h"

namespace tandemlark {

namespace {
std::function<std::unique_ptr<platform::MovieClip>()> plainSymbol(const char* className) {
    return [className] { return assets::Library::shared().create(className); };
}
}  // namespace

void registerShellPages() {
    using L = PageEntry::Listener;
    namespace page = service::page;
    registerPage(page::SPLASH_FARSI,
                 {assets::cls::SorvanFarsiLogo, plainSymbol(assets::cls::SorvanFarsiLogo), false,
                  std::nullopt, L::None});
    registerPage(page::SPLASH_SOFTWARE,
                 {assets::cls::SoftwareLogo, plainSymbol(assets::cls::SoftwareLogo), false,
                  std::nullopt, L::None});
    registerPage(page::MAIN_MENU,
                 {assets::cls::MainMenu, [] { return std::make_unique<MainMenu>(); }, false,
                  std::nullopt, L::NewEvent});
    registerPage(page::ABOUT, {assets::cls::About, plainSymbol(assets::cls::About), false,
                               std::nullopt, L::None});
}

}  // namespace tandemlark
