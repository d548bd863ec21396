#pragma once

#include <memory>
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
// converter, and talks to the service through its own request.
//
// Everything a page starts (requests, loaders, timers, tweens) is owned by the
// page and ends when the page is destroyed.
class Page : public Requester {
  protected:
    Page(pages::Context& context, std::string symbol, pages::FarsiStyle style);

    // Converts a text with the class's converter settings; kept in
    // _farsi._exportFarsi.
    std::u16string setFarsiText(const std::string& text) { return _farsi.setFarsiText(text); }

    // The request pattern: openService makes the page's connection (the one
    // before it is released), BuildServiceRequest then sends the page's
    // operation with sendOperation; its answer reaches DisplayResult or
    // DisplayError. A description that cannot be loaded reaches DisplayError
    // too.
    template <class T>
    void openService(T* self, void (T::*onLoad)(soap::LoadEvent&),
                     void (T::*onFault)(soap::FaultEvent&)) {
        _request.open(self, onLoad, onFault);
    }
    template <class T>
    void sendOperation(std::string_view name, double number, T* self,
                       void (T::*onResult)(soap::ResultEvent&),
                       void (T::*onFault)(soap::FaultEvent&)) {
        _request.send(name, number, self, onResult, onFault);
    }

    // Shows the common connection message in error_txt.
    void showConnectionError();
    // The page's spinner goes (at the end of the frame) once an answer is in.
    void removePreloader();

    pages::FarsiWriter _farsi;
    pages::ServiceRequest _request;

    // The common skeleton of page symbols; the spinner is null once gone.
    platform::MovieClip* preloader_mc;
    platform::TextField* error_txt;
};

}  // namespace tandemlark
