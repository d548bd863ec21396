#pragma once

// A live service whose answers a test writes: the ASMX description of the
// SOAP fixture, canned answers per operation, and pictures, on a loopback
// port. Every call's body is kept for the test to read.
//
// Pictures: /pic/okN.png (110 x 110, any number N, so that each address is
// its own picture), /pic/thumbN.jpg (110 x 110), /pic/photoN.jpg (a 480 x 720
// photo), /pic/heldN.png (answered once released, each holding a server
// thread meanwhile), /pic/size-WxH.png, /pic/notpicture.png,
// /pic/missing.png (404), and unansweredPicture() (never answered, no thread
// held).
//
// Every answer closes its connection, unless the service is made to keep
// connections alive between requests (for any number of them) as an ASMX
// host does.

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "service/Record.h"
#include "support/HoldingServer.h"
#include "support/Loopback.h"
#include "support/Pictures.h"

namespace tandemlark::testing {

class FakeService {
  public:
    struct Answer {
        enum class Kind { Text, List, Fault } kind = Kind::Text;
        std::string text;
        std::vector<std::string> items;
        // Held answers wait at the service until releaseHeldAnswers().
        bool held = false;
    };
    static Answer text(std::string t) { return {Answer::Kind::Text, std::move(t), {}}; }
    static Answer list(std::vector<std::string> items) {
        return {Answer::Kind::List, {}, std::move(items)};
    }
    static Answer fault() { return {Answer::Kind::Fault, {}, {}}; }
    // A record text: the fields joined with the record separator.
    static std::string record(const std::vector<std::string>& fields) {
        std::string r;
        for (std::size_t i = 0; i < fields.size(); ++i)
            r += (i ? std::string(service::Record::SEPARATOR) : "") + fields[i];
        return r;
    }
    static Answer held(Answer a) {
        a.held = true;
        return a;
    }

    // A request as served: its headers' arrival and its answer's end, on the
    // steady clock in milliseconds (the same clock in every process of the
    // machine).
    struct Served {
        std::string method;
        std::string target;  // path and query
        httplib::Headers headers;
        std::string body;
        int status = 0;
        std::size_t answerBytes = 0;  // as sent (compressed when asked)
        int clientPort = 0;           // which connection it came on
        double arrivedMs = 0;
        double answeredMs = 0;
    };

    explicit FakeService(bool keepAlive = false) {
        answers_["LoginUserByVer"] = text("1");
        answers_["CurrentVersion"] = text("2.0");
        server_ = std::make_unique<LoopbackServer>(
            [this, keepAlive](httplib::Server& s) {
                routes(s);
                // As an ASMX host does: a connection serves any number of
                // requests until it idles.
                if (keepAlive) s.set_keep_alive_max_count(std::numeric_limits<std::size_t>::max());
            },
            keepAlive);
    }

