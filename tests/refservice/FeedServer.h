#pragma once

// A loopback web server that serves feeds and pictures the way real and
// hostile servers do: a document, a picture, a chain of redirects, a body
// that never ends, one that stalls, one that redirects inwards. It counts
// the requests it was sent.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tandemlark::refservice {

class FeedServer {
  public:
    FeedServer() {
        server_.Get("/doc/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            std::lock_guard lock(mutex_);
            const auto it = documents_.find(req.matches[1].str());
            if (it == documents_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second.first, it->second.second);
        });
        // /hop/N redirects to /hop/N-1 and /hop/0 to /doc/feed.xml.
        server_.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            const int n = std::stoi(req.matches[1].str());
            res.set_redirect(n == 0 ? "/doc/feed.xml" : "/hop/" + std::to_string(n - 1));
        });
        // Redirects to the same server by another loopback address.
        server_.Get("/inwards", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_redirect("http://127.0.0.2:" + std::to_string(port_) + "/doc/feed.xml");
        });
        // A feed that never ends: as fast as it is read.
        server_.Get("/endless", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_chunked_content_provider(
                "application/rss+xml", [](std::size_t, httplib::DataSink& sink) {
                    static const std::string chunk =
                        "<item><title>" + std::string(4000, 'x') + "</title></item>";
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // A feed that sends its first bytes and then nothing, until released.
        server_.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_chunked_content_provider("application/rss+xml",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0)
                                                     return sink.write("<rss><channel>", 14);
                                                 std::unique_lock lock(mutex_);
                                                 released_.wait(lock, [this] { return release_; });
                                                 return false;
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~FeedServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    int port() const { return port_; }
    std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Serves `body` at /doc/NAME.
    void put(const std::string& name, std::string body, std::string type = "application/rss+xml") {
        std::lock_guard lock(mutex_);
        documents_[name] = {std::move(body), std::move(type)};
    }
    // Requests sent to a path so far.
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

  private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::map<std::string, std::pair<std::string, std::string>> documents_;
    std::map<std::string, int> counts_;
};

}  // namespace tandemlark::refservice
