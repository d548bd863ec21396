#pragma once

// The live service as an rpc/encoded stack (Apache Axis style) would publish
// it, in front of a running reference service: the description at the live
// WSDL address holds only the binding and the service and imports
// ?wsdl=wsdl0 (messages and port type), whose schema imports ?xsd=xsd0 (the
// array type); calls go through to the reference service, and its answers come
// back SOAP-encoded with every value given by reference (href/id), one of
// them by way of a second reference.

#include <map>
#include <mutex>
#include <string>

#include "service/Operations.h"
#include "soap/Xml.h"
#include "support/Loopback.h"

namespace tandemlark::testing {

class RpcEncodedFront {
  public:
    // The documents are served on this path, and calls are forwarded to the same path on the
    // reference service.
    static constexpr const char* kPath = "/uploads/dorvex/liveservice.asmx";

    // In front of the reference service at 127.0.0.1:servicePort.
    explicit RpcEncodedFront(int servicePort)
        : servicePort_(servicePort), http_([this](httplib::Server& s) { routes(s); }) {}

    std::string hostPort() const { return http_.hostPort(); }
    // How often the description's documents were asked for, and how many
    // answers went out written with references.
    int fetches(const std::string& query) {
        // Keyed by the text after '?', such as "wsdl", "wsdl=wsdl0" or "xsd=xsd0"; operator[]
        // makes a query never asked for read as 0.
        std::lock_guard lock(mutex_);
        return fetches_[query];
    }
    int answersByReference() {
        std::lock_guard lock(mutex_);
        // Counts only 200 answers that went through byReference.
        return answersByReference_;
    }

  private:
    static constexpr const char* kEncoding = "http://schemas.xmlsoap.org/soap/encoding/";

