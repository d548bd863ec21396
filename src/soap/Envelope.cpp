/*
 * Turns a call's arguments into a SOAP request and a SOAP answer into a result or a fault, as a
 * service description says. `buildRequest` writes the envelope, the optional wrapper element and
 * the headers, and hands each argument to `ArgumentWriter`. That class walks slots and shapes
 * recursively, appending elements straight into the body string and keeping only the first reason
 * an argument does not fit. `decodeResponse` looks for a SOAP fault before it looks at the HTTP
 * status. It then finds the answer's root, follows references through `References` and reads the
 * value by the operation's result kind, guessing that kind when the description leaves it unknown.
 */
#include "soap/Envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "soap/References.h"
#include "soap/Xml.h"

namespace tandemlark::soap {

namespace {

// 400 characters leave room for the fixed form of the largest and the smallest doubles, which run
// to a few hundred digits.
std::string toChars(double v, std::chars_format fmt) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
    return std::string(buf, r.ptr);
}

// Without a format, `to_chars` gives the shortest text that reads back exactly, in fixed or
// scientific form, whichever is shorter; 64 characters are ample for that.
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
    // Catches -0 too, so it is written as "0" and not as "-0".
    if (v == 0) return "0";
    // Whole numbers below 1e21 are written in full without a fraction (3.0 gives "3", 1e20 gives
    // twenty-one digits); from 1e21 up, and for any fraction (2.5), the shortest form is used, for
    // example "1e+21".
    if (v == std::trunc(v) && std::fabs(v) < 1e21) return toChars(v, std::chars_format::fixed);
    return toChars(v);
}

// Keeps a header value on one line and inside its quotes.
std::string headerSafe(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Drops CR, LF and every other control character, DEL and double quotes, so "a\"b\r\n"
        // becomes "ab"; bytes of 0x80 and above pass, because the comparison is on the unsigned
        // value.
        if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != 0x7F) out += c;
    }
    return out;
}

// All text under an element, in document order.
std::string deepText(const pugi::xml_node& top) {
    std::string out;
    xml::forEachBelow(top, [&](const pugi::xml_node& n, int) {
        // Both plain text and CDATA sections count, so detail text split across them is joined.
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        return true;
    });
    return out;
}

std::string trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    // For example, " \tab c\n" gives "ab c"; text made only of white space gives an empty string.
    return s.substr(first, last - first + 1);
}

Fault readFault(const pugi::xml_node& fault) {
    Fault f;
    // A `faultcode` child marks a SOAP 1.1 fault; anything else is read as SOAP 1.2, whose
    // `Code`/`Value` holds the code.
    if (auto code = xml::child(fault, "faultcode")) {  // SOAP 1.1
        f.faultCode = trim(xml::textOf(code));
        f.faultString = xml::textOf(xml::child(fault, "faultstring"));
        f.faultDetail = trim(deepText(xml::child(fault, "detail")));
    } else {  // SOAP 1.2
        auto code12 = xml::child(fault, "Code");
        f.faultCode = trim(xml::textOf(xml::child(code12, "Value")));
        // Each nested Subcode's value is appended after a dot, so a Sender code with a subcode
        // "m:Bad" reads "soap:Sender.m:Bad" when the values are written that way.
        for (auto sub = xml::child(code12, "Subcode"); sub; sub = xml::child(sub, "Subcode"))
            f.faultCode += "." + trim(xml::textOf(xml::child(sub, "Value")));
        f.faultString = xml::textOf(xml::child(xml::child(fault, "Reason"), "Text"));
        f.faultDetail = trim(deepText(xml::child(fault, "Detail")));
    }
    // A fault that names no code is reported as a Server fault, so callers never get an empty
    // code.
    if (f.faultCode.empty()) f.faultCode = "Server";
    return f;
}

// How a value of a kind is named in a fault.
const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::String:
            return "a text";
        case ValueKind::Integer:
            return "an integer";
        case ValueKind::Decimal:
            return "a decimal number";
        case ValueKind::Double:
            return "a floating-point number";
        case ValueKind::Boolean:
            return "a boolean";
        case ValueKind::Array:
            return "an array";
        case ValueKind::Complex:
            return "a structure";
        // Every other kind, such as an unknown one, gets the general name.
        default:
            return "a simple value";
    }
}

