/*
 * Drives the section tab bar. Each of the tabs page3 to page8 gets a mouse-up listener. select
 * untints every tab and hides every highlight bar, then tints the chosen tab white, lights its bar
 * and moves louk over it. A tap both selects the tab and requests the page, while selectBar only
 * selects.
 */
#include "shell/LineMenu.h"

#include "assets/ClassNames.h"
#include "platform/Tween.h"
#include "service/Record.h"

namespace tandemlark {

using platform::Tween;
using platform::TweenVars;

LineMenu::LineMenu(pages::Context& context) : Requester(context, assets::cls::LineMenu) {
    // louk must be found before any select call, since select moves it.
    louk = &named<platform::MovieClip>("louk");
    init();
}

platform::DisplayObject& LineMenu::pageTab(int i) {
    return named<platform::MovieClip>("page" + std::to_string(i));
}
platform::DisplayObject& LineMenu::litBar(int i) {
    return named<platform::MovieClip>("lit" + std::to_string(i));
}

void LineMenu::init() {
    for (int i = 3; i <= 8; ++i) {
        litBar(i).setVisible(false);
        pageTab(i).addEventListener(platform::MouseEvent::MOUSE_UP, this, &LineMenu::runNewPage);
    }
}

void LineMenu::select(double n) {
    for (int i = 3; i <= 8; ++i) {
        // Every tab is reset first, so at most one tab stays tinted and lit after each call.
        Tween::to(pageTab(i), 1, TweenVars{.removeTint = true});
        litBar(i).setVisible(false);
    }
    // Only whole numbers 3 to 8 name a tab.
    if (!(n >= 3 && n <= 8) || n != static_cast<int>(n)) return;
    const int tab = static_cast<int>(n);
    louk->setX(pageTab(tab).x());
    Tween::to(pageTab(tab), 1, TweenVars{.tint = 0xffffffu});
    litBar(tab).setVisible(true);
}

void LineMenu::runNewPage(platform::MouseEvent& e) {
    const auto* tab = static_cast<platform::DisplayObject*>(e.currentTarget);
    // A tab named "page5" gives 5 after its first four characters are dropped.
    const double n = service::toNumber(tab->name().substr(4));
    select(n);
    requestPage(n);
}

void LineMenu::selectBar(double n) {
    select(n);
}

}  // namespace tandemlark
