#include "soap/Envelope.h"

#include <charconv>
#include <cmath>

#include "soap/Xml.h"

namespace tandemlark::soap {

namespace {

std::string toChars(double v, std::chars_format fmt) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
    return std::string(buf, r.ptr);
}

std::string toChars(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// What a text-typed slot receives for a number: the shortest text that reads
// back as the same number, whole numbers without a fraction, as the service
// expects from its clients.
std::string numberAsText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";
    if (v == std::trunc(v) && std::fabs(v) < 1e21) return toChars(v, std::chars_format::fixed);
    return toChars(v);
}

// Keeps a header value on one line and inside its quotes.
std::string headerSafe(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != 0x7F) out += c;
    }
    return out;
}

// All text under an element, in document order.
std::string deepText(const pugi::xml_node& top) {
    std::string out;
    xml::forEachBelow(top, [&](const pugi::xml_node& n, int) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        return true;
    });
    return out;
}

std::string trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

Fault readFault(const pugi::xml_node& fault) {
    Fault f;
    if (auto code = xml::child(fault, "faultcode")) {  // SOAP 1.1
        f.faultCode = trim(xml::textOf(code));
        f.faultString = xml::textOf(xml::child(fault, "faultstring"));
        f.faultDetail = trim(deepText(xml::child(fault, "detail")));
    } else {  // SOAP 1.2
        auto code12 = xml::child(fault, "Code");
        f.faultCode = trim(xml::textOf(xml::child(code12, "Value")));
        for (auto sub = xml::child(code12, "Subcode"); sub; sub = xml::child(sub, "Subcode"))
            f.faultCode += "." + trim(xml::textOf(xml::child(sub, "Value")));
        f.faultString = xml::textOf(xml::child(xml::child(fault, "Reason"), "Text"));
        f.faultDetail = trim(deepText(xml::child(fault, "Detail")));
    }
    if (f.faultCode.empty()) f.faultCode = "Server";
    return f;
}

const char* xsiTypeFor(const Slot& slot, const Argument& arg) {
    if (!slot.xsdType.empty()) return nullptr;  // written from the slot's own type
    return std::holds_alternative<std::string>(arg) ? "string" : "double";
}

}  // namespace

std::optional<std::string> formatNumber(double v, ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer: {
            if (!std::isfinite(v)) return std::nullopt;
            const double whole = std::trunc(v);
            if (std::fabs(whole) >= 9.2e18) return std::nullopt;
            const auto n = static_cast<long long>(whole);
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, n);
            return std::string(buf, r.ptr);
        }
        case ValueKind::Decimal:
            if (!std::isfinite(v)) return std::nullopt;
            return v == 0 ? std::string("0") : toChars(v, std::chars_format::fixed);
        case ValueKind::Double:
            if (std::isnan(v)) return std::string("NaN");
            if (std::isinf(v)) return std::string(v > 0 ? "INF" : "-INF");
            return v == 0 ? std::string("0") : toChars(v);
        case ValueKind::Boolean:
            return std::string(v != 0 && !std::isnan(v) ? "true" : "false");
        case ValueKind::Array:
        case ValueKind::Complex:
            return std::nullopt;
        default:
            return numberAsText(v);
    }
}

