#pragma once

// The reference service as its tests see it: started in the process on a
// loopback port, called through the project's own SOAP client.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "refservice/Clock.h"
#include "refservice/Server.h"
#include "service/Record.h"
#include "service/Settings.h"
#include "soap/Envelope.h"
#include "soap/Wsdl.h"

namespace tandemlark::refservice {

// A made-up 29-character access text for the tests.
inline constexpr const char* kAccess = "tk-4f9a2c7e1b8d3f6a0c5e9b2d7a1";
inline const std::string kWsdlPath(service::Settings::WSDL_PATH);

using Fields = std::vector<std::string>;

inline soap::Argument toArgument(const char* s) {
    return std::string(s);
}
inline soap::Argument toArgument(double n) {
    return n;
}

// Positional arguments: texts and numbers.
template <class... T>
std::vector<soap::Argument> A(const T&... values) {
    std::vector<soap::Argument> out;
    (out.push_back(toArgument(values)), ...);
    return out;
}

inline bool isNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool hasPersian(const std::string& s) {
    // Arabic-script letters are two UTF-8 bytes led by 0xD8..0xDB.
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0xD8 && b <= 0xDB;
    });
}

// A reference service on a loopback port and the project's SOAP client on
// it: calls by operation name, answers as records, pictures by address.
class ServiceFixture : public ::testing::Test {
  protected:
    // The service goes before anything a test's own fixture holds (a log
    // sink among them) does.
    void TearDown() override {
        http_.reset();
        service_.reset();
    }

    // Starts a service (replacing any running one) and reads its
    // description. Its log goes to `log` when one is given.
    void startService(ServiceOptions options, LogSink log = {}) {
        clock_ = std::make_shared<ManualServiceClock>();
        options.listenPort = 0;
        if (options.accessText.empty()) options.accessText = kAccess;
        service_ = std::make_unique<RefService>(options, clock_);
        if (log) service_->setLog(std::move(log));
        const auto error = service_->start();
        ASSERT_FALSE(error) << *error;
        service_->serveInBackground();
        http_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
        base_ = "http://127.0.0.1:" + std::to_string(service_->port());
        auto res = http_->Get(kWsdlPath);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        auto parsed = soap::parseWsdl(res->body);
        ASSERT_TRUE(std::holds_alternative<soap::ServiceDescription>(parsed))
            << std::get<std::string>(parsed);
        description_ = std::get<soap::ServiceDescription>(parsed);
    }

    // Invokes an operation through the project's SOAP client code.
    std::variant<soap::Result, soap::Fault> call(const std::string& name,
                                                 std::vector<soap::Argument> args) {
        const soap::OperationInfo* op = description_.find(name);
        if (!op) return soap::Fault{"test", "no operation " + name, ""};
        auto built = soap::buildRequest(description_, *op, args);
        if (auto* fault = std::get_if<soap::Fault>(&built)) return *fault;
        const net::Request& request = std::get<net::Request>(built);
        EXPECT_EQ(request.url.rfind(base_, 0), 0u) << request.url;
        httplib::Headers headers;
        std::string contentType;
        for (const auto& [k, v] : request.headers) {
            if (strcasecmp(k.c_str(), "Content-Type") == 0)
                contentType = v;
            else
                headers.emplace(k, v);
        }
        auto res =
            http_->Post(request.url.substr(base_.size()), headers, request.body, contentType);
        net::Response response;
        if (!res) {
            response.error = "no answer";
        } else {
            response.status = res->status;
            response.body = res->body;
            for (const auto& [k, v] : res->headers) response.headers.emplace_back(k, v);
        }
        return soap::decodeResponse(*op, response);
    }

    std::vector<Fields> records(const std::string& name, std::vector<soap::Argument> args) {
        auto outcome = call(name, std::move(args));
        if (auto* fault = std::get_if<soap::Fault>(&outcome)) {
            ADD_FAILURE() << name << " faulted: " << fault->faultString;
            return {};
        }
        const auto& result = std::get<soap::Result>(outcome);
        if (result.kind() != soap::Result::Kind::List) {
            ADD_FAILURE() << name << " did not answer a list";
            return {};
        }
        std::vector<Fields> out;
        for (const auto& r : result.items()) out.push_back(service::splitRecord(r));
        return out;
    }

    Fields record(const std::string& name, std::vector<soap::Argument> args) {
        auto outcome = call(name, std::move(args));
        if (auto* fault = std::get_if<soap::Fault>(&outcome)) {
            ADD_FAILURE() << name << " faulted: " << fault->faultString;
            return {};
        }
        const auto* text = std::get<soap::Result>(outcome).text();
        if (!text) {
            ADD_FAILURE() << name << " did not answer a text";
            return {};
        }
        return service::splitRecord(*text);
    }

    // Downloads a picture address of an answer and returns its size.
    std::pair<int, int> pictureSize(const std::string& url, const char* type) {
        EXPECT_EQ(url.rfind(base_ + "/pictures/", 0), 0u) << url;
        auto res = http_->Get(url.substr(base_.size()));
        if (!res || res->status != 200) {
            ADD_FAILURE() << "no picture at " << url;
            return {0, 0};
        }
        EXPECT_EQ(res->get_header_value("Content-Type"), type) << url;
        SDL_RWops* rw = SDL_RWFromConstMem(res->body.data(), static_cast<int>(res->body.size()));
        SDL_Surface* s = IMG_Load_RW(rw, 1);
        if (!s) {
            ADD_FAILURE() << "undecodable picture at " << url;
            return {0, 0};
        }
        std::pair<int, int> size{s->w, s->h};
        SDL_FreeSurface(s);
        return size;
    }

    // A logo reference: a built-in number 1..20 or a picture of `size`.
    void expectLogo(const std::string& ref, int size) {
        if (isNumber(ref)) {
            const int n = std::stoi(ref);
            EXPECT_TRUE(n >= 1 && n <= 20) << ref;
        } else {
            EXPECT_EQ(pictureSize(ref, "image/png"), std::make_pair(size, size)) << ref;
        }
    }

    httplib::Result rawPost(const std::string& body, const std::string& action = "",
                            const std::string& type = "text/xml; charset=utf-8") {
        httplib::Headers headers;
        if (!action.empty()) headers.emplace("SOAPAction", action);
        return http_->Post(RefService::kServicePath, headers, body, type);
    }

    std::shared_ptr<ManualServiceClock> clock_;
    std::unique_ptr<RefService> service_;
    std::unique_ptr<httplib::Client> http_;
    std::string base_;
    soap::ServiceDescription description_;
};

}  // namespace tandemlark::refservice
