#include "refservice/Server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "refservice/HttpWorkers.h"
#include "refservice/LivePlay.h"
#include "refservice/Pictures.h"
#include "refservice/Records.h"
#include "refservice/Soap.h"
#include "refservice/Store.h"
#include "service/Settings.h"

namespace tandemlark::refservice {

namespace {

bool hasWsdlQuery(const httplib::Request& req) {
    for (const auto& [key, value] : req.params) {
        std::string lower = key;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower == "wsdl") return true;
    }
    return false;
}

// Whether the fault rate picks this call: a hash of the call's number, so the
// same run of calls always gets the same faults.
bool faultPicked(std::uint64_t call, std::uint64_t seed, double rate) {
    if (rate <= 0) return false;
    std::uint64_t z = call * 0x9E3779B97F4A7C15ULL + seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53 < rate;
}

// SOAP 1.1 comes as text/xml, SOAP 1.2 as application/soap+xml.
bool isSoapContentType(std::string value) {
    value = value.substr(0, value.find(';'));
    for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value == "text/xml" || value == "application/soap+xml";
}

}  // namespace

RefService::RefService(ServiceOptions options, std::shared_ptr<ServiceClock> clock)
    : options_(std::move(options)), clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_shared<RealServiceClock>(options_.speed);
}

RefService::~RefService() {
    stop();
}

std::optional<std::string> RefService::start() {
    if (options_.accessText.empty()) return "no access text is set";
    std::string error;
    store_ = Store::open(options_.dbPath, error);
    if (!store_) return error;
    live_ = std::make_unique<LivePlay>(*store_, *clock_, options_.seed);
    service_ = std::make_unique<LiveService>(*store_, *live_, options_);
    pictures_ = std::make_unique<PictureMaker>(*store_);
    ConnectionLimits limits;
    limits.keepAliveIdle = std::chrono::seconds(options_.keepAliveSeconds);
    http_ = std::make_unique<GuardedServer>(limits);
    // Only SO_REUSEADDR: binding must fail while another process listens on
    // the port (with SO_REUSEPORT two services would share it and split the
    // connections between them).
    http_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    installRoutes();
    if (options_.listenPort == 0) {
        port_ = http_->bind_to_any_port(options_.listenHost);
        if (port_ <= 0) return "cannot listen on " + options_.listenHost;
    } else {
        if (!http_->bind_to_port(options_.listenHost, options_.listenPort))
            return "cannot listen on " + options_.listenHost + ":" +
                   std::to_string(options_.listenPort) +
                   " (is another program, or another service, using that port?)";
        port_ = options_.listenPort;
    }
    http_->widenBacklog(1024);
    return std::nullopt;
}

void RefService::serve() {
    if (http_) http_->listen_after_bind();
}

void RefService::serveInBackground() {
    if (http_ && !thread_.joinable()) {
        thread_ = std::thread([this] { http_->listen_after_bind(); });
        // A stop before the server runs would be lost and the join would wait
        // for ever.
        while (!http_->is_running()) std::this_thread::yield();
    }
}

void RefService::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string RefService::baseUrl(const std::string& hostHeader) const {
    // Addresses in answers point back at the host the client used, when that
    // is a plain host[:port]; anything else falls back to our own address.
    service::Settings probe;
    probe.host = hostHeader;
    if (!hostHeader.empty() && hostHeader.size() <= 255 && !probe.hostError())
        return "http://" + hostHeader;
    std::string own = options_.listenHost;
    if (own == "0.0.0.0" || own.empty()) own = "127.0.0.1";
    if (own.find(':') != std::string::npos) own = "[" + own + "]";
    return "http://" + own + ":" + std::to_string(port_);
}

