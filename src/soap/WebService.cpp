#include "soap/WebService.h"

#include <memory>

#include "platform/Runtime.h"

namespace tandemlark::soap {

namespace {

// Text arguments long enough to be meaningful are blanked out of fault texts
// (the access text is one of them; "2.0" and short numbers are not worth it),
// also those inside lists and structures.
void collectSecrets(const Argument& a, std::vector<std::string>& out) {
    if (const auto* s = a.text(); s && s->size() >= 6) out.push_back(*s);
    if (const auto* items = a.list())
        for (const auto& item : *items) collectSecrets(item, out);
    if (const auto* fields = a.fields())
        for (const auto& [name, value] : *fields) collectSecrets(value, out);
}

std::vector<std::string> secretsOf(const std::vector<Argument>& args) {
    std::vector<std::string> out;
    for (const auto& a : args) collectSecrets(a, out);
    return out;
}

void blankOut(std::string& text, const std::vector<std::string>& secrets) {
    for (const auto& s : secrets) {
        for (auto at = text.find(s); at != std::string::npos; at = text.find(s, at + 3))
            text.replace(at, s.size(), "***");
    }
}

}  // namespace

WebService::~WebService() = default;  // the loaders end their fetches

void WebService::close() {
    closed_ = true;
    // Cancelled, not destroyed: one of them may be the caller's caller.
    for (auto& load : loads_) load->cancel();
    held_.clear();
}

net::RequestHandle WebService::fetch(const platform::Tracked& owner, net::Request request,
                                     net::Completion done) {
    // Descriptions and calls never wait behind the pages' pictures.
    request.priority = net::Priority::Service;
    return http_.send(owner, std::move(request), std::move(done));
}

void WebService::loadWSDL(const std::string& url) {
    if (closed_) return;
    std::erase_if(loads_, [](const auto& load) { return load->finished(); });
    loads_.push_back(std::make_unique<DescriptionLoader>(
        [this](net::Request request, net::Completion done) {
            return fetch(*this, std::move(request), std::move(done));
        },
        [this](DescriptionLoader::Outcome outcome) { onDescription(std::move(outcome)); }));
    loads_.back()->start(url);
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

void WebService::onDescription(DescriptionLoader::Outcome outcome) {
    if (closed_) return;
    if (auto* error = std::get_if<std::string>(&outcome)) {
        failLoad(std::move(*error));
        return;
    }
    loadError_.clear();
    description_ = std::move(std::get<ServiceDescription>(outcome));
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
    service_.fetch(*this, std::move(std::get<net::Request>(built)),
                   [this, op = *info, secrets = std::move(secrets)](net::Response& r) {
                       answered(op, r, secrets);
                   });
}

void Operation::answered(const OperationInfo& info, net::Response& response,
                         std::vector<std::string> secrets) {
    std::erase_if(reading_, [](const auto& t) { return !t.pending(); });
    // Behind an answer still being read, every later one waits its turn.
    platform::Background* background = service_.background_;
    if (!background ||
        (response.body.size() < WebService::kBackgroundAnswerBytes && reading_.empty())) {
        deliver(decodeResponse(info, std::move(response)), secrets);
        return;
    }
    reading_.push_back(background->run(
        [this, info, response = std::move(response), secrets = std::move(secrets)]() mutable {
            // Held by pointer: a finish is copyable, an outcome need not be.
            auto outcome = std::make_shared<std::variant<Result, Fault>>(
                decodeResponse(info, std::move(response)));
            return platform::Background::Finish(
                [this, outcome, secrets] { deliver(std::move(*outcome), secrets); });
        }));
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
