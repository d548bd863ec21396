#include "pages/ListPage.h"

namespace tandemlark {

ListPage::ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style,
                   pages::ListBox::Layout layout)
    : Page(context, std::move(symbol), style),
      _list(context, *this, layout),
      extraNote_mc(&named<platform::MovieClip>("extraNote_mc")),
      preloaderBar_mc(&named<platform::MovieClip>("preloaderBar_mc")) {
    extraNote_mc->setVisible(false);
    _list.onTap([this](std::size_t row, double id) { runMainMenuFunction(row, id); });
}

void ListPage::showTitle(const std::string& text) {
    extraNote_mc->setVisible(true);
    named<platform::TextField>("extraNote_mc.groupName_txt").setText(setFarsiText(text));
}

void ListPage::listReady() {
    preloaderBar_mc->setVisible(false);
}

}  // namespace tandemlark