std::variant<net::Request, Fault> buildRequest(const ServiceDescription& service,
                                               const OperationInfo& op,
                                               const std::vector<Argument>& args) {
    if (args.size() > op.inputs.size()) {
        return Fault{faultcode::ARGUMENTS,
                     "\"" + op.name + "\" takes " + std::to_string(op.inputs.size()) +
                         " arguments but was sent " + std::to_string(args.size()),
                     {}};
    }
    const bool v12 = service.version == SoapVersion::V12;
    std::string body;
    body.reserve(512);
    body += "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"";
    body += v12 ? xml::NS_SOAP12_ENV : xml::NS_SOAP11_ENV;
    body += "\" xmlns:xsi=\"";
    body += xml::NS_XSI;
    body += "\" xmlns:xsd=\"";
    body += xml::NS_XSD;
    body += "\"><soap:Body>";

    const bool wrapped = !op.wrapperName.empty();
    if (wrapped) {
        body += op.wrapperNs.empty() ? "<" : "<tns:";
        body += op.wrapperName;
        if (!op.wrapperNs.empty()) {
            body += " xmlns:tns=\"";
            xml::appendEscaped(body, op.wrapperNs);
            body += '"';
        }
        if (op.encoded) {
            body += " soap:encodingStyle=\"";
            body += xml::NS_SOAP_ENC;
            body += '"';
        }
        body += '>';
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Slot& slot = op.inputs[i];
        std::string value;
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            xml::appendEscaped(value, *text);
        } else {
            const auto written = formatNumber(std::get<double>(args[i]), slot.kind);
            if (!written) {
                return Fault{faultcode::ARGUMENTS,
                             "argument " + std::to_string(i + 1) + " of \"" + op.name +
                                 "\" is a number its type cannot hold",
                             {}};
            }
            value = *written;
        }
        // The element's name: with the wrapper's prefix when it shares its
        // namespace, unprefixed when unqualified, else with its own prefix.
        std::string open;
        std::string name;
        if (slot.ns.empty()) {
            name = slot.name;
            open = "<" + name;
        } else if (wrapped && slot.ns == op.wrapperNs) {
            name = "tns:" + slot.name;
            open = "<" + name;
        } else {
            name = "p:" + slot.name;
            open = "<" + name + " xmlns:p=\"";
            xml::appendEscaped(open, slot.ns);
            open += '"';
        }
        body += open;
        if (op.encoded) {
            body += " xsi:type=\"xsd:";
            const char* t = xsiTypeFor(slot, args[i]);
            body += t ? t : slot.xsdType.c_str();
            body += '"';
        }
        body += '>';
        body += value;
        body += "</";
        body += name;
        body += '>';
    }
    if (wrapped) {
        body += op.wrapperNs.empty() ? "</" : "</tns:";
        body += op.wrapperName;
        body += '>';
    }
    body += "</soap:Body></soap:Envelope>";

    net::Request req;
    req.url = service.endpoint;
    req.method = "POST";
    req.body = std::move(body);
    const std::string action = headerSafe(op.soapAction);
    if (v12) {
        std::string type = "application/soap+xml; charset=utf-8";
        if (!action.empty()) type += "; action=\"" + action + "\"";
        req.headers.emplace_back("Content-Type", type);
    } else {
        req.headers.emplace_back("Content-Type", "text/xml; charset=utf-8");
        req.headers.emplace_back("SOAPAction", "\"" + action + "\"");
    }
    return req;
}

std::variant<Result, Fault> decodeResponse(const OperationInfo& op, const net::Response& response) {
    if (!response.completed()) return Fault{faultcode::TRANSPORT, response.error, {}};

    pugi::xml_document doc;
    std::string error;
    const bool parsed = xml::parse(doc, response.body, error);
    pugi::xml_node bodyNode;
    if (parsed) {
        const auto env = doc.document_element();
        if (xml::localName(env) == "Envelope") bodyNode = xml::child(env, "Body");
    }
    const auto first = xml::firstElement(bodyNode);
    if (first && xml::localName(first) == "Fault") return readFault(first);

    if (response.status < 200 || response.status >= 300)
        return Fault{faultcode::TRANSPORT, "HTTP status " + std::to_string(response.status), {}};
    if (!parsed) return Fault{faultcode::DECODE, "the answer is " + error, {}};
    if (!bodyNode) return Fault{faultcode::DECODE, "the answer is not a SOAP envelope", {}};
    if (!op.hasResult) return Result::none();
    if (!first) return Fault{faultcode::DECODE, "the answer's body is empty", {}};
    const xml::Namespaces namespaces(doc);

    const auto value = op.resultWrapped ? xml::firstElement(first) : first;
    if (!value || namespaces.isNil(value)) return Result::none();

    ValueKind kind = op.resultKind;
    if (kind == ValueKind::Unknown) {
        const bool looksLikeArray = xml::firstElement(value) || xml::attribute(value, "arrayType");
        kind = looksLikeArray ? ValueKind::Array : ValueKind::String;
    }
    switch (kind) {
        case ValueKind::String:
            // Elements inside (a sequence where one text belongs) make no
            // string: the caller sees an answer of another shape, not an
            // empty text.
            if (xml::firstElement(value)) return Result::ofOther(xml::textOf(value));
            return Result::ofText(xml::textOf(value));
        case ValueKind::Array: {
            std::vector<std::string> items;
            for (auto item = xml::firstElement(value); item; item = xml::nextElement(item))
                items.push_back(namespaces.isNil(item) ? std::string() : deepText(item));
            return Result::ofList(std::move(items));
        }
        case ValueKind::Complex:
            return Result::ofOther({});
        default:
            return Result::ofOther(xml::textOf(value));
    }
}

}  // namespace tandemlark::soap
