#pragma once

// A loopback SOAP server serving a WSDL and answering calls, and helpers to
// call an operation and wait for its one event.

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "soap/WebService.h"
#include "soap/Xml.h"
#include "support/Loopback.h"

namespace tandemlark::testing {

inline constexpr const char* SERVICE_PATH = "/uploads/dorvex/liveservice.asmx";

inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(SORVAN_SOAP_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

struct Captured {
    std::string body;
    std::string soapAction;
    std::string contentType;
};

struct Answer {
    int status = 200;
    std::string body;
};

// A SOAP service on a loopback port: serves the documents of a description by
// request target ("/svc?wsdl", "/svc?xsd=xsd0"), each with ENDPOINT_HOST
// replaced by this server's address (or by `endpointHost` when given), and
// answers every POST with `answer`. Requests are counted as they arrive.
class SoapServer {
  public:
    using Documents = std::map<std::string, std::string>;

    // The live description alone, at SERVICE_PATH?wsdl.
    explicit SoapServer(std::string wsdl, std::string endpointHost = {})
        : SoapServer(Documents{{std::string(SERVICE_PATH) + "?wsdl", std::move(wsdl)}},
                     std::move(endpointHost)) {}

    explicit SoapServer(Documents documents, std::string endpointHost = {})
        : documents_(std::move(documents)),
          endpointHost_(std::move(endpointHost)),
          http_([this](httplib::Server& s) {
              s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                  std::unique_lock lock(mutex_);
                  ++fetches_[req.target];
                  released_.wait(lock, [&] { return !held_.count(req.target); });
                  const auto it = documents_.find(req.target);
                  if (it == documents_.end()) {
                      res.status = 404;
                      return;
                  }
                  std::string doc = it->second;
                  replaceAll(doc, "ENDPOINT_HOST", hostPort());
                  res.set_content(doc, "text/xml; charset=utf-8");
              });
              s.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
                  std::lock_guard lock(mutex_);
                  captured_.push_back({req.body, req.get_header_value("SOAPAction"),
                                       req.get_header_value("Content-Type")});
                  res.status = answer_.status;
                  res.set_content(answer_.body, "text/xml; charset=utf-8");
              });
          }) {}

    ~SoapServer() { release(); }

    std::string url(const std::string& target) const { return http_.url(target); }
    std::string wsdlUrl() const { return url(std::string(SERVICE_PATH) + "?wsdl"); }
    // What ENDPOINT_HOST stands for.
    std::string hostPort() const {
        return endpointHost_.empty() ? http_.hostPort() : endpointHost_;
    }
    void answer(Answer a) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(a);
    }
    std::vector<Captured> captured() {
        std::lock_guard lock(mutex_);
        return captured_;
    }
    // How often a document was asked for, and how often any was.
    int fetches(const std::string& target) {
        std::lock_guard lock(mutex_);
        return fetches_.count(target) ? fetches_[target] : 0;
    }
    int fetches() {
        std::lock_guard lock(mutex_);
        int all = 0;
        for (const auto& [target, n] : fetches_) all += n;
        return all;
    }
    // Requests for the target wait at the server until release().
    void hold(const std::string& target) {
        std::lock_guard lock(mutex_);
        held_.insert(target);
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }

  private:
    const Documents documents_;
    const std::string endpointHost_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::map<std::string, int> fetches_;
    Answer answer_;
    std::vector<Captured> captured_;
    LoopbackServer http_;
};

// The events one operation raised.
struct Outcome {
    std::vector<soap::Result> results;
    std::vector<soap::Fault> faults;
    std::size_t count() const { return results.size() + faults.size(); }
};

// Records every event of an operation into an outcome, for as long as the
// recorder lives.
class Recorder {
  public:
    explicit Recorder(soap::Operation& op)
        : results_(
              op.listen(soap::ResultEvent::RESULT,
                        [this](soap::ResultEvent& e) { outcome.results.push_back(e.result); })),
          faults_(op.listen(soap::FaultEvent::FAULT, [this](soap::FaultEvent& e) {
              outcome.faults.push_back(soap::Fault{e.faultCode, e.faultString, e.faultDetail});
          })) {}
    Outcome outcome;

