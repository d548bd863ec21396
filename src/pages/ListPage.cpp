#include "pages/ListPage.h"

#include "pages/Answers.h"

namespace tandemlark {

ListPage::ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style,
                   Request request, Show show, pages::ListBox::Layout layout)
    : Page(context, std::move(symbol), style, request),
      _list(context, *this, layout),
      extraNote_mc(&named<platform::MovieClip>("extraNote_mc")),
      preloaderBar_mc(&named<platform::MovieClip>("preloaderBar_mc")),
      show_(std::move(show)) {
    extraNote_mc->setVisible(false);
    _list.onTap([this](std::size_t row, double id) { runMainMenuFunction(row, id); });
}

void ListPage::DisplayResult(soap::ResultEvent& e) {
    removePreloader();
    _records = pages::listRecords(e.result);
    answered();
    const auto makeRow = [this](std::size_t i) { return this->makeRow(i); };
    const auto ready = [this] { listReady(); };
    if (show_.refreshes)
        _list.refresh(_records.size(), makeRow, ready);
    else
        _list.show(_records.size(), makeRow, ready);
    if (show_.title) showTitle(*show_.title);
}

void ListPage::showTitle(const std::string& text) {
    extraNote_mc->setVisible(true);
    named<platform::TextField>("extraNote_mc.groupName_txt").setText(setFarsiText(text));
}

void ListPage::listReady() {
    preloaderBar_mc->setVisible(false);
    preloaderBar_mc->stop();
}

void ListPage::showWaiting(bool on) {
    Page::showWaiting(on);
    preloaderBar_mc->setVisible(on);
    if (on)
        preloaderBar_mc->play();
    else
        preloaderBar_mc->stop();
}

}  // namespace tandemlark
