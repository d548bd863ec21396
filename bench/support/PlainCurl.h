#pragma once

// A bare libcurl easy handle, with no client code around it: requests made
// one after another on the connection it keeps alive between them. The
// network's floor under a client that makes the same requests.

#include <curl/curl.h>

#include <string>
#include <vector>

namespace tandemlark::bench {

struct PlainRequest {
    std::string url;
    bool post = false;                 // a POST of `body`, else a GET
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    // The encodings asked for (and decoded), as Accept-Encoding; empty for
    // none.
    std::string acceptEncoding;
};

class PlainCurl {
  public:
    PlainCurl() : e_(curl_easy_init()) {
        curl_easy_setopt(e_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(e_, CURLOPT_WRITEDATA, &body_);
    }
    ~PlainCurl() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(e_);
    }
    PlainCurl(const PlainCurl&) = delete;
    PlainCurl& operator=(const PlainCurl&) = delete;

    // Aims the handle at a request, until the next aim: the request must live
    // as long.
    void aim(const PlainRequest& r) {
        curl_slist_free_all(headers_);
        headers_ = nullptr;
        for (const auto& h : r.headers) headers_ = curl_slist_append(headers_, h.c_str());
        curl_easy_setopt(e_, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(e_, CURLOPT_ACCEPT_ENCODING,
                         r.acceptEncoding.empty() ? nullptr : r.acceptEncoding.c_str());
        if (r.post) {
            curl_easy_setopt(e_, CURLOPT_POSTFIELDS, r.body.c_str());
            curl_easy_setopt(e_, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
        } else {
            curl_easy_setopt(e_, CURLOPT_HTTPGET, 1L);
        }
    }
    // Performs the request aimed at; true when an answer came, whatever its
    // status. Its body (decoded) is body().
    bool perform() {
        body_.clear();
        return curl_easy_perform(e_) == CURLE_OK;
    }
    const std::string& body() const { return body_; }
    long status() const {
        long code = 0;
        curl_easy_getinfo(e_, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

  private:
    static size_t collect(char* data, size_t size, size_t n, void* to) {
        static_cast<std::string*>(to)->append(data, size * n);
        return size * n;
    }

    CURL* e_;
    curl_slist* headers_ = nullptr;
    std::string body_;
};

}  // namespace tandemlark::bench
