/*
 * Opens the service connections that their owner keeps, and sends named operations with the
 * arguments the operation table builds from the shared settings and a number.
 */
#include "pages/Connections.h"

#include "pages/Environment.h"
#include "service/Operations.h"

namespace tandemlark::pages {

soap::WebService* Connections::open() {
    services_.push_back(std::make_unique<soap::WebService>());
    services_.back()->loadWSDL(settings().wsdlUrl());
    return services_.back().get();
}

void sendOperation(soap::Operation& operation, std::string_view name, double number) {
    if (const service::OperationDef* def = service::findOperation(name))
        operation.send(service::argumentsFor(*def, settings(), number));
}

}  // namespace tandemlark::pages