const char* valueName(const Argument& value) {
    // Anything that is neither text, number nor list is named a structure.
    if (value.text()) return "a text";
    if (value.number()) return "a number";
    if (value.list()) return "a list";
    return "a structure";
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a text is in the lexical space of a numeric or boolean kind (XML
// Schema's forms, white space around allowed).
bool readsAs(std::string_view text, ValueKind kind) {
    // Text that is empty or only white space never reads as any of these kinds.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (kind == ValueKind::Boolean)
        return text == "true" || text == "false" || text == "1" || text == "0";
    // These three special forms are accepted only for floating-point numbers, and only with
    // exactly this spelling.
    if (kind == ValueKind::Double && (text == "INF" || text == "-INF" || text == "NaN"))
        return true;
    // One leading sign is allowed for every numeric kind.
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    if (kind == ValueKind::Integer) return allDigits(text);
    // Only floating-point numbers may carry an exponent. For example, "-1.5e3" leaves "1.5" with
    // the exponent "3", and both parts pass.
    if (kind == ValueKind::Double) {
        if (const auto e = text.find_first_of("eE"); e != std::string_view::npos) {
            std::string_view exponent = text.substr(e + 1);
            text = text.substr(0, e);
            if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
                exponent.remove_prefix(1);
            if (!allDigits(exponent)) return false;
        }
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return allDigits(text);
    const auto whole = text.substr(0, dot), fraction = text.substr(dot + 1);
    // A whole part or a fraction may be missing ("1." and ".5" pass) but not both, so a lone "."
    // fails; Decimal accepts no exponent, so "1e3" fails as a decimal.
    return (whole.empty() || allDigits(whole)) && (fraction.empty() || allDigits(fraction)) &&
           !(whole.empty() && fraction.empty());
}

// Writes the arguments of one call into its body, element by element, as
// the slots say.
class ArgumentWriter {
  public:
    // Holds the body by reference and appends to it directly, so a failed write leaves a partly
    // written element behind. `wrapped_` decides whether the wrapper's `tns` prefix may be reused.
    ArgumentWriter(const ServiceDescription& service, const OperationInfo& op, std::string& body)
        : service_(service), op_(op), body_(body), wrapped_(!op.wrapperName.empty()) {}

    // Writes one argument; why it does not fit when it does not (the body
    // is then of no use).
    std::optional<std::string> write(const Slot& slot, const Argument& value) {
        // Each argument starts without an error, so a reason reported for one call is never
        // carried into the next.
        error_.clear();
        occurrences(slot, value, slot.name);
        if (error_.empty()) return std::nullopt;
        return error_;
    }

  private:
    bool fail(std::string why) {
        // Only the first reason is kept. Returning false lets callers write `return fail(...)` and
        // unwind the recursion.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // A list for a repeated element writes it once per item.
    bool occurrences(const Slot& slot, const Argument& value, const std::string& path) {
        const auto* items = value.list();
        // A list given for an Array slot goes whole to `element`; only a repeated slot of another
        // kind turns a list into sibling elements, with paths such as "filters[0]" and
        // "filters[1]".
        if (items && slot.repeated && slot.kind != ValueKind::Array) {
            for (std::size_t i = 0; i < items->size(); ++i) {
                if (!element(slot, (*items)[i], path + "[" + std::to_string(i) + "]")) return false;
            }
            return true;
        }
        return element(slot, value, path);
    }

    const Shape* shapeOf(const Slot& slot, const std::string& path) {
        // A slot without a shape, or with an index past the description's shapes, cannot be
        // written because its members are unknown.
        if (slot.shape == NO_SHAPE || slot.shape >= service_.shapes.size()) {
            fail(path + " is " + kindName(slot.kind) +
                 " whose insides the description does not give");
            return nullptr;
        }
        return &service_.shapes[slot.shape];
    }

    bool element(const Slot& slot, const Argument& value, const std::string& path) {
        if (slot.kind == ValueKind::Array) return array(slot, value, path);
        if (slot.kind == ValueKind::Complex) return structure(slot, value, path);
        return scalar(slot, value, path);
    }

    bool scalar(const Slot& slot, const Argument& value, const std::string& path) {
        std::string content;
        if (const auto* text = value.text()) {
            const bool numeric = slot.kind == ValueKind::Integer ||
                                 slot.kind == ValueKind::Decimal ||
                                 slot.kind == ValueKind::Double || slot.kind == ValueKind::Boolean;
            // Text for a numeric or boolean slot must already be in that kind's lexical form; text
            // for other kinds is written as given, escaped.
            if (numeric && !readsAs(*text, slot.kind))
                return fail(path + " is a text that is not " + kindName(slot.kind));
            xml::appendEscaped(content, *text);
        } else if (const auto* number = value.number()) {
            const auto written = formatNumber(*number, slot.kind);
            if (!written)
                return fail(path + " is a number that " + kindName(slot.kind) + " cannot hold");
            content = *written;
        } else {
            return fail(path + " is " + valueName(value) + " where the schema wants " +
                        kindName(slot.kind));
        }
        const std::string name = open(slot, [&] {
            if (!op_.encoded) return;
            // Typed by the schema's built-in type, else by the value itself.
            body_ += " xsi:type=\"xsd:";
            // Without a built-in type from the schema, the value's own form chooses the type: text
            // gives "string", a number gives "double".
            body_ += !slot.xsdType.empty() ? slot.xsdType : value.text() ? "string" : "double";
            body_ += '"';
        });
        body_ += content;
        close(name);
        return true;
    }

    bool array(const Slot& slot, const Argument& value, const std::string& path) {
        const auto* items = value.list();
        if (!items)
            return fail(path + " is " + valueName(value) + " where the schema wants an array");
        const Shape* shape = shapeOf(slot, path);
        if (!shape) return false;
        if (shape->members.empty())
            return fail(path + " is an array whose items the description does not give");
        // An array's shape is taken to describe its item type through its first member.
        const Slot item = shape->members.front();
        const std::string name = open(slot, [&] {
            if (!op_.encoded) return;
            std::string declaration;
            body_ += " xsi:type=\"soapenc:Array\" soapenc:arrayType=\"";
            body_ += itemTypeName(item, declaration);
            // The item count goes into the array type, so three ints give "xsd:int[3]". A
            // namespace declaration the item type needs is written after the soapenc one.
            body_ += "[" + std::to_string(items->size()) + "]\" xmlns:soapenc=\"";
            body_ += xml::NS_SOAP_ENC;
            body_ += '"';
            body_ += declaration;
        });
        for (std::size_t i = 0; i < items->size(); ++i) {
            // Items go through `element`, not `occurrences`, so an item that is itself a list is
            // written as a nested array or fails.
            if (!element(item, (*items)[i], path + "[" + std::to_string(i) + "]")) return false;
        }
        close(name);
        return true;
    }

    bool structure(const Slot& slot, const Argument& value, const std::string& path) {
        const auto* fields = value.fields();
        if (!fields)
            return fail(path + " is " + valueName(value) + " where the schema wants a structure");
        const Shape* shape = shapeOf(slot, path);
        if (!shape) return false;
        // Every given field is checked against the shape before the element is opened, so an
        // unknown field fails before anything of this structure is written.
        for (const auto& field : *fields) {
            const bool known = std::any_of(shape->members.begin(), shape->members.end(),
                                           [&](const Slot& m) { return m.name == field.first; });
            if (!known) return fail(path + " has no field \"" + field.first + "\"");
        }
        const std::string name = open(slot, [&] {
            if (!op_.encoded || shape->typeName.empty()) return;
            body_ += " xsi:type=\"t:";
            body_ += shape->typeName;
            body_ += "\" xmlns:t=\"";
            xml::appendEscaped(body_, shape->typeNs);
            body_ += '"';
        });
        // Members are written in the shape's order, whatever order the fields were given in.
        for (const Slot& member : shape->members) {
            const std::string at = path + "." + member.name;
            const auto field = fields->find(member.name);
            if (field != fields->end()) {
                if (!occurrences(member, field->second, at)) return false;
            } else if (member.nillable && !member.optional) {
                close(open(member, [&] { body_ += " xsi:nil=\"true\""; }));
            } else if (!member.optional && !member.repeated) {
                return fail(at + " is missing");
            }
        }
        close(name);
        return true;
    }

    // The qualified name of an encoded array's item type ("xsd:int",
    // "t:NewsFilter"), with the declaration it needs added to `declaration`.
    std::string itemTypeName(const Slot& item, std::string& declaration) const {
        // Prefers the schema's built-in type, then a nested array, then the shape's named type.
        // Anything else becomes "xsd:anyType".
        if (!item.xsdType.empty()) return "xsd:" + item.xsdType;
        if (item.kind == ValueKind::Array) return "soapenc:Array";
        if (item.shape != NO_SHAPE && item.shape < service_.shapes.size()) {
            const Shape& s = service_.shapes[item.shape];
            if (!s.typeName.empty()) {
                declaration += " xmlns:t=\"";
                xml::appendEscaped(declaration, s.typeNs);
                declaration += '"';
                return "t:" + s.typeName;
            }
        }
        return "xsd:anyType";
    }

    // Opens an element for a slot: with the wrapper's prefix when it shares
    // its namespace, unprefixed when unqualified, else with its own prefix.
    // `attributes` adds to the start tag. Returns the name to close with.
    template <class Attributes>
    std::string open(const Slot& slot, Attributes&& attributes) {
        std::string name;
        // An empty namespace means an unqualified element, written without a prefix.
        if (slot.ns.empty()) {
            name = slot.name;
            body_ += "<" + name;
        } else if (wrapped_ && slot.ns == op_.wrapperNs) {
            name = "tns:" + slot.name;
            body_ += "<" + name;
        } else {
            // Every other element declares `p` on itself, so nested elements in different
            // namespaces never clash.
            name = "p:" + slot.name;
            body_ += "<" + name + " xmlns:p=\"";
            xml::appendEscaped(body_, slot.ns);
            body_ += '"';
        }
        // The attributes callback runs while the start tag is still open, which is why it can
        // append attributes to `body_`.
        attributes();
        body_ += '>';
        return name;
    }

    void close(const std::string& name) {
        body_ += "</";
        body_ += name;
        body_ += '>';
    }

    const ServiceDescription& service_;
    const OperationInfo& op_;
    std::string& body_;
    const bool wrapped_;
    std::string error_;
};

}  // namespace

std::optional<std::string> formatNumber(double v, ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer: {
            if (!std::isfinite(v)) return std::nullopt;
            // The fraction is cut toward zero, so 3.9 gives "3" and -3.9 gives "-3".
            const double whole = std::trunc(v);
            // The bound stays below the largest long long (about 9.22e18), so the cast that
            // follows is always defined.
            if (std::fabs(whole) >= 9.2e18) return std::nullopt;
            const auto n = static_cast<long long>(whole);
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, n);
            return std::string(buf, r.ptr);
        }
        case ValueKind::Decimal:
            if (!std::isfinite(v)) return std::nullopt;
            // Fixed notation keeps decimals free of exponents, so 1e-7 gives "0.0000001".
            return v == 0 ? std::string("0") : toChars(v, std::chars_format::fixed);
        case ValueKind::Double:
            if (std::isnan(v)) return std::string("NaN");
            if (std::isinf(v)) return std::string(v > 0 ? "INF" : "-INF");
            return v == 0 ? std::string("0") : toChars(v);
        case ValueKind::Boolean:
            // Any non-zero number is true, but NaN is false.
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
    // Arguments match inputs by position. Extra arguments are refused; fewer are allowed, and the
    // inputs left over are not written.
    if (args.size() > op.inputs.size()) {
        return Fault{faultcode::ARGUMENTS,
                     "\"" + op.name + "\" takes " + std::to_string(op.inputs.size()) +
                         " arguments but was sent " + std::to_string(args.size()),
                     {}};
    }
    const bool v12 = service.version == SoapVersion::V12;
    std::string body;
    body.reserve(512);
    // The envelope declares the soap, xsi and xsd prefixes once, for every element written below
    // it.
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
        // For encoded operations the encoding style is set on the wrapper only, so an unwrapped
        // encoded call carries none.
        if (op.encoded) {
            body += " soap:encodingStyle=\"";
            body += xml::NS_SOAP_ENC;
            body += '"';
        }
        body += '>';
    }
    ArgumentWriter writer(service, op, body);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Slot& slot = op.inputs[i];
        if (auto why = writer.write(slot, args[i])) {
            return Fault{faultcode::ARGUMENTS,
                         "argument " + std::to_string(i + 1) + " of \"" + op.name + "\" (" +
                             slot.name + ") does not fit its type: " + *why,
                         {}};
        }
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
    // SOAP 1.2 carries the action as a parameter of the Content-Type, left out when empty. SOAP
    // 1.1 always sends a quoted SOAPAction header, even an empty one.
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

std::variant<Result, Fault> decodeResponse(const OperationInfo& op, net::Response response) {
    // A request that never completed reports the transport's error and nothing else.
    if (!response.completed()) return Fault{faultcode::TRANSPORT, response.error, {}};

    pugi::xml_document doc;
    std::string error;
    const bool parsed = xml::parseInPlace(doc, response.body, error);
    pugi::xml_node bodyNode;
    if (parsed) {
        const auto env = doc.document_element();
        if (xml::localName(env) == "Envelope") bodyNode = xml::child(env, "Body");
    }
    const auto first = xml::firstElement(bodyNode);
    // A fault is read before the HTTP status is checked, because SOAP services commonly send
    // faults with an error status such as 500.
    if (first && xml::localName(first) == "Fault") return readFault(first);

    if (response.status < 200 || response.status >= 300)
        return Fault{faultcode::TRANSPORT, "HTTP status " + std::to_string(response.status), {}};
    if (!parsed) return Fault{faultcode::DECODE, "the answer is " + error, {}};
    if (!bodyNode) return Fault{faultcode::DECODE, "the answer is not a SOAP envelope", {}};
    // An operation without a result succeeds with no value, whatever the body holds past its
    // envelope.
    if (!op.hasResult) return Result::none();
    if (!first) return Fault{faultcode::DECODE, "the answer's body is empty", {}};
    const xml::Namespaces namespaces(doc);
    // The budget of the reference resolver is derived from the size of the answer.
    References references(bodyNode, referenceBudget(response.body.size()));
    const auto undecodable = [&] { return Fault{faultcode::DECODE, references.error(), {}}; };

    // The response is the body's first element that is a root of the
    // answer: values it refers to may stand before it, marked root="0".
    pugi::xml_node answerRoot = first;
    for (auto c = first; c; c = xml::nextElement(c)) {
        // The first element not marked root="0" is the answer; if every element is so marked, the
        // first one is used.
        if (std::string_view(xml::attribute(c, "root").value()) != "0") {
            answerRoot = c;
            break;
        }
    }
    const auto holder = references.resolve(answerRoot);
    if (!holder) return undecodable();
    // For a wrapped result the value is the holder's first child element; a holder without one
    // means no value.
    auto value = op.resultWrapped ? xml::firstElement(holder) : holder;
    if (!value) return Result::none();
    value = references.resolve(value);
    if (!value) return undecodable();
    if (namespaces.isNil(value)) return Result::none();

    ValueKind kind = op.resultKind;
    if (kind == ValueKind::Unknown) {
        // An unknown kind is guessed: child elements or an arrayType attribute make an array,
        // otherwise a string.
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
            // Every item's text goes straight into one block, which an
            // answer without references never outgrows: it is never moved.
            std::string texts;
            texts.reserve(response.body.size());
            std::vector<std::size_t> ends;
            for (auto item = xml::firstElement(value); item; item = xml::nextElement(item)) {
                const auto target = references.resolve(item);
                if (!target) return undecodable();
                if (!namespaces.isNil(target) && !references.appendText(target, texts))
                    return undecodable();
                // `ends` records where each item's text ends, so the items "ab" and "c" give "abc"
                // with ends {2, 3}. A nil item adds an empty entry whose end equals the one
                // before.
                ends.push_back(texts.size());
            }
            return Result::ofList(std::move(texts), std::move(ends));
        }
        case ValueKind::Complex:
            // A structured result is reported as an answer of another shape, with no text.
            return Result::ofOther({});
        default:
            return Result::ofOther(xml::textOf(value));
    }
}

}  // namespace tandemlark::soap
