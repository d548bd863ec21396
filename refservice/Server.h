#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "refservice/Clock.h"
#include "refservice/HttpServer.h"
#include "refservice/OnceLog.h"
#include "refservice/Options.h"

namespace tandemlark::refservice {

class Store;
class LivePlay;
class LiveService;
class PictureMaker;
class Content;

// The reference live service over HTTP:
//   GET  /uploads/dorvex/liveservice.asmx?wsdl   the description
//   POST /uploads/dorvex/liveservice.asmx        SOAP 1.1 / 1.2 calls
//   GET  /pictures/...                           the pictures the records name
//   GET  /download                               where the update link leads
// Paths match without regard to case, as on an ASMX host. Start it with
// start() (opens the store, reads the content sources, binds), then serve()
// or serveInBackground(); stop it with stop() or by destroying it.
class RefService {
  public:
    static constexpr const char* kServicePath = "/uploads/dorvex/liveservice.asmx";
    // The largest request body taken, however it is sent.
    static constexpr std::size_t kMaxRequestBody = 1u << 20;

    // `clock` drives the live matches; without one the service runs on wall
    // time multiplied by options.speed.
    explicit RefService(ServiceOptions options, std::shared_ptr<ServiceClock> clock = nullptr);
    ~RefService();
    RefService(const RefService&) = delete;
    RefService& operator=(const RefService&) = delete;

    // Where the log goes (default: standard error). Set before start().
    void setLog(LogSink sink);
    // Opens the store and binds the address; returns why it could not.
    std::optional<std::string> start();
    // Serves on the calling thread until stop() (the executable's way).
    void serve();
    // Serves on a thread of its own (the tests' way).
    void serveInBackground();
    // Any thread; returns once the service has stopped serving.
    void stop();

    int port() const { return port_; }
    const std::string& host() const { return options_.listenHost; }
    // What the log said once, by kind, and how often it happened since.
    const OnceLog& log() const { return log_; }
    // The content from outside (feeds, photos, fixtures); set by start().
    Content* content() { return content_.get(); }

  private:
    std::optional<HttpAnswer> screen(const HttpRequest& request) const;
    HttpAnswer answer(const HttpRequest& request);
    HttpAnswer soapCall(const HttpRequest& request);
    std::string baseUrl(const std::string& hostHeader) const;

    ServiceOptions options_;
    std::shared_ptr<ServiceClock> clock_;
    OnceLog log_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<LivePlay> live_;
    std::unique_ptr<LiveService> service_;
    std::unique_ptr<PictureMaker> pictures_;
    // After the store and the pictures it writes to, before the server that
    // asks it (members go in reverse order).
    std::unique_ptr<Content> content_;
    std::unique_ptr<HttpServer> http_;
    std::thread thread_;
    std::atomic<std::uint64_t> calls_{0};
    int port_ = 0;
};

}  // namespace tandemlark::refservice
