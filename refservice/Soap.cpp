/*
 * Turns a SOAP request body into a checked call, and builds the answer and fault envelopes sent
 * back. parseSoapCall runs expat over the whole body in one pass while an EnvelopeReader collects
 * the envelope's namespace, the call element and its argument elements. After parsing it checks
 * the version, the operation and the SOAPAction, then maps argument elements onto the contract's
 * parameters by name or, when none matches a name, by position. requestCharset screens the
 * Content-Type's charset, and encodingFor picks the encoding expat reads in.
 */
#include "refservice/Soap.h"

#include <expat.h>

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <type_traits>

#include "soap/Xml.h"

namespace tandemlark::refservice {

namespace xml = soap::xml;

namespace {

// Every request error is a client fault, in the version given.
SoapError clientError(SoapVersion v, std::string message) {
    return SoapError{v, Fault{true, std::move(message)}};
}

// Strips spaces and double quotes from both ends, so a quoted and an unquoted SOAPAction compare
// alike.
std::string trimQuotes(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Trims spaces, tabs and line ends, allows one leading '+', and needs std::from_chars to consume
// the rest: " 07\n" gives 7, while "++5", "7a" and "2147483648" (beyond int) give nothing.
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

namespace {

// Expat joins a namespace URI and a local name with this character when the parser is made by
// XML_ParserCreateNS.
constexpr char kNameSeparator = '|';
constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// "uri|local" as the parser reports a name in a namespace; "local" without
// one. A local name cannot hold the separator, so the last one splits.
std::pair<std::string_view, std::string_view> splitName(const char* name) {
    const std::string_view n(name);
    const auto at = n.rfind(kNameSeparator);
    if (at == std::string_view::npos) return {{}, n};
    return {n.substr(0, at), n.substr(at + 1)};
}

// One argument element of the call.
struct ArgumentNode {
    std::string name;
    std::string text;  // all of its character data, CDATA sections included
    // Set when the element carries xsi:nil as "true" or "1"; such an argument counts as absent.
    bool nil = false;
    bool nested = false;  // it holds elements of its own
};

// Reads the envelope as the parser walks it, keeping only what the call
// needs: the envelope's name, the last Body's first element and that
// element's arguments (the first of each known name, and the first few by
// position). Element depth: 1 the envelope, 2 its children, 3 the call, 4
// the arguments.
class EnvelopeReader {
  public:
    // Set when a document type declaration is seen; parsing stops there.
    bool doctype = false;
    // Whether the root's local name is Envelope; its namespace is checked only after parsing.
    bool envelope = false;
    std::string envelopeNs;
    bool hasBody = false;
    bool hasCall = false;
    std::string callNs, callName;
    // The contract for callName, or null when the name is no operation; arguments are kept only
    // while it is set.
    const OperationContract* contract = nullptr;
    std::vector<ArgumentNode> arguments;

    static void onStart(void* self, const char* name, const char** attributes) {
        static_cast<EnvelopeReader*>(self)->start(name, attributes);
    }
    static void onEnd(void* self, const char*) { static_cast<EnvelopeReader*>(self)->end(); }
    static void onText(void* self, const char* text, int length) {
        auto* r = static_cast<EnvelopeReader*>(self);
        // Only character data directly inside an argument element is kept; text of deeper elements
        // is dropped, and such an argument is refused as nested anyway.
        if (r->current_ && r->depth_ == 4)
            r->current_->text.append(text, static_cast<std::size_t>(length));
    }

  private:
    void start(const char* name, const char** attributes) {
        ++depth_;
        const auto [ns, local] = splitName(name);
        if (depth_ == 1) {
            envelope = local == "Envelope";
            envelopeNs = ns;
        } else if (depth_ == 2) {
            // A Body counts only under an Envelope and in the envelope's own namespace; Header and
            // other children are passed over.
            inBody_ = envelope && local == "Body" && ns == envelopeNs;
            if (inBody_) {
                // The last Body counts, as when its children were looked up
                // after reading.
                hasBody = true;
                hasCall = false;
                arguments.clear();
                contract = nullptr;
            }
        } else if (depth_ == 3 && inBody_ && !hasCall) {
            // Only the first element inside a Body is the call; later siblings clear inCall_, so
            // their children are not read as arguments.
            hasCall = inCall_ = true;
            callNs = ns;
            callName = local;
            // Looked up by local name alone; the namespace is compared after parsing, so a wrong
            // namespace gets the unknown-operation fault.
            contract = findContract(callName);
            positional_ = 0;
        } else if (depth_ == 3) {
            inCall_ = false;
        } else if (depth_ == 4 && inBody_ && inCall_ && contract) {
            current_ = keep(local);
            if (current_) current_->nil = saysNil(attributes);
        } else if (depth_ > 4 && current_) {
            // Any element below an argument marks it nested, which parseSoapCall refuses.
            current_->nested = true;
        }
    }

    void end() {
        // Each level's state is cleared before the depth drops, so text after an argument's end is
        // not appended to it.
        if (depth_ == 4) current_ = nullptr;
        if (depth_ == 3) inCall_ = false;
        if (depth_ == 2) inBody_ = false;
        --depth_;
    }

    // The argument to fill, or nothing when neither its name nor its place
    // can be asked for.
    ArgumentNode* keep(std::string_view local) {
        // Every argument element takes a position, kept or not.
        const std::size_t place = positional_++;
        bool known = false;
        for (const auto& p : contract->params) known |= p.name == local;
        bool taken = false;
        for (const auto& a : arguments) taken |= a.name == local;
        // The first elements up to the parameter count are always kept; later ones only if they
        // name a parameter not yet kept. With one parameter id, <x>1</x><id>2</id> keeps both, and
        // parseSoapCall then picks id by name.
        if (place >= contract->params.size() && (!known || taken)) return nullptr;
        // current_ points into arguments; it is cleared at the element's end, before the next
        // push_back can move the storage.
        arguments.push_back({std::string(local), {}, false, false});
        return &arguments.back();
    }

    static bool saysNil(const char** attributes) {
        // Attributes come as name, value pairs ending in null; the first xsi:nil in the
        // schema-instance namespace decides.
        for (const char** a = attributes; a && *a; a += 2) {
            const auto [ns, local] = splitName(a[0]);
            if (ns == kXsiNamespace && local == "nil") {
                const std::string_view v(a[1]);
                return v == "true" || v == "1";
            }
        }
        return false;
    }

    int depth_ = 0;
    bool inBody_ = false, inCall_ = false;
    std::size_t positional_ = 0;
    ArgumentNode* current_ = nullptr;
};

void XMLCALL onDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // The handler argument is the parser, so the reader comes from its user data; stopping without
    // resume makes XML_Parse fail, and parseSoapCall checks the doctype before well-formedness.
    auto* parser = static_cast<XML_Parser>(userData);
    static_cast<EnvelopeReader*>(XML_GetUserData(parser))->doctype = true;
    XML_StopParser(parser, XML_FALSE);
}

// The encoding to read a body in: a byte order mark decides, then the
// Content-Type's charset, then the XML declaration (nullptr).
const char* encodingFor(std::string_view body, std::string_view charset) {
    // Either UTF-16 byte order mark selects UTF-16.
    if (body.size() >= 2 &&
        ((body[0] == '\xFE' && body[1] == '\xFF') || (body[0] == '\xFF' && body[1] == '\xFE')))
        return "UTF-16";
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
    for (const char* known :
         {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"}) {
        // The charset comes from requestCharset, already upper-cased; an empty one matches nothing
        // and the XML declaration decides.
        if (charset == known) return known;
    }
    return nullptr;
}

}  // namespace

// Empty when no charset is named, the upper-case name when it is one of the six known, nothing
// otherwise: "charset=\"utf8\"" gives "UTF-8", while an unknown charset gives nothing.
std::optional<std::string> requestCharset(std::string_view contentType) {
    std::string lower(contentType);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto at = lower.find("charset=");
    if (at == std::string::npos) return std::string();
    // Eight is the length of "charset="; the value runs to the next ';'.
    std::string value = lower.substr(at + 8);
    value = value.substr(0, value.find(';'));
    while (!value.empty() && (value.back() == ' ' || value.back() == '"')) value.pop_back();
    while (!value.empty() && (value.front() == ' ' || value.front() == '"')) value.erase(0, 1);
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (value == "UTF8") value = "UTF-8";
    for (const char* known :
         {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "US-ASCII"}) {
        if (value == known) return value;
    }
    return std::nullopt;
}

std::variant<SoapCall, SoapError> parseSoapCall(std::string_view body, std::string_view soapAction,
                                                std::string_view charset) {
    // XML_Parse takes the length as an int, so a longer body cannot be passed in one call.
    if (body.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return clientError(SoapVersion::V11, "The request is too large.");
    EnvelopeReader reader;
    {
        // The parser is freed at the end of this block; the reader holds only copied strings and a
        // contract pointer, so nothing refers to it afterwards.
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
            XML_ParserCreateNS(encodingFor(body, charset), kNameSeparator), XML_ParserFree);
        // Failing to create the parser is the service's fault, not the client's.
        if (!parser) return SoapError{SoapVersion::V11, Fault{false, "Out of memory."}};
        XML_SetUserData(parser.get(), &reader);
        // Every handler receives the parser itself, which lets onDoctype stop it.
        XML_UseParserAsHandlerArg(parser.get());
        XML_SetElementHandler(
            parser.get(),
            [](void* p, const XML_Char* name, const XML_Char** attributes) {
                EnvelopeReader::onStart(XML_GetUserData(static_cast<XML_Parser>(p)), name,
                                        attributes);
            },
            [](void* p, const XML_Char* name) {
                EnvelopeReader::onEnd(XML_GetUserData(static_cast<XML_Parser>(p)), name);
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* p, const XML_Char* text, int length) {
            EnvelopeReader::onText(XML_GetUserData(static_cast<XML_Parser>(p)), text, length);
        });
        XML_SetStartDoctypeDeclHandler(parser.get(), &onDoctype);
        // The whole body in one pass; anything that is not well-formed XML
        // 1.0 (a character reference to NUL or to a surrogate, bytes that
        // are not in the encoding, a second root, an undefined entity)
        // stops it.
        const bool ok = XML_Parse(parser.get(), body.data(), static_cast<int>(body.size()),
                                  XML_TRUE) == XML_STATUS_OK;
        // As ASMX does, a request may not carry a document type declaration.
        if (reader.doctype)
            return clientError(SoapVersion::V11, "DTD is prohibited in SOAP messages.");
        if (!ok) return clientError(SoapVersion::V11, "The request is not well-formed XML.");
    }

    // The root must be Envelope in the SOAP 1.1 or 1.2 namespace; the 1.2 namespace alone selects
    // version 1.2.
    if (!reader.envelope ||
        (reader.envelopeNs != kSoap11Namespace && reader.envelopeNs != kSoap12Namespace))
        return clientError(SoapVersion::V11, "The request is not a SOAP envelope.");
    const SoapVersion version =
        reader.envelopeNs == kSoap12Namespace ? SoapVersion::V12 : SoapVersion::V11;
    // From here on faults are written in the envelope's own version.
    if (!reader.hasBody) return clientError(version, "The envelope has no Body.");
    if (!reader.hasCall) return clientError(version, "The Body names no operation.");

    const OperationContract* contract = reader.contract;
    // A known local name in the wrong namespace is refused as an unknown operation.
    if (!contract || reader.callNs != kServiceNamespace)
        return clientError(version,
                           "Server did not recognize the operation " + reader.callName + ".");

    // Only SOAP 1.1 checks the SOAPAction header; an empty one passes, any other must be the
    // service namespace followed by the operation name.
    if (version == SoapVersion::V11) {
        const std::string action = trimQuotes(soapAction);
        if (!action.empty() && action != std::string(kServiceNamespace) + reader.callName)
            return clientError(version,
                               "Server did not recognize the value of HTTP Header SOAPAction.");
    }

    // If any kept element names a parameter, every parameter is matched by name and unnamed
    // elements are ignored; otherwise they are taken by position.
    bool anyNamed = false;
    for (const auto& a : reader.arguments) {
        for (const auto& p : contract->params) anyNamed |= a.name == p.name;
    }

    SoapCall out{version, contract, {}};
    // Each parameter gets one slot in both texts and numbers, so index i lines up with params[i].
    for (std::size_t i = 0; i < contract->params.size(); ++i) {
        const ParamDef& param = contract->params[i];
        const ArgumentNode* node = nullptr;
        if (anyNamed) {
            for (const auto& a : reader.arguments) {
                if (a.name == param.name) {
                    node = &a;
                    break;
                }
            }
        } else if (i < reader.arguments.size()) {
            node = &reader.arguments[i];
        }
        std::optional<std::string> text;
        std::optional<int> number;
        // A missing or nil argument leaves both slots empty.
        if (node && !node->nil) {
            if (node->nested)
                return clientError(version, "The argument " + std::string(param.name) +
                                                " holds elements; it takes a value.");
            // The character data is kept as sent, blanks included, and Int parameters keep their
            // text too.
            text = node->text;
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
    // The contract's name gives the wrapper names: for GetNews, GetNewsResponse and GetNewsResult
    // in the service namespace.
    const std::string name(operation.def->name);
    std::string out = envelopeStart(version);
    out += "<" + name + "Response xmlns=\"" + std::string(kServiceNamespace) + "\"><" + name +
           "Result>";
    // A list answer writes each record as its own escaped string element; a single answer goes
    // escaped straight into Result, so an empty list and an empty string both give an empty
    // Result.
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
    // SOAP 1.2 faults use Code/Value with Sender or Receiver and a Reason text; 1.1 uses faultcode
    // with Client or Server and a faultstring.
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
