#include "pages/ServiceRequest.h"

#include <cstdio>

#include "pages/Context.h"
#include "service/Operations.h"

namespace tandemlark::pages {

ServiceRequest::~ServiceRequest() {
    // The connection may be the one dispatching right now.
    release();
}

soap::WebService& ServiceRequest::openConnection() {
    release();
    connection_ =
        std::make_unique<soap::WebService>(context_.http(), &context_.platform().background());
    const std::string url = context_.settings().wsdlUrl();
    // Reported before the owner hears of it, so the line is written even if
    // the owner goes in its handler.
    UnreachableReport& report = context_.unreachable();
    faultReport_ = connection_->listen(
        soap::FaultEvent::FAULT,
        [&report, url](soap::FaultEvent& e) { report.report(url, e.faultString); });
    loadReport_ = connection_->listen(soap::LoadEvent::LOAD,
                                      [&report](soap::LoadEvent&) { report.reachable(); });
    connection_->loadWSDL(url);
    return *connection_;
}

void ServiceRequest::release() {
    faultReport_.end();
    loadReport_.end();
    if (connection_) connection_->close();
    context_.runtime().disposeLater(connection_);
}

soap::Operation& ServiceRequest::operationOf(std::string_view name) {
    // A send before any open gets a connection of its own.
    if (!connection_) openConnection();
    return connection_->getOperation(name);
}

void ServiceRequest::sendOn(soap::Operation& operation, double number) {
    // The arguments of the contract; a name the contract lacks sends nothing.
    if (const service::OperationDef* def = service::findOperation(operation.name()))
        operation.send(service::argumentsFor(*def, context_.settings(), number));
}

}  // namespace tandemlark::pages
