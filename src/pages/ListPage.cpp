/*
 * Implements a page that requests a list and shows the answer in a ListBox, with an optional title
 * bar and an optional spinner bar found by name in the page symbol. Each answer replaces the
 * records. A page that asks every minute refreshes its list in place; any other page shows a new
 * list.
 */
#include "pages/ListPage.h"

#include "pages/Answers.h"

namespace tandemlark {

ListPage::ListPage(pages::Context& context, std::string symbol, pages::FarsiStyle style,
                   Request request, Show show, pages::ListBox::Layout layout)
    : Page(context, std::move(symbol), style, request),
      extraNote_mc(show.titleBar ? &named<platform::MovieClip>("extraNote_mc") : nullptr),
      preloaderBar_mc(show.barSpinner ? &named<platform::MovieClip>("preloaderBar_mc") : nullptr),
      _list(context, show.holder ? named<platform::MovieClip>(show.holder) : *this, layout),
      show_(std::move(show)),
      refreshes_(request.everyMinute) {
    // The title bar stays hidden until showTitle is called.
    if (extraNote_mc) extraNote_mc->setVisible(false);
    _list.onTap([this](std::size_t row, double id) { runMainMenuFunction(row, id); });
}

void ListPage::DisplayResult(soap::ResultEvent& e) {
    // A show-once page ignores every answer after its first list exists.
    if (show_.once && _list.box()) return;
    removePreloader();
    _records = pages::listRecords(e.result);
    answered();
    const auto makeRow = [this](std::size_t i) { return this->makeRow(i); };
    const auto ready = [this] { listReady(); };
    // Refreshing keeps the reader's place and skips the fade; a new list fades in after its
    // pictures.
    if (refreshes_)
        _list.refresh(_records.size(), makeRow, ready);
    else
        _list.show(_records.size(), makeRow, ready);
    // The title is set again on every answer, after the list has been started.
    if (show_.title) showTitle(*show_.title);
}

void ListPage::showTitle(const std::string& text) {
    if (!extraNote_mc) return;
    extraNote_mc->setVisible(true);
    named<platform::TextField>("extraNote_mc.groupName_txt").setText(setFarsiText(text));
}

void ListPage::listReady() {
    // The spinner bar stops when the list becomes ready, not when the answer arrives.
    if (!preloaderBar_mc) return;
    preloaderBar_mc->setVisible(false);
    preloaderBar_mc->stop();
}

void ListPage::showWaiting(bool on) {
    Page::showWaiting(on);
    if (!preloaderBar_mc) return;
    preloaderBar_mc->setVisible(on);
    // Waiting shows and plays the bar; ending the wait hides and stops it. Pages without a bar
    // only get the base behaviour.
    if (on)
        preloaderBar_mc->play();
    else
        preloaderBar_mc->stop();
}

}  // namespace tandemlark