void RefService::installRoutes() {
    http_->Get(kServicePath, [this](const httplib::Request& req, httplib::Response& res) {
        const std::string base = baseUrl(req.get_header_value("Host"));
        if (hasWsdlQuery(req)) {
            res.set_content(wsdlDocument(base + kServicePath), "text/xml; charset=utf-8");
        } else {
            res.set_content("LiveService: the description is at " + base + kServicePath + "?wsdl\n",
                            "text/plain; charset=utf-8");
        }
    });

    http_->Post(kServicePath, [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& read) {
        // The body is read here, not before: its limit holds however it is
        // sent (with a length or in chunks), and nothing is kept past it.
        auto refuse = [&](int status, const std::string& why) {
            res.status = status;
            res.set_content(faultEnvelope(SoapVersion::V11, {true, why}),
                            std::string(contentTypeOf(SoapVersion::V11)));
        };
        if (!isSoapContentType(req.get_header_value("Content-Type"))) {
            GuardedServer::closeAfterAnswer();
            return refuse(415, "A SOAP request is sent as text/xml or application/soap+xml.");
        }
        if (req.has_header("Content-Length") &&
            req.get_header_value<std::uint64_t>("Content-Length") > kMaxRequestBody) {
            GuardedServer::closeAfterAnswer();
            return refuse(413, "The request is larger than 1 MiB.");
        }
        std::string body;
        bool tooLong = false;
        const bool complete = read([&](const char* data, std::size_t length) {
            if (length > kMaxRequestBody - body.size()) return !(tooLong = true);
            body.append(data, length);
            return true;
        });
        if (!complete) {
            GuardedServer::closeAfterAnswer();
            return tooLong ? refuse(413, "The request is larger than 1 MiB.")
                           : refuse(400, "The request body could not be read.");
        }
        const std::uint64_t call = calls_.fetch_add(1);
        if (options_.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
        auto parsed = parseSoapCall(body, req.get_header_value("SOAPAction"));
        if (auto* error = std::get_if<SoapError>(&parsed)) {
            res.status = 500;
            res.set_content(faultEnvelope(error->version, error->fault),
                            std::string(contentTypeOf(error->version)));
            return;
        }
        const SoapCall& soap = std::get<SoapCall>(parsed);
        const auto type = std::string(contentTypeOf(soap.version));
        const auto& faulty = options_.faultOperations;
        if (faultPicked(call, options_.seed, options_.faultRate) ||
            std::find(faulty.begin(), faulty.end(), soap.operation->def->name) != faulty.end()) {
            res.status = 500;
            res.set_content(faultEnvelope(soap.version, {false, "The service is busy; try again."}),
                            type);
            return;
        }
        auto answer =
            service_->call(*soap.operation, soap.arguments, baseUrl(req.get_header_value("Host")));
        if (auto* fault = std::get_if<Fault>(&answer)) {
            res.status = 500;
            res.set_content(faultEnvelope(soap.version, *fault), type);
            return;
        }
        res.set_content(answerEnvelope(soap.version, *soap.operation, std::get<Answer>(answer)),
                        type);
    });

    http_->Get(R"(/pictures/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto picture = pictures_->get(req.matches[1].str());
        if (!picture) {
            res.status = 404;
            res.set_content("no such picture\n", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(picture->bytes, picture->contentType);
    });

    http_->Get("/download", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
            "<title>Sorvan</title></head><body><h1>نسخه تازه سوروان</h1>"
            "<p>نسخه تازه برنامه به‌زودی در این صفحه قرار "
            "می‌گیرد.</p></body></html>",
            "text/html; charset=utf-8");
    });

    // Anything else the server cannot do is still answered, never dropped.
    http_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content(faultEnvelope(SoapVersion::V11, {false, "Internal error."}),
                            std::string(contentTypeOf(SoapVersion::V11)));
        });
    http_->set_payload_max_length(kMaxRequestBody);
    // Answers go out as headers then body; without this, Nagle's algorithm
    // holds the body until the client's delayed acknowledgement (~40 ms).
    http_->set_tcp_nodelay(true);
}

}  // namespace tandemlark::refservice
