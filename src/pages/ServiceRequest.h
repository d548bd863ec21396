#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "soap/WebService.h"

namespace tandemlark::pages {

class Context;

// One request of an owner (a page, the shell, or a child clip with its own
// refresh): a connection whose description is fetched, then one operation
// of the contract sent on it with the contract's arguments.
//
// Each `open` makes a new connection and releases the one before it at the
// end of the frame, answered or not: its events never arrive. So an owner
// holds at most one connection per request however often it refreshes, and
// an older answer can never arrive after a newer request has started.
// Destroying the request ends everything it started.
class ServiceRequest {
  public:
    // Talks to the service of the session's settings, through its client;
    // the context must outlive the request.
    explicit ServiceRequest(Context& context) : context_(context) {}
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;
    ~ServiceRequest();

    // A new connection; `onLoad` runs when its description has loaded, or
    // `onFault` when it cannot be loaded (never inside this call). A failed
    // description is also reported with one line on standard error naming
    // the address and the reason.
    template <class T>
    void open(T* self, void (T::*onLoad)(soap::LoadEvent&), void (T::*onFault)(soap::FaultEvent&)) {
        soap::WebService& service = openConnection();
        service.addEventListener(soap::LoadEvent::LOAD, self, onLoad);
        service.addEventListener(soap::FaultEvent::FAULT, self, onFault);
    }

    // The operation by name on the current connection, with its fault and
    // result listeners, sent with the access text, the number (for the
    // operations that take one) and the client version (for those that take
    // it). Sending again before an answer has come sends a second call on the
    // same connection.
    template <class T>
    void send(std::string_view name, double number, T* self,
              void (T::*onResult)(soap::ResultEvent&), void (T::*onFault)(soap::FaultEvent&)) {
        soap::Operation& operation = operationOf(name);
        operation.addEventListener(soap::FaultEvent::FAULT, self, onFault);
        operation.addEventListener(soap::ResultEvent::RESULT, self, onResult);
        sendOn(operation, number);
    }

    // The current connection (null before the first open).
    soap::WebService* connection() const { return connection_.get(); }

  private:
    soap::WebService& openConnection();
    void release();
    soap::Operation& operationOf(std::string_view name);
    void sendOn(soap::Operation& operation, double number);

    Context& context_;
    std::unique_ptr<soap::WebService> connection_;
    platform::Listening faultReport_;
    platform::Listening loadReport_;
};

}  // namespace tandemlark::pages
