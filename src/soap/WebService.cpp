#include "soap/WebService.h"

#include <memory>

#include "platform/Runtime.h"

namespace tandemlark::soap {

namespace {

// Text arguments long enough to be meaningful are blanked out of fault texts
// (the access text is one of them; "2.0" and short numbers are not worth it).
std::vector<std::string> secretsOf(const std::vector<Argument>& args) {
    std::vector<std::string> out;
    for (const auto& a : args) {
        if (const auto* s = std::get_if<std::string>(&a); s && s->size() >= 6) out.push_back(*s);
    }
    return out;
}

void blankOut(std::string& text, const std::vector<std::string>& secrets) {
    for (const auto& s : secrets) {
        for (auto at = text.find(s); at != std::string::npos; at = text.find(s, at + 3))
            text.replace(at, s.size(), "***");
    }
}

}  // namespace

WebService::~WebService() {
    for (auto& h : loads_) h.cancel();
}

void WebService::close() {
    closed_ = true;
    for (auto& h : loads_) h.cancel();
    loads_.clear();
    held_.clear();
}

void WebService::loadWSDL(const std::string& url) {
    if (closed_) return;
    net::Request req;
    req.url = url;
    loads_.push_back(
        http_.send(*this, std::move(req), [this](const net::Response& r) { onDescription(r); }));
}

Operation& WebService::getOperation(std::string_view name) {
    auto it = operations_.find(name);
    if (it == operations_.end())
        it = operations_
                 .emplace(std::string(name),
                          std::unique_ptr<Operation>(new Operation(*this, std::string(name))))
                 .first;
    return *it->second;
}

void WebService::onDescription(const net::Response& response) {
    std::erase_if(loads_, [](const auto& h) { return !h.active(); });
    if (closed_) return;
    if (!response.ok()) {
        failLoad(response.completed()
                     ? "the description answered HTTP status " + std::to_string(response.status)
                     : response.error);
        return;
    }
    auto parsed = parseWsdl(response.body);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        failLoad("not a service description: " + *error);
        return;
    }
    loadError_.clear();
    description_ = std::move(std::get<ServiceDescription>(parsed));
    auto held = std::move(held_);
    held_.clear();
    for (auto& call : held) call.operation->dispatchCall(call.args);
    LoadEvent e;
    dispatchEvent(e);
}

void WebService::failLoad(std::string why) {
    loadError_ = std::move(why);
    // Held calls stay held: a later description may still carry them.
    FaultEvent e(Fault{faultcode::DESCRIPTION, loadError_, {}});
    dispatchEvent(e);
}

void Operation::send(std::vector<Argument> args) {
    if (service_.closed()) return;
    ++pending_;
    if (!service_.ready()) {
        service_.held_.push_back({this, std::move(args)});
        return;
    }
    dispatchCall(args);
}

void Operation::dispatchCall(const std::vector<Argument>& args) {
    auto secrets = secretsOf(args);
    const ServiceDescription& desc = *service_.description();
    const OperationInfo* info = desc.find(name_);
    if (!info) {
        deliverLater(
            Fault{
                faultcode::NO_SUCH_OPERATION, "the service has no operation \"" + name_ + "\"", {}},
            std::move(secrets));
        return;
    }
    auto built = buildRequest(desc, *info, args);
    if (auto* fault = std::get_if<Fault>(&built)) {
        deliverLater(std::move(*fault), std::move(secrets));
        return;
    }
    // The operation info stays valid: the description is only replaced by a
    // later load, and a copy travels with the request.
    service_.http_.send(*this, std::move(std::get<net::Request>(built)),
                        [this, op = *info, secrets = std::move(secrets)](const net::Response& r) {
                            deliver(decodeResponse(op, r), secrets);
                        });
}

void Operation::deliverLater(std::variant<Result, Fault> outcome,
                             std::vector<std::string> secrets) {
    auto& runtime = service_.http_.runtime();
    auto id = std::make_shared<platform::Runtime::TickerId>(0);
    *id = runtime.addTicker(
        platform::Phase::Network, *this,
        [this, &runtime, id, outcome = std::move(outcome), secrets = std::move(secrets)]() mutable {
            runtime.removeTicker(*id);
            deliver(std::move(outcome), secrets);
        });
}

void Operation::deliver(std::variant<Result, Fault> outcome,
                        const std::vector<std::string>& secrets) {
    if (pending_ > 0) --pending_;
    if (service_.closed()) return;
    if (auto* result = std::get_if<Result>(&outcome)) {
        ResultEvent e(std::move(*result));
        dispatchEvent(e);
        return;
    }
    Fault f = std::move(std::get<Fault>(outcome));
    blankOut(f.faultCode, secrets);
    blankOut(f.faultString, secrets);
    blankOut(f.faultDetail, secrets);
    FaultEvent e(std::move(f));
    dispatchEvent(e);
}

}  // namespace tandemlark::soap