    // Builds one encoded rpc binding operation per entry of OPERATIONS, input and output alike;
    // messages and port type come only through the import of self?wsdl=wsdl0.
    static std::string root(const std::string& self) {
        std::string binding;
        for (const auto& op : service::OPERATIONS) {
            const std::string body = std::string("<wsdlsoap:body encodingStyle=\"") + kEncoding +
                                     "\" namespace=\"http://tempuri.org/\" use=\"encoded\"/>";
            binding += "<wsdl:operation name=\"" + std::string(op.name) +
                       "\"><wsdlsoap:operation soapAction=\"\"/><wsdl:input>" + body +
                       "</wsdl:input><wsdl:output>" + body + "</wsdl:output></wsdl:operation>";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wsdl:definitions "
               "targetNamespace=\"http://tempuri.org/\" xmlns:impl=\"http://tempuri.org/\" "
               "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:import "
               "namespace=\"http://tempuri.org/\" location=\"" +
               self +
               "?wsdl=wsdl0\"/><wsdl:binding name=\"LiveSoapBinding\" type=\"impl:Live\">"
               "<wsdlsoap:binding style=\"rpc\" "
               "transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
               binding +
               "</wsdl:binding><wsdl:service name=\"LiveService\"><wsdl:port "
               "binding=\"impl:LiveSoapBinding\" name=\"Live\"><wsdlsoap:address location=\"" +
               self + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
    }

    // Axis names the parameters in0, in1, ... and the result <op>Return.
    static std::string messages(const std::string& self) {
        // Parts are numbered in the order written, with in0 always text. An operation taking a
        // number and a version gets in0 string, in1 int and in2 string; one taking only a version
        // gets in0 and in1, both strings.
        std::string out;
        for (const auto& op : service::OPERATIONS) {
            const std::string name(op.name);
            std::string in = "<wsdl:part name=\"in0\" type=\"soapenc:string\"/>";
            int next = 1;
            if (op.takesNumber)
                in += "<wsdl:part name=\"in" + std::to_string(next++) + "\" type=\"xsd:int\"/>";
            if (op.takesVersion)
                in += "<wsdl:part name=\"in" + std::to_string(next++) +
                      "\" type=\"soapenc:string\"/>";
            // Records answers use the array type that types() defines; every other answer is a
            // single encoded string.
            const char* result = op.answer == service::AnswerShape::Records
                                     ? "impl:ArrayOf_xsd_string"
                                     : "soapenc:string";
            out += "<wsdl:message name=\"" + name + "Request\">" + in +
                   "</wsdl:message><wsdl:message name=\"" + name + "Response\"><wsdl:part name=\"" +
                   name + "Return\" type=\"" + result + "\"/></wsdl:message>";
        }
        out += "<wsdl:portType name=\"Live\">";
        for (const auto& op : service::OPERATIONS) {
            const std::string name(op.name);
            out += "<wsdl:operation name=\"" + name + "\"><wsdl:input message=\"impl:" + name +
                   "Request\"/><wsdl:output message=\"impl:" + name +
                   "Response\"/></wsdl:operation>";
        }
        out += "</wsdl:portType>";
        // The schema imports the SOAP encoding namespace, and the array type from self?xsd=xsd0.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><wsdl:definitions "
               "targetNamespace=\"http://tempuri.org/\" xmlns:impl=\"http://tempuri.org/\" "
               "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soapenc=\"" +
               std::string(kEncoding) +
               "\"><wsdl:types><schema targetNamespace=\"http://tempuri.org/\" "
               "xmlns=\"http://www.w3.org/2001/XMLSchema\"><import namespace=\"" +
               kEncoding + "\"/><import namespace=\"http://tempuri.org/\" schemaLocation=\"" +
               self + "?xsd=xsd0\"/></schema></wsdl:types>" + out + "</wsdl:definitions>";
    }

    // Only the array type: a restriction of soapenc:Array whose items are xsd:string.
    static std::string types() {
        return std::string(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><schema "
                   "targetNamespace=\"http://tempuri.org/\" "
                   "xmlns=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                   "xmlns:soapenc=\"") +
               kEncoding +
               "\"><complexType name=\"ArrayOf_xsd_string\"><complexContent><restriction "
               "base=\"soapenc:Array\"><attribute ref=\"soapenc:arrayType\" "
               "wsdl:arrayType=\"xsd:string[]\"/></restriction></complexContent></complexType>"
               "</schema>";
    }

    // The reference service's answer, SOAP-encoded with references: the
    // return value refers to the array (or the text), each item to its text,
    // the first item by way of a second reference.
    static std::string byReference(const std::string& answer) {
        pugi::xml_document doc;
        std::string error;
        // Text that does not parse goes back unchanged.
        if (!soap::xml::parse(doc, answer, error)) return answer;
        const auto response =
            soap::xml::firstElement(soap::xml::child(doc.document_element(), "Body"));
        const auto result = soap::xml::firstElement(response);
        // A body with no element, or a fault, also goes back unchanged.
        if (!response || soap::xml::localName(response) == "Fault") return answer;
        std::string name(soap::xml::localName(response));
        // Strips the eight-character suffix, so a response element named XResponse yields X, which
        // finds the operation and names the return element.
        name = name.substr(0, name.size() - std::string("Response").size());
        std::string returned = "<" + name + "Return href=\"#id0\"/>";

        // Shared by every multiRef: not a root of the message, and written in the SOAP encoding
        // style.
        const std::string common = std::string(" soapenc:root=\"0\" soapenv:encodingStyle=\"") +
                                   kEncoding + "\" xmlns:soapenc=\"" + kEncoding + "\"";
        const auto text = [&](const std::string& id, const std::string& value) {
            std::string out =
                "<multiRef id=\"" + id + "\"" + common + " xsi:type=\"soapenc:string\">";
            soap::xml::appendEscaped(out, value);
            return out + "</multiRef>";
        };
        std::string values;
        const auto* op = service::findOperation(name);
        // The array form needs an operation found by name, with a Records answer and a result
        // element to walk.
        if (op && op->answer == service::AnswerShape::Records && result) {
            std::string items;
            int count = 0;
            for (auto s = soap::xml::firstElement(result); s;
                 s = soap::xml::nextElement(s), ++count) {
                const std::string id = "id" + std::to_string(count + 1);
                // Example with three items: they refer to #via, #id2 and #id3. Prepending leaves
                // values as id3, id2, id1. The array id0 then goes before them and via, pointing
                // at #id1, after them, so the first item reaches its text through two references.
                items += "<item href=\"#" + (count == 0 ? "via" : id) + "\"/>";
                // Later values first: references may point forwards and backwards.
                values = text(id, soap::xml::textOf(s)) + values;
            }
            values = "<multiRef id=\"id0\"" + common +
                     " xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:string[" +
                     std::to_string(count) + "]\">" + items + "</multiRef>" + values;
            // An empty result gives an xsd:string[0] array with no items and no via.
            if (count > 0) values += "<multiRef id=\"via\"" + common + " href=\"#id1\"/>";
        } else if (result) {
            // Any other answer, or a Records one whose operation isn't found, becomes one string
            // multiRef id0 holding the result's text.
            values = text("id0", soap::xml::textOf(result));
        } else {
            // With no result element the return is nil and no multiRef follows.
            returned = "<" + name + "Return xsi:nil=\"true\"/>";
        }
        // The multiRefs are siblings after the response element inside Body, where its href values
        // point.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
               "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body><ns1:" +
               name + "Response soapenv:encodingStyle=\"" + kEncoding +
               "\" xmlns:ns1=\"http://tempuri.org/\">" + returned + "</ns1:" + name + "Response>" +
               values + "</soapenv:Body></soapenv:Envelope>";
    }

    void routes(httplib::Server& s) {
        // A read waits at most a second, and an idle kept-alive connection is closed after one.
        s.set_read_timeout(1, 0);
        s.set_keep_alive_timeout(1);
        s.Get(kPath, [this](const httplib::Request& req, httplib::Response& res) {
            const std::string self = "http://" + hostPort() + kPath;
            // Without a '?', find gives npos and npos + 1 is 0, so the whole target becomes the
            // query; it is counted and answered 404.
            const std::string query = req.target.substr(req.target.find('?') + 1);
            {
                std::lock_guard lock(mutex_);
                // Counted before matching, so unknown queries count too.
                ++fetches_[query];
            }
            if (query == "wsdl")
                res.set_content(root(self), "text/xml; charset=utf-8");
            else if (query == "wsdl=wsdl0")
                res.set_content(messages(self), "text/xml; charset=utf-8");
            else if (query == "xsd=xsd0")
                res.set_content(types(), "text/xml; charset=utf-8");
            else
                res.status = 404;
        });
        s.Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
            // Opens a fresh client per call; the body, SOAPAction and Content-Type go through as
            // they came.
            httplib::Client service("127.0.0.1", servicePort_);
            httplib::Headers headers{{"SOAPAction", req.get_header_value("SOAPAction")}};
            const auto answer =
                service.Post(kPath, headers, req.body, req.get_header_value("Content-Type"));
            // No answer at all, such as a refused connection, becomes 502.
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            // Non-200 answers, faults included, keep their status and body.
            if (answer->status != 200) {
                res.set_content(answer->body, "text/xml; charset=utf-8");
                return;
            }
            res.set_content(byReference(answer->body), "text/xml; charset=utf-8");
            std::lock_guard lock(mutex_);
            ++answersByReference_;
        });
    }

    const int servicePort_;
    std::mutex mutex_;
    std::map<std::string, int> fetches_;
    int answersByReference_ = 0;
    // Declared last, so it is constructed after, and destroyed before, the fields its handlers
    // use.
    LoopbackServer http_;
};

}  // namespace tandemlark::testing