    void answer(const std::string& operation, Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[operation] = std::move(a);
    }
    // The next call of an operation gets this answer; queued answers are used
    // in order before the standing one of answer().
    void answerNext(const std::string& operation, Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_[operation].push_back(std::move(a));
    }
    // Lets every held answer go, those waiting now and those still to come.
    void releaseHeldAnswers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answersReleased_ = true;
        }
        heldCv_.notify_all();
    }
    // How many answers of an operation the service has written so far.
    std::size_t answered(const std::string& operation) {
        std::lock_guard<std::mutex> lock(mutex_);
        return answered_[operation];
    }
    // Pictures under /pic/held*.png are answered only once released.
    void releaseHeldPictures() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        heldCv_.notify_all();
    }
    ~FakeService() {
        releaseHeldPictures();
        releaseHeldAnswers();
    }

    std::string hostPort() const { return server_->hostPort(); }
    std::string picture(const std::string& name) const { return server_->url("/pic/" + name); }
    // The address of a picture on a host that takes the request and never
    // answers (until the service goes).
    std::string unansweredPicture(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!holding_) holding_ = std::make_unique<HoldingServer>();
        return holding_->url("/pic/" + name);
    }
    // Called on a server thread with the operation's name as each answer
    // leaves (after answered() counts it). Set before the client calls.
    void onAnswer(std::function<void(const std::string& operation)> observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        onAnswer_ = std::move(observer);
    }
    // Called on a server thread once each answer has been written, whatever
    // the route. Set before the client calls.
    void onServed(std::function<void(const Served&)> observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        onServed_ = std::move(observer);
    }
    // The bodies of the calls of an operation, in order.
    std::vector<std::string> calls(const std::string& operation) {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_[operation];
    }

  private:
    static void appendEscaped(std::string& out, const std::string& s) {
        for (char c : s) {
            if (c == '<') {
                out += "&lt;";
            } else if (c == '&') {
                out += "&amp;";
            } else {
                out += c;
            }
        }
    }

    static std::string png(int w = 110, int h = 110) { return pngOf(w, h, 0xff3a7d44); }

    static double steadyMs() {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // A server thread takes a connection's requests one at a time: the
    // arrival noted before routing belongs to the request logged next.
    void logServed(httplib::Server& s) {
        static thread_local double arrivedMs = 0;
        s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            arrivedMs = steadyMs();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            std::function<void(const Served&)> observer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                observer = onServed_;
            }
            if (!observer) return;
            observer({req.method, req.target, req.headers, req.body, res.status, res.body.size(),
                      req.remote_port, arrivedMs, steadyMs()});
        });
    }

    void routes(httplib::Server& s) {
        // A connection that never sends a request does not hold up stopping.
        // (The server waits for a first request as long as for a next one.)
        s.set_read_timeout(1, 0);
        s.set_keep_alive_timeout(1);
        logServed(s);
        std::ifstream in(std::string(SORVAN_TEST_FIXTURES) + "/liveservice.wsdl");
        std::stringstream ss;
        ss << in.rdbuf();
        wsdl_ = ss.str();
        s.Get("/uploads/dorvex/liveservice.asmx",
              [this](const httplib::Request&, httplib::Response& res) {
                  std::string doc = wsdl_;
                  const std::string marker = "ENDPOINT_HOST";
                  for (auto at = doc.find(marker); at != std::string::npos; at = doc.find(marker))
                      doc.replace(at, marker.size(), hostPort());
                  res.set_content(doc, "text/xml; charset=utf-8");
              });
        s.Post("/uploads/dorvex/liveservice.asmx", [this](const httplib::Request& req,
                                                          httplib::Response& res) {
            std::string action = req.get_header_value("SOAPAction");
            action.erase(std::remove(action.begin(), action.end(), '"'), action.end());
            const std::string op = action.substr(action.rfind('/') + 1);
            Answer a;
            std::function<void(const std::string&)> observer;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                calls_[op].push_back(req.body);
                auto& queue = queued_[op];
                if (!queue.empty()) {
                    a = std::move(queue.front());
                    queue.erase(queue.begin());
                } else {
                    a = answers_.count(op) ? answers_[op] : fault();
                }
                if (a.held)
                    heldCv_.wait_for(lock, std::chrono::seconds(20),
                                     [this] { return answersReleased_; });
                ++answered_[op];
                observer = onAnswer_;
            }
            std::string body =
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
            if (a.kind == Answer::Kind::Fault) {
                res.status = 500;
                body +=
                    "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no</faultstring></"
                    "soap:Fault>";
            } else {
                std::size_t size = a.text.size() + 256;
                for (const auto& item : a.items) size += item.size() + 24;
                body.reserve(size);
                body += "<" + op + "Response xmlns=\"http://tempuri.org/\"><" + op + "Result>";
                if (a.kind == Answer::Kind::Text) appendEscaped(body, a.text);
                for (const auto& item : a.items) {
                    body += "<string>";
                    appendEscaped(body, item);
                    body += "</string>";
                }
                body += "</" + op + "Result></" + op + "Response>";
            }
            body += "</soap:Body></soap:Envelope>";
            res.set_content(body, "text/xml; charset=utf-8");
            if (observer) observer(op);
        });
        s.Get(R"(/pic/ok(\d*)\.png)", [](const httplib::Request&, httplib::Response& res) {
            static const std::string picture = png();
            res.set_content(picture, "image/png");
        });
        s.Get(R"(/pic/thumb(\d*)\.jpg)", [](const httplib::Request&, httplib::Response& res) {
            static const std::string picture = jpegOf(110, 110, 0x3a7d44, 0xe0d890);
            res.set_content(picture, "image/jpeg");
        });
        s.Get(R"(/pic/photo(\d*)\.jpg)", [](const httplib::Request&, httplib::Response& res) {
            static const std::string picture = jpegOf(480, 720, 0x2a5d8f, 0xd8c9a3);
            res.set_content(picture, "image/jpeg");
        });
        s.Get(R"(/pic/held(\d*)\.png)", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            heldCv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            static const std::string picture = png();
            res.set_content(picture, "image/png");
        });
        // A picture of a size: /pic/size-WxH.png.
        s.Get(R"(/pic/size-(\d{1,4})x(\d{1,4})\.png)", [](const httplib::Request& req,
                                                          httplib::Response& res) {
            res.set_content(png(std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
        });
        s.Get("/pic/notpicture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("this is not a picture", "image/png");
        });
        s.Get("/pic/missing.png",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    }

    std::mutex mutex_;
    std::condition_variable heldCv_;
    bool released_ = false;
    bool answersReleased_ = false;
    std::map<std::string, Answer> answers_;
    std::map<std::string, std::vector<Answer>> queued_;
    std::map<std::string, std::size_t> answered_;
    std::map<std::string, std::vector<std::string>> calls_;
    std::function<void(const std::string&)> onAnswer_;
    std::function<void(const Served&)> onServed_;
    std::string wsdl_;
    std::unique_ptr<HoldingServer> holding_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace tandemlark::testing
