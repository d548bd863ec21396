#include "refservice/Soap.h"

#include <charconv>

#include "soap/Xml.h"

namespace tandemlark::refservice {

namespace xml = soap::xml;

namespace {

SoapError clientError(SoapVersion v, std::string message) {
    return SoapError{v, Fault{true, std::move(message)}};
}

std::string trimQuotes(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::optional<int> parseXsInt(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    xml::appendEscaped(out, text);
    return out;
}

std::variant<SoapCall, SoapError> parseSoapCall(std::string_view body,
                                                std::string_view soapAction) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(
        body.data(), body.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) return clientError(SoapVersion::V11, "The request is not well-formed XML.");
    // As ASMX does, a request may not carry a document type declaration.
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype)
            return clientError(SoapVersion::V11, "DTD is prohibited in SOAP messages.");
    }

    const xml::Namespaces namespaces(doc);
    const pugi::xml_node envelope = xml::firstElement(doc);
    const std::string envNs = namespaces.of(envelope);
    if (!envelope || xml::localName(envelope) != "Envelope" ||
        (envNs != kSoap11Namespace && envNs != kSoap12Namespace))
        return clientError(SoapVersion::V11, "The request is not a SOAP envelope.");
    const SoapVersion version = envNs == kSoap12Namespace ? SoapVersion::V12 : SoapVersion::V11;

    pugi::xml_node bodyNode;
    for (auto c = xml::firstElement(envelope); c; c = xml::nextElement(c)) {
        if (xml::localName(c) == "Body" && namespaces.of(c) == envNs) bodyNode = c;
    }
    if (!bodyNode) return clientError(version, "The envelope has no Body.");
    const pugi::xml_node call = xml::firstElement(bodyNode);
    if (!call) return clientError(version, "The Body names no operation.");

    const std::string opName(xml::localName(call));
    const OperationContract* contract = findContract(opName);
    if (!contract || namespaces.of(call) != kServiceNamespace)
        return clientError(version, "Server did not recognize the operation " + opName + ".");

    if (version == SoapVersion::V11) {
        const std::string action = trimQuotes(soapAction);
        if (!action.empty() && action != std::string(kServiceNamespace) + opName)
            return clientError(version,
                               "Server did not recognize the value of HTTP Header SOAPAction.");
    }

    std::vector<pugi::xml_node> children;
    bool anyNamed = false;
    for (auto c = xml::firstElement(call); c; c = xml::nextElement(c)) {
        children.push_back(c);
        for (const auto& p : contract->params) anyNamed |= xml::localName(c) == p.name;
    }

    SoapCall out{version, contract, {}};
    for (std::size_t i = 0; i < contract->params.size(); ++i) {
        const ParamDef& param = contract->params[i];
        pugi::xml_node node;
        if (anyNamed) {
            for (const auto& c : children) {
                if (xml::localName(c) == param.name) {
                    node = c;
                    break;
                }
            }
        } else if (i < children.size()) {
            node = children[i];
        }
        std::optional<std::string> text;
        std::optional<int> number;
        if (node && !namespaces.isNil(node)) {
            text = node.child_value();
            if (param.type == ParamType::Int) {
                number = parseXsInt(*text);
                if (!number)
                    return clientError(
                        version, "The argument " + std::string(param.name) + " is not an xs:int.");
            }
        }
        out.arguments.texts.push_back(std::move(text));
        out.arguments.numbers.push_back(number);
    }
    return out;
}

std::string_view contentTypeOf(SoapVersion version) {
    return version == SoapVersion::V12 ? "application/soap+xml; charset=utf-8"
                                       : "text/xml; charset=utf-8";
}

namespace {

std::string envelopeStart(SoapVersion version) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<soap:Envelope "
               "xmlns:soap=\"") +
           std::string(version == SoapVersion::V12 ? kSoap12Namespace : kSoap11Namespace) +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
}

constexpr std::string_view kEnvelopeEnd = "</soap:Body></soap:Envelope>";

}  // namespace

std::string answerEnvelope(SoapVersion version, const OperationContract& operation,
                           const Answer& answer) {
    const std::string name(operation.def->name);
    std::string out = envelopeStart(version);
    out += "<" + name + "Response xmlns=\"" + std::string(kServiceNamespace) + "\"><" + name +
           "Result>";
    if (const auto* list = std::get_if<std::vector<std::string>>(&answer)) {
        for (const auto& record : *list) {
            out += "<string>";
            xml::appendEscaped(out, record);
            out += "</string>";
        }
    } else {
        xml::appendEscaped(out, std::get<std::string>(answer));
    }
    out += "</" + name + "Result></" + name + "Response>";
    out += kEnvelopeEnd;
    return out;
}

std::string faultEnvelope(SoapVersion version, const Fault& fault) {
    std::string out = envelopeStart(version);
    if (version == SoapVersion::V12) {
        out += std::string("<soap:Fault><soap:Code><soap:Value>") +
               (fault.clientsFault ? "soap:Sender" : "soap:Receiver") +
               "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"en\">" +
               xmlEscape(fault.message) + "</soap:Text></soap:Reason><soap:Detail /></soap:Fault>";
    } else {
        out += std::string("<soap:Fault><faultcode>") +
               (fault.clientsFault ? "soap:Client" : "soap:Server") + "</faultcode><faultstring>" +
               xmlEscape(fault.message) + "</faultstring><detail /></soap:Fault>";
    }
    out += kEnvelopeEnd;
    return out;
}

}  // namespace tandemlark::refservice
