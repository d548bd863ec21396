/*
 * Wires the six main-menu buttons page3 to page8 so that a mouse-up requests the page whose number
 * ends the button's name.
 */
#include "shell/MainMenu.h"

#include "assets/ClassNames.h"
#include "service/Record.h"

namespace tandemlark {

MainMenu::MainMenu(pages::Context& context) : Requester(context, assets::cls::MainMenu) {
    init();
}

void MainMenu::init() {
    for (int i = 3; i <= 8; ++i) {
        named<platform::MovieClip>("page" + std::to_string(i))
            .addEventListener(platform::MouseEvent::MOUSE_UP, this, &MainMenu::runNewPage);
    }
}

void MainMenu::runNewPage(platform::MouseEvent& e) {
    const auto* button = static_cast<platform::DisplayObject*>(e.currentTarget);
    // "page6" gives 6.
    requestPage(service::toNumber(button->name().substr(4)));
}

}  // namespace tandemlark
