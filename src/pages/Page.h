#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/FarsiText.h"
#include "pages/Refresh.h"
#include "pages/Requester.h"
#include "pages/ServiceRequest.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "soap/WebService.h"
#include "text/NPI.h"

namespace tandemlark {

// What every page class shares: it is built from the library symbol of its
// class name, asks the shell for other pages through the page request
// (`_idPage`, `_idData`, "click_btn"), converts its Persian texts with its own
// converter, and talks to the service through its own request, sending its
// one operation in the request triple below.
//
// Everything a page starts (requests, loaders, timers, tweens) is owned by the
// page and ends when the page is destroyed.
class Page : public Requester {
  protected:
    struct Request {
        // The operation the page sends, and its number: the data identifier
        // the shell hands over when none is given.
        std::string_view operation;
        std::optional<double> number;
        // Asks again every minute for as long as the page exists (or until
        // it leaves: stopRefreshing).
        bool everyMinute = false;
        // The named child that holds what the answer shows: hidden until an
        // answer is in, then faded in over half a second.
        const char* panel = nullptr;
    };

    Page(pages::Context& context, std::string symbol, pages::FarsiStyle style, Request request);

    // The request triple: init makes the page's connection (the one before it
    // is released, answered or not, so an older answer never shows over a
    // newer one) and, for a page that asks every minute, counts the minute;
    // once the description is in, BuildServiceRequest sends the page's
    // operation; the answer reaches DisplayResult (after the panel starts
    // fading in), a fault (or a description that cannot be loaded)
    // DisplayError, which shows the connection message. A minute later
    // timerListener starts it all again.
    void init();
    void timerListener();
    // No more minute refreshes: the page is being left.
    void stopRefreshing() { _update.stop(); }
    virtual void BuildServiceRequest(soap::LoadEvent& e);
    virtual void DisplayResult(soap::ResultEvent& e) = 0;
    virtual void DisplayError(soap::FaultEvent& e);

    // Converts a text with the class's converter settings; kept in
    // _farsi._exportFarsi.
    std::u16string setFarsiText(std::string_view text) { return _farsi.setFarsiText(text); }

    // Shows the common connection message in error_txt; the spinners stop
    // and go. Until the page has shown an answer, a tap on the message asks
    // again (the spinners turning meanwhile).
    void showConnectionError();
    // The page's spinners turn and show while an answer is awaited, or stop
    // and go (a spinner already removed stays so).
    virtual void showWaiting(bool on);
    // The page's spinner goes (at the end of the frame) once an answer is in.
    void removePreloader();

    pages::FarsiWriter _farsi;
    pages::ServiceRequest _request;
    pages::MinuteRefresh _update;

    // The common skeleton of page symbols; the spinner is null once gone.
    platform::MovieClip* preloader_mc;
    platform::TextField* error_txt;

  private:
    void answered(soap::ResultEvent& e);
    void messageTapped(platform::MouseEvent& e);

    Request request_;
    platform::MovieClip* panel_ = nullptr;
    bool askAgainOnTap_ = false;
};

}  // namespace tandemlark
