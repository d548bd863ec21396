#include "pages/ServiceRequest.h"

#include <cstdio>

#include "pages/Environment.h"
#include "platform/Runtime.h"
#include "service/Operations.h"

namespace tandemlark::pages {

ServiceRequest::~ServiceRequest() {
    // The connection may be the one dispatching right now.
    release();
}

namespace {
// The last line written: the requests that fail together (the login and the
// version check, a page and its scoreboard) say it once. A description that
// loads clears it, so a service lost again is reported again.
std::string& lastReport() {
    static std::string line;
    return line;
}
}  // namespace

void reportUnreachable(const std::string& url, const std::string& why) {
    const std::string line = "sorvan: the service at " + url + " cannot be reached: " + why;
    if (line == lastReport()) return;
    lastReport() = line;
    std::fprintf(stderr, "%s\n", line.c_str());
}

soap::WebService& ServiceRequest::openConnection() {
    release();
    connection_ = std::make_unique<soap::WebService>();
    const std::string url = settings().wsdlUrl();
    // Reported before the owner hears of it, so the line is written even if
    // the owner goes in its handler.
    connection_->addEventListener(soap::FaultEvent::FAULT, reporter_, [url](platform::Event& e) {
        if (auto* fault = dynamic_cast<soap::FaultEvent*>(&e))
            reportUnreachable(url, fault->faultString);
    });
    connection_->addEventListener(soap::LoadEvent::LOAD, reporter_,
                                  [](platform::Event&) { lastReport().clear(); });
    connection_->loadWSDL(url);
    return *connection_;
}

void ServiceRequest::release() {
    if (connection_) connection_->close();
    platform::disposeLater(connection_);
}

soap::Operation& ServiceRequest::operationOf(std::string_view name) {
    // A send before any open gets a connection of its own.
    if (!connection_) openConnection();
    return connection_->getOperation(name);
}

void ServiceRequest::sendOn(soap::Operation& operation, double number) {
    // The arguments of the contract; a name the contract lacks sends nothing.
    if (const service::OperationDef* def = service::findOperation(operation.name()))
        operation.send(service::argumentsFor(*def, settings(), number));
}

}  // namespace tandemlark::pages
