#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/HttpClient.h"
#include "platform/Background.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "soap/Argument.h"
#include "soap/DescriptionLoader.h"
#include "soap/Envelope.h"
#include "soap/Result.h"
#include "soap/Wsdl.h"

namespace tandemlark::soap {

struct LoadEvent : platform::Event {
    static constexpr platform::EventType<LoadEvent> LOAD{"load"};
    LoadEvent() : Event(LOAD, false, this) {}
};

struct ResultEvent : platform::Event {
    static constexpr platform::EventType<ResultEvent> RESULT{"result"};
    explicit ResultEvent(Result r) : Event(RESULT, false, this), result(std::move(r)) {}
    Result result;
};

// The texts never carry the call's text arguments (the access text among
// them): a service that echoes them back has them blanked out.
struct FaultEvent : platform::Event {
    static constexpr platform::EventType<FaultEvent> FAULT{"fault"};
    explicit FaultEvent(Fault f)
        : Event(FAULT, false, this),
          faultCode(std::move(f.faultCode)),
          faultString(std::move(f.faultString)),
          faultDetail(std::move(f.faultDetail)) {}
    std::string faultCode;
    std::string faultString;
    std::string faultDetail;
};

class WebService;

// One operation of a service, by name. Each send yields exactly one
// ResultEvent::RESULT or FaultEvent::FAULT on this object, later (never
// inside send), between frames, in the order the answers arrive. A large
// answer is read in the service's background (when it has one), a frame or
// so after it arrives; the answers after it wait their turn behind it.
class Operation : public platform::EventDispatcher {
  public:
    const std::string& name() const { return name_; }

    void send(std::vector<Argument> args);
    // The live contract's arguments (texts and numbers), as the service
    // contract lists them.
    void send(const std::vector<Scalar>& args) {
        send(std::vector<Argument>(args.begin(), args.end()));
    }
    // send("text", 12, Argument::List{1, 2}, ...): positionally.
    template <class... A>
    requires(std::is_constructible_v<Argument, A>&&...) void send(A&&... args) {
        std::vector<Argument> v;
        v.reserve(sizeof...(A));
        (v.emplace_back(std::forward<A>(args)), ...);
        send(std::move(v));
    }

    // Calls sent and not yet answered (held ones included).
    std::size_t pending() const { return pending_; }

  private:
    friend class WebService;
    Operation(WebService& service, std::string name) : service_(service), name_(std::move(name)) {}

    void dispatchCall(const std::vector<Argument>& args);
    void deliverLater(std::variant<Result, Fault> outcome, std::vector<std::string> secrets);
    void deliver(std::variant<Result, Fault> outcome, const std::vector<std::string>& secrets);
    void answered(const OperationInfo& info, net::Response& response,
                  std::vector<std::string> secrets);

    WebService& service_;
    std::string name_;
    std::size_t pending_ = 0;
    // Answers being read in the background, oldest first.
    std::vector<platform::Background::Ticket> reading_;
};

// A SOAP client for one service: loads its WSDL description, then invokes its
// operations by name. The description counts as loaded once every document it
// imports or includes is in as well (DescriptionLoader says which it follows);
// LoadEvent::LOAD comes then, once per successful loadWSDL, later than the
// call. A description that cannot be fetched or read, or one of its imports,
// raises a FaultEvent::FAULT on the service itself (code
// "Client.Description", the reason in faultString) and no request goes out;
// calls made before the description has loaded are held and sent once one
// has (a failed load keeps them held). Destroying or closing the service ends
// its requests silently.
class WebService : public platform::EventDispatcher {
  public:
    // Answers of at least this many bytes are read in the background.
    static constexpr std::size_t kBackgroundAnswerBytes = 64 * 1024;

    // Talks through the session's HTTP client and reads large answers in
    // `background` (null: every answer in the frame it arrives); both must
    // outlive it.
    explicit WebService(net::HttpClient& http, platform::Background* background = nullptr)
        : http_(http), background_(background) {}
    ~WebService() override;

    void loadWSDL(const std::string& url);
    // The same operation object for the same name, also before the load.
    Operation& getOperation(std::string_view name);

    // Ends every request of the service at once: nothing is dispatched by
    // it or its operations afterwards, also later in the current frame.
    void close();
    bool closed() const { return closed_; }

    bool ready() const { return description_.has_value(); }
    const ServiceDescription* description() const {
        return description_ ? &*description_ : nullptr;
    }
    // Why the last description could not be used ("" when it could).
    const std::string& loadError() const { return loadError_; }

  private:
    friend class Operation;
    struct HeldCall {
        Operation* operation;
        std::vector<Argument> args;
    };

    // Every HTTP request of the service and its operations (the description,
    // its imports, the calls) leaves through here; `owner` ends it.
    net::RequestHandle fetch(const platform::Tracked& owner, net::Request request,
                             net::Completion done);
    void onDescription(DescriptionLoader::Outcome outcome);
    void failLoad(std::string why);

    net::HttpClient& http_;
    platform::Background* background_;
    std::optional<ServiceDescription> description_;
    std::string loadError_;
    std::map<std::string, std::unique_ptr<Operation>, std::less<>> operations_;
    std::vector<HeldCall> held_;
    std::vector<std::unique_ptr<DescriptionLoader>> loads_;
    bool closed_ = false;
};

}  // namespace tandemlark::soap