  private:
    platform::Listening results_;
    platform::Listening faults_;
};

// Records the loads and the description faults of a service, for as long as
// the recorder lives.
class LoadRecorder {
  public:
    explicit LoadRecorder(soap::WebService& ws)
        : load_(ws.listen(soap::LoadEvent::LOAD, [this](soap::LoadEvent&) { ++loads; })),
          fault_(ws.listen(soap::FaultEvent::FAULT, [this](soap::FaultEvent& e) {
              faults.push_back(soap::Fault{e.faultCode, e.faultString, e.faultDetail});
          })) {}
    std::size_t count() const { return std::size_t(loads) + faults.size(); }
    int loads = 0;
    std::vector<soap::Fault> faults;

  private:
    platform::Listening load_;
    platform::Listening fault_;
};

// The fixture documents under a folder, by the request targets they are
// served at: {{"/svc?xsd=xsd0", "wcf/xsd0.xsd"}, ...}.
inline SoapServer::Documents fixtureDocuments(
    const std::vector<std::pair<std::string, std::string>>& targets) {
    SoapServer::Documents out;
    for (const auto& [target, file] : targets) out[target] = readFixture(file);
    return out;
}

// An ASMX-style answer envelope around the body's inner XML.
inline std::string envelope(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
}

// An element tree in namespace-expanded form: "{ns}name[text](children)",
// ignoring prefixes, namespace declarations and white space between elements.
inline std::string canonical(const soap::xml::Namespaces& ns, const pugi::xml_node& n) {
    std::string out = "{" + ns.of(n) + "}" + std::string(soap::xml::localName(n));
    if (auto t = soap::xml::attribute(n, "type")) out += " type=" + std::string(t.value());
    const auto text = soap::xml::textOf(n);
    if (!soap::xml::firstElement(n)) out += "[" + text + "]";
    out += "(";
    for (auto c = soap::xml::firstElement(n); c; c = soap::xml::nextElement(c))
        out += canonical(ns, c);
    return out + ")";
}

inline std::string canonical(const std::string& document) {
    pugi::xml_document doc;
    std::string error;
    if (!soap::xml::parse(doc, document, error)) return "unparsable: " + error;
    return canonical(soap::xml::Namespaces(doc), doc.document_element());
}

// A description of n rpc operations, each with its own messages; the binding
// lists them in reverse and repeats the first one with another action.
inline std::string manyOperations(int n) {
    std::string messages, portOps, bindingOps;
    for (int i = 0; i < n; ++i) {
        const std::string name = "Op" + std::to_string(i);
        messages += "<message name=\"" + name + "In\"><part name=\"k\" type=\"xsd:string\"/>" +
                    "</message><message name=\"" + name +
                    "Out\"><part name=\"r\" type=\"xsd:int\"/></message>";
        portOps += "<operation name=\"" + name + "\"><input message=\"tns:" + name +
                   "In\"/><output message=\"tns:" + name + "Out\"/></operation>";
    }
    for (int i = n - 1; i >= 0; --i)
        bindingOps +=
            "<operation name=\"Op" + std::to_string(i) + "\"><soap:operation soapAction=\"a" +
            std::to_string(i) +
            "\"/><input><soap:body use=\"literal\" namespace=\"urn:m\"/></input></operation>";
    bindingOps += "<operation name=\"Op0\"><soap:operation soapAction=\"second\"/></operation>";
    return "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:m\" "
           "targetNamespace=\"urn:m\">" +
           messages + "<portType name=\"P\">" + portOps +
           "</portType><binding name=\"B\" type=\"tns:P\"><soap:binding style=\"rpc\"/>" +
           bindingOps +
           "</binding><service name=\"S\"><port name=\"P\" binding=\"tns:B\">"
           "<soap:address location=\"http://h/s\"/></port></service></definitions>";
}

}  // namespace tandemlark::testing
