#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/FarsiText.h"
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
    // The operation a page sends, and its number: the data identifier the
    // shell hands over when none is given.
    struct Request {
        std::string_view operation;
        std::optional<double> number;
    };

    Page(pages::Context& context, std::string symbol, pages::FarsiStyle style, Request request);

    // The request triple: init makes the page's connection (the one before it
    // is released, answered or not, so an older answer never shows over a
    // newer one); once its description is in, BuildServiceRequest sends the
    // page's operation; the answer reaches DisplayResult, a fault (or a
    // description that cannot be loaded) DisplayError, which shows the
    // connection message.
    void init();
    virtual void BuildServiceRequest(soap::LoadEvent& e);
    virtual void DisplayResult(soap::ResultEvent& e) = 0;
    virtual void DisplayError(soap::FaultEvent& e);

    // Converts a text with the class's converter settings; kept in
    // _farsi._exportFarsi.
    std::u16string setFarsiText(const std::string& text) { return _farsi.setFarsiText(text); }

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

    // The common skeleton of page symbols; the spinner is null once gone.
    platform::MovieClip* preloader_mc;
    platform::TextField* error_txt;

  private:
    void messageTapped(platform::MouseEvent& e);

    Request request_;
    bool askAgainOnTap_ = false;
};

}  // namespace tandemlark
