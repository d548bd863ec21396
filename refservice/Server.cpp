/*
 * Runs the reference live service. start() builds the store, the live play, the operation
 * handlers, the picture maker and the content loader in that order, then binds an HttpServer whose
 * hooks call back into this class. Each request is first screened on the event thread, where a
 * SOAP POST with a wrong content type or charset is refused before its body is read. The full
 * request then reaches answer() on a worker, which routes by lowered path to the description, a
 * SOAP call, a picture or the download page. A SOAP call is parsed, may be turned into a server
 * fault by the fault rate or the fault list, is answered by LiveService and wrapped in an envelope
 * of the caller's SOAP version.
 */
#include "refservice/Server.h"

#include <algorithm>
#include <chrono>

#include "refservice/Content.h"
#include "refservice/LivePlay.h"
#include "refservice/Pictures.h"
#include "refservice/Records.h"
#include "refservice/Soap.h"
#include "refservice/Store.h"
#include "service/Settings.h"

namespace tandemlark::refservice {

namespace {

// Lowers ASCII letters byte by byte; the unsigned cast keeps bytes above 127 from reaching
// std::tolower as negative values.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// True when any query key is "wsdl" in any case, whatever its value, so "?WSDL" and "?wsdl=1" both
// ask for the description.
bool hasWsdlQuery(const HttpRequest& req) {
    return std::any_of(req.query.begin(), req.query.end(),
                       [](const auto& q) { return lowered(q.first) == "wsdl"; });
}

// Whether the fault rate picks this call: a hash of the call's number, so the
// same run of calls always gets the same faults.
bool faultPicked(std::uint64_t call, std::uint64_t seed, double rate) {
    // A rate of zero or less never faults; the fraction below is always under 1, so a rate of 1 or
    // more faults every call.
    if (rate <= 0) return false;
    // Mixes the call number with the seed into 64 bits; the same call number and seed always give
    // the same bits.
    std::uint64_t z = call * 0x9E3779B97F4A7C15ULL + seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits times 2^-53 give a fraction in [0, 1); with a rate of 0.25 about one call in
    // four falls below it.
    return static_cast<double>(z >> 11) * 0x1.0p-53 < rate;
}

// SOAP 1.1 comes as text/xml, SOAP 1.2 as application/soap+xml.
bool isSoapContentType(const std::string& value) {
    // Keeps only the media type before any parameters, lowered: "Text/XML ; charset=utf-8" becomes
    // "text/xml" once the trailing space goes.
    std::string type = lowered(value.substr(0, value.find(';')));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    return type == "text/xml" || type == "application/soap+xml";
}

HttpAnswer soapAnswer(int status, SoapVersion version, std::string envelope) {
    return HttpAnswer::text(status, std::string(contentTypeOf(version)), std::move(envelope));
}

// Screening and HTTP-level refusals come before any envelope is read, so the SOAP version is
// unknown and a 1.1 client fault is sent.
HttpAnswer clientRefusal(int status, const std::string& why) {
    return soapAnswer(status, SoapVersion::V11, faultEnvelope(SoapVersion::V11, {true, why}));
}

// Lowered request paths are compared with this, so the service path matches in any case.
const std::string kServicePathLower = lowered(RefService::kServicePath);

}  // namespace

RefService::RefService(ServiceOptions options, std::shared_ptr<ServiceClock> clock)
    : options_(std::move(options)), clock_(std::move(clock)), log_(standardErrorLog()) {
    // Without a supplied clock the matches run on wall time scaled by options_.speed.
    if (!clock_) clock_ = std::make_shared<RealServiceClock>(options_.speed);
}

RefService::~RefService() {
    stop();
}

void RefService::setLog(LogSink sink) {
    log_.setSink(std::move(sink));
}

std::optional<std::string> RefService::start() {
    // Refuses to start without an access text, before anything is opened.
    if (options_.accessText.empty()) return "no access text is set";
    std::string error;
    store_ = Store::open(options_.dbPath, error);
    if (!store_) return error;
    store_->setLog(&log_);
    // The live play, the handlers, the pictures and the content all take the store by reference,
    // so it must be open first.
    live_ = std::make_unique<LivePlay>(*store_, *clock_, options_.seed);
    service_ = std::make_unique<LiveService>(*store_, *live_, options_);
    pictures_ = std::make_unique<PictureMaker>(*store_);
    content_ = std::make_unique<Content>(*store_, *pictures_, log_, options_);
    // A failed content load ends start() with its message; the members made so far stay until
    // destruction.
    if (auto failed = content_->load()) return failed;

    HttpLimits limits;
    // Keep-alive and per-address limits are clamped to at least 1, so a zero or negative option
    // cannot switch them off.
    limits.idleSeconds = static_cast<unsigned>(std::max(1, options_.keepAliveSeconds));
    limits.requestBody = kMaxRequestBody;
    limits.connectionsPerAddress =
        static_cast<unsigned>(std::max(1, options_.connectionsPerAddress));
    HttpServer::Hooks hooks;
    hooks.screen = [this](const HttpRequest& r) { return screen(r); };
    hooks.handler = [this](const HttpRequest& r) { return answer(r); };
    // Drawing a picture takes milliseconds: it goes to a worker, so that the
    // event thread's other connections are not kept waiting.
    hooks.offload = [](const HttpRequest& r) {
        // Only paths longer than the ten-character "/pictures/" prefix, matched in any case, go to
        // a worker.
        return r.path.size() > 10 && lowered(r.path.substr(0, 10)) == "/pictures/";
    };
    hooks.refusal = [](int status, const std::string& why) {
        // Refusals of 500 and above become server faults, lower ones client faults.
        if (status >= 500)
            return soapAnswer(status, SoapVersion::V11,
                              faultEnvelope(SoapVersion::V11, {false, why}));
        return clientRefusal(status, why);
    };
    http_ = std::make_unique<HttpServer>(limits, std::move(hooks), log_);
    if (auto failed = http_->bind(options_.listenHost, options_.listenPort)) {
        // Dropping the server on a failed bind leaves serve() and serveInBackground() doing
        // nothing.
        http_.reset();
        return failed;
    }
    port_ = http_->port();
    // Refreshing starts only after the bind succeeded, so a failed start never leaves it running.
    content_->startRefreshing();
    return std::nullopt;
}

void RefService::serve() {
    if (http_) http_->run();
}

void RefService::serveInBackground() {
    // A second call while the thread is joinable is ignored, so at most one background thread
    // exists.
    if (http_ && !thread_.joinable()) thread_ = std::thread([this] { http_->run(); });
}

void RefService::stop() {
    // The server is stopped first so run() returns and the thread can be joined; the content
    // refresher stops last.
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    if (content_) content_->stop();
}

std::string RefService::baseUrl(const std::string& hostHeader) const {
    // Addresses in answers point back at the host the client used, when that
    // is a plain host[:port]; anything else falls back to our own address.
    service::Settings probe;
    probe.host = hostHeader;
    // The Host header is used only when non-empty, at most 255 bytes and accepted by the settings'
    // host check.
    if (!hostHeader.empty() && hostHeader.size() <= 255 && !probe.hostError())
        return "http://" + hostHeader;
    std::string own = options_.listenHost;
    if (own == "0.0.0.0" || own.empty()) own = "127.0.0.1";
    if (own.find(':') != std::string::npos) own = "[" + own + "]";
    return "http://" + own + ":" + std::to_string(port_);
}

// On the event thread, before a body is read: what is refused at once.
std::optional<HttpAnswer> RefService::screen(const HttpRequest& request) const {
    // Only a POST to the service path is screened; everything else goes on to answer() untouched.
    if (request.method != "POST" || lowered(request.path) != kServicePathLower) return std::nullopt;
    const std::string type = request.header("Content-Type");
    if (!isSoapContentType(type))
        return clientRefusal(415, "A SOAP request is sent as text/xml or application/soap+xml.");
    // requestCharset gives an empty string when no charset is named, which passes; only a named
    // charset outside the known set is refused.
    if (!requestCharset(type))
        return clientRefusal(415,
                             "A SOAP request is written in UTF-8, UTF-16, ISO-8859-1 or US-ASCII.");
    return std::nullopt;
}

// On a worker: the whole request is in.
HttpAnswer RefService::answer(const HttpRequest& request) {
    const std::string path = lowered(request.path);
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (path == kServicePathLower) {
        // Methods other than POST, GET and HEAD at the service path fall through to the empty 404.
        if (request.method == "POST") return soapCall(request);
        if (get) {
            const std::string base = baseUrl(request.header("Host"));
            if (hasWsdlQuery(request))
                return HttpAnswer::text(200, "text/xml; charset=utf-8",
                                        wsdlDocument(base + kServicePath));
            return HttpAnswer::text(
                200, "text/plain; charset=utf-8",
                "LiveService: the description is at " + base + kServicePath + "?wsdl\n");
        }
    } else if (get && path.starts_with("/pictures/")) {
        content_->beforeAnswer();
        // The picture name comes from the lowered path, after the ten-character prefix.
        const auto picture = pictures_->get(std::string_view(path).substr(10));
        if (!picture) return HttpAnswer::text(404, "text/plain", "no such picture\n");
        HttpAnswer a;
        a.contentType = picture->contentType;
        // The picture stays kept while it is sent: no copy.
        a.body = std::shared_ptr<const std::string>(picture, &picture->bytes);
        a.headers.emplace_back("Cache-Control", "max-age=3600");
        return a;
    } else if (get && path == "/download") {
        return HttpAnswer::text(
            200, "text/html; charset=utf-8",
            "<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
            "<title>Sorvan</title></head><body><h1>نسخه تازه سوروان</h1>"
            "<p>نسخه تازه برنامه به‌زودی در این صفحه قرار "
            "می‌گیرد.</p></body></html>");
    }
    return HttpAnswer::text(404, "", "");
}

HttpAnswer RefService::soapCall(const HttpRequest& request) {
    // Numbered before parsing, so every POST, malformed ones included, advances the sequence that
    // faultPicked hashes.
    const std::uint64_t call = calls_.fetch_add(1);
    content_->beforeAnswer();
    const auto charset = requestCharset(request.header("Content-Type"));
    // The screen has already refused unknown charsets, so the empty fallback only stands for a
    // Content-Type naming none.
    auto parsed = parseSoapCall(request.body, request.header("SOAPAction"), charset.value_or(""));
    HttpAnswer out = [&] {
        if (auto* error = std::get_if<SoapError>(&parsed))
            return soapAnswer(500, error->version, faultEnvelope(error->version, error->fault));
        const SoapCall& soap = std::get<SoapCall>(parsed);
        const auto& faulty = options_.faultOperations;
        // Injected faults come after parsing, so a busy answer still uses the caller's SOAP
        // version; an operation in faultOperations faults on every call.
        if (faultPicked(call, options_.seed, options_.faultRate) ||
            std::find(faulty.begin(), faulty.end(), soap.operation->def->name) != faulty.end())
            return soapAnswer(
                500, soap.version,
                faultEnvelope(soap.version, {false, "The service is busy; try again."}));
        auto outcome =
            service_->call(*soap.operation, soap.arguments, baseUrl(request.header("Host")));
        if (auto* fault = std::get_if<Fault>(&outcome))
            return soapAnswer(500, soap.version, faultEnvelope(soap.version, *fault));
        return soapAnswer(200, soap.version,
                          answerEnvelope(soap.version, *soap.operation, std::get<Answer>(outcome)));
    }();
    // The configured delay is set on every answer, faults included.
    out.delay = std::chrono::milliseconds(options_.delayMs);
    return out;
}

}  // namespace tandemlark::refservice
