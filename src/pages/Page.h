#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pages/Connections.h"
#include "pages/FarsiText.h"
#include "pages/Requester.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "soap/WebService.h"
#include "text/NPI.h"

namespace tandemlark {

// What every page class shares: it is built from the library symbol of its
// class name, asks the shell for other pages through the page request
// (`_idPage`, `_idData`, "click_btn"), converts its Persian texts with its own
// converter, and talks to the service through its own connection.
//
// Everything a page starts (requests, loaders, timers, tweens) is owned by the
// page and ends when the page is destroyed.
class Page : public Requester {
  protected:
    Page(std::string symbol, pages::FarsiStyle style);

    // Converts a text with the class's converter settings; kept in
    // _exportFarsi.
    std::u16string setFarsiText(const std::string& text);

    // The request pattern. openService: a new connection whose description
    // is being fetched, with `onLoad` called when it has loaded (never
    // inside this call). Earlier connections of the page stay alive until
    // the page goes, so their answers still arrive.
    template <class T>
    void openService(T* self, void (T::*onLoad)(soap::LoadEvent&)) {
        _movieWebService = connections_.open();
        _movieWebService->addEventListener(soap::LoadEvent::LOAD, self, onLoad);
    }
    // The operation by name from the current connection, with its fault and
    // result listeners, sent with the access text, the number (for the
    // operations that take one) and the client version (for those that take
    // it).
    template <class T>
    void sendOperation(std::string_view name, double number, T* self,
                       void (T::*onResult)(soap::ResultEvent&),
                       void (T::*onFault)(soap::FaultEvent&)) {
        _serviceOperation = &_movieWebService->getOperation(std::string(name));
        _serviceOperation->addEventListener(soap::FaultEvent::FAULT, self, onFault);
        _serviceOperation->addEventListener(soap::ResultEvent::RESULT, self, onResult);
        pages::sendOperation(*_serviceOperation, name, number);
    }

    // Shows the common connection message in error_txt.
    void showConnectionError();

    NPI _NPI;
    std::u16string _exportFarsi;
    soap::WebService* _movieWebService = nullptr;
    soap::Operation* _serviceOperation = nullptr;

    // The common skeleton of page symbols.
    platform::MovieClip* preloader_mc = nullptr;
    platform::TextField* error_txt = nullptr;

  private:
    pages::FarsiStyle style_;
    pages::Connections connections_;
};

}  // namespace tandemlark
