#include "pages/ListPage.h"

namespace tandemlark {

ListPage::ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style,
                   pages::ListBox::Layout layout)
    : Page(context, std::move(symbol), style), _list(context, *this, layout) {
    extraNote_mc = child<platform::MovieClip>("extraNote_mc");
    preloaderBar_mc = child<platform::MovieClip>("preloaderBar_mc");
    if (extraNote_mc) extraNote_mc->setVisible(false);
    _list.onTap([this](std::size_t row, double id) { runMainMenuFunction(row, id); });
}

void ListPage::showTitle(const std::string& text) {
    if (!extraNote_mc) return;
    extraNote_mc->setVisible(true);
    if (auto* title = extraNote_mc->child<platform::TextField>("groupName_txt"))
        title->setText(setFarsiText(text));
}

void ListPage::listReady() {
    if (preloaderBar_mc) preloaderBar_mc->setVisible(false);
}

}  // namespace tandemlark
