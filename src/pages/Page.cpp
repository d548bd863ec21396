#include "pages/Page.h"

#include "pages/Environment.h"
#include "service/Operations.h"

namespace tandemlark {

Page::Page(std::string symbol, pages::FarsiStyle style)
    : Requester(std::move(symbol)), _NPI(pages::makeConverter()), style_(style) {
    preloader_mc = part<platform::MovieClip>("preloader_mc");
    error_txt = part<platform::TextField>("error_txt");
}

std::u16string Page::setFarsiText(const std::string& text) {
    _exportFarsi = pages::convertFarsi(_NPI, style_, text);
    return _exportFarsi;
}

void Page::showConnectionError() {
    const std::u16string message = setFarsiText(pages::CONNECTION_ERROR);
    if (error_txt) error_txt->setText(message);
}

soap::WebService* Page::newConnection() {
    connections_.push_back(std::make_unique<soap::WebService>());
    soap::WebService* service = connections_.back().get();
    service->loadWSDL(pages::settings().wsdlUrl());
    return service;
}

void Page::sendCurrent(std::string_view name, double number) {
    const service::OperationDef* def = service::findOperation(name);
    if (!def || !_serviceOperation) return;
    _serviceOperation->send(service::argumentsFor(*def, pages::settings(), number));
}

}  // namespace tandemlark
