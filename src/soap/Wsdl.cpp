#include "soap/Wsdl.h"

#include <map>
#include <set>
#include <utility>

#include "soap/Xml.h"

namespace tandemlark::soap {

const OperationInfo* ServiceDescription::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &operations[it->second];
}

bool ServiceDescription::add(OperationInfo operation) {
    if (!byName_.emplace(operation.name, operations.size()).second) return false;
    operations.push_back(std::move(operation));
    return true;
}

namespace {

using Key = std::pair<std::string, std::string>;  // namespace, local name

// Whether an element declaration may occur more than once.
bool repeats(pugi::xml_node el) {
    const std::string_view max = el.attribute("maxOccurs").value();
    return !max.empty() && max != "1" && max != "0";
}

struct SchemaNode {
    pugi::xml_node node;
    std::string targetNs;
    bool qualified = false;  // elementFormDefault
};

class Schemas {
  public:
    explicit Schemas(const xml::Namespaces& ns) : ns_(ns) {}

    void add(pugi::xml_node schema) {
        const std::string tns = schema.attribute("targetNamespace").value();
        const bool qualified =
            std::string_view(schema.attribute("elementFormDefault").value()) == "qualified";
        for (auto c = xml::firstElement(schema); c; c = xml::nextElement(c)) {
            const auto local = xml::localName(c);
            const std::string name = c.attribute("name").value();
            if (name.empty()) continue;
            SchemaNode entry{c, tns, qualified};
            if (local == "element")
                elements_.add(Key{tns, name}, entry);
            else if (local == "complexType" || local == "simpleType")
                types_.add(Key{tns, name}, entry);
        }
    }

    const SchemaNode* element(const xml::QName& q) const { return elements_.find(q); }
    const SchemaNode* type(const xml::QName& q) const { return types_.find(q); }

    const xml::Namespaces& namespaces() const { return ns_; }

    // The kind of a named type.
    ValueKind kindOf(const xml::QName& q, int depth = 0) const {
        if (q.ns == xml::NS_XSD || q.ns == xml::NS_SOAP_ENC) {
            if (q.ns == xml::NS_SOAP_ENC && q.local == "Array") return ValueKind::Array;
            return builtinKind(q.local);
        }
        const SchemaNode* t = type(q);
        if (!t || depth > 16) return ValueKind::Unknown;
        return kindOfTypeNode(t->node, depth + 1);
    }

    // The kind of an element declaration (its type attribute or inline type).
    ValueKind kindOfElement(pugi::xml_node el, int depth = 0) const {
        if (auto t = el.attribute("type")) return kindOf(ns_.resolve(el, t.value()), depth);
        if (auto ct = xml::child(el, "complexType")) return kindOfTypeNode(ct, depth + 1);
        if (auto st = xml::child(el, "simpleType")) return kindOfTypeNode(st, depth + 1);
        return ValueKind::Unknown;
    }

    // The element children of a complex type's sequence (or all), or nothing
    // when the type is not such a structure.
    static std::vector<pugi::xml_node> sequenceOf(pugi::xml_node complexType) {
        std::vector<pugi::xml_node> out;
        auto group = xml::child(complexType, "sequence");
        if (!group) group = xml::child(complexType, "all");
        for (auto c = xml::firstElement(group); c; c = xml::nextElement(c)) {
            if (xml::localName(c) == "element") out.push_back(c);
        }
        return out;
    }

    // The complex type node of an element declaration, if it has one here.
    pugi::xml_node complexTypeOf(pugi::xml_node el) const {
        if (auto ct = xml::child(el, "complexType")) return ct;
        if (auto t = el.attribute("type")) {
            const SchemaNode* n = type(ns_.resolve(el, t.value()));
            if (n && xml::localName(n->node) == "complexType") return n->node;
        }
        return {};
    }

    static ValueKind builtinKind(std::string_view local) {
        static const std::set<std::string_view> strings{
            "string", "normalizedString", "token", "anyURI", "language", "Name", "NCName", "ID"};
        static const std::set<std::string_view> integers{"int",
                                                         "long",
                                                         "short",
                                                         "byte",
                                                         "integer",
                                                         "unsignedInt",
                                                         "unsignedLong",
                                                         "unsignedShort",
                                                         "unsignedByte",
                                                         "positiveInteger",
                                                         "negativeInteger",
                                                         "nonNegativeInteger",
                                                         "nonPositiveInteger"};
        if (strings.count(local)) return ValueKind::String;
        if (integers.count(local)) return ValueKind::Integer;
        if (local == "decimal") return ValueKind::Decimal;
        if (local == "double" || local == "float") return ValueKind::Double;
        if (local == "boolean") return ValueKind::Boolean;
        if (local == "anyType" || local == "anySimpleType") return ValueKind::Unknown;
        return ValueKind::Other;
    }

  private:
    // Declarations by qualified name, and by local name alone for a
    // description whose prefixes do not resolve (used when unambiguous).
    class Table {
      public:
        void add(const Key& key, const SchemaNode& entry) {
            const auto [it, added] = byName_.emplace(key, entry);
            if (!added) return;
            auto [local, first] = byLocal_.emplace(key.second, &it->second);
            if (!first) local->second = nullptr;  // ambiguous
        }
        const SchemaNode* find(const xml::QName& q) const {
            if (auto it = byName_.find(Key{q.ns, q.local}); it != byName_.end()) return &it->second;
            const auto it = byLocal_.find(q.local);
            return it == byLocal_.end() ? nullptr : it->second;
        }

      private:
        std::map<Key, SchemaNode> byName_;
        std::map<std::string, const SchemaNode*, std::less<>> byLocal_;
    };

    ValueKind kindOfTypeNode(pugi::xml_node t, int depth) const {
        if (depth > 16) return ValueKind::Unknown;
        if (xml::localName(t) == "simpleType") {
            if (auto r = xml::child(t, "restriction"); r && r.attribute("base"))
                return kindOf(ns_.resolve(r, r.attribute("base").value()), depth + 1);
            if (xml::child(t, "list")) return ValueKind::Other;
            return ValueKind::String;
        }
        // A SOAP-encoded array: complexContent restricting soapenc:Array.
        if (auto cc = xml::child(t, "complexContent")) {
            for (auto d = xml::firstElement(cc); d; d = xml::nextElement(d)) {
                const auto base = ns_.resolve(d, d.attribute("base").value());
                if (base.ns == xml::NS_SOAP_ENC && base.local == "Array") return ValueKind::Array;
            }
            return ValueKind::Complex;
        }
        // ASMX style: one repeated element, as in ArrayOfString.
        const auto seq = sequenceOf(t);
        if (seq.size() == 1 && repeats(seq[0])) return ValueKind::Array;
        if (auto sc = xml::child(t, "simpleContent")) {
            if (auto e = xml::firstElement(sc); e && e.attribute("base"))
                return kindOf(ns_.resolve(e, e.attribute("base").value()), depth + 1);
        }
        return ValueKind::Complex;
    }

    const xml::Namespaces& ns_;
    Table elements_;
    Table types_;
};

std::string builtinName(const xml::Namespaces& ns, pugi::xml_node el, const char* attr) {
    if (auto t = el.attribute(attr)) {
        const auto q = ns.resolve(el, t.value());
        if (q.ns == xml::NS_XSD || q.ns == xml::NS_SOAP_ENC) return q.local;
    }
    return {};
}

struct Part {
    std::string name;
    pugi::xml_node node;
    bool hasElement = false;
    xml::QName ref;  // element or type
};

std::vector<Part> partsOf(const xml::Namespaces& ns, pugi::xml_node message) {
    std::vector<Part> parts;
    for (auto p = xml::firstElement(message); p; p = xml::nextElement(p)) {
        if (xml::localName(p) != "part") continue;
        Part part;
        part.name = p.attribute("name").value();
        part.node = p;
        if (auto e = p.attribute("element")) {
            part.hasElement = true;
            part.ref = ns.resolve(p, e.value());
        } else if (auto t = p.attribute("type")) {
            part.ref = ns.resolve(p, t.value());
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// A slot for a child element declaration of a wrapper (or a ref to a
// top-level element).
Slot slotOf(const Schemas& schemas, pugi::xml_node el, const SchemaNode& owner) {
    Slot s;
    if (auto ref = el.attribute("ref")) {
        const auto q = schemas.namespaces().resolve(el, ref.value());
        s.name = q.local;
        s.ns = q.ns;
        if (const SchemaNode* target = schemas.element(q)) {
            s.kind = schemas.kindOfElement(target->node);
            s.xsdType = builtinName(schemas.namespaces(), target->node, "type");
        }
        return s;
    }
    s.name = el.attribute("name").value();
    const std::string_view form = el.attribute("form").value();
    const bool qualified = form.empty() ? owner.qualified : form == "qualified";
    s.ns = qualified ? owner.targetNs : std::string();
    s.kind = schemas.kindOfElement(el);
    s.xsdType = builtinName(schemas.namespaces(), el, "type");
    return s;
}

bool isSoapNs(const std::string& ns, SoapVersion v) {
    return ns == (v == SoapVersion::V11 ? xml::NS_WSDL_SOAP11 : xml::NS_WSDL_SOAP12);
}

// The SOAP extension element of that local name under n for the version.
pugi::xml_node soapChild(const xml::Namespaces& ns, pugi::xml_node n, std::string_view local,
                         SoapVersion v) {
    for (auto c = xml::firstElement(n); c; c = xml::nextElement(c)) {
        if (xml::localName(c) == local && isSoapNs(ns.of(c), v)) return c;
    }
    return {};
}

// The named children of an element by kind (local name) and name; the first
// of a name wins.
class NamedChildren {
  public:
    explicit NamedChildren(pugi::xml_node parent) {
        for (auto c = xml::firstElement(parent); c; c = xml::nextElement(c)) {
            const std::string_view name = c.attribute("name").value();
            if (!name.empty()) byName_.emplace(std::pair{xml::localName(c), name}, c);
        }
    }
    pugi::xml_node find(std::string_view kind, std::string_view name) const {
        const auto it = byName_.find(std::pair{kind, name});
        return it == byName_.end() ? pugi::xml_node() : it->second;
    }

  private:
    std::map<std::pair<std::string_view, std::string_view>, pugi::xml_node> byName_;
};

}  // namespace

std::variant<ServiceDescription, std::string> parseWsdl(std::string_view document) {
    pugi::xml_document doc;
    std::string error;
    if (!xml::parse(doc, document, error)) return "the description is " + error;
    const auto defs = doc.document_element();
    const xml::Namespaces ns(doc);
    if (xml::localName(defs) != "definitions" || ns.of(defs) != xml::NS_WSDL)
        return std::string("the document is not a WSDL 1.1 description");
    const NamedChildren definitions(defs);

    Schemas schemas(ns);
    const auto types = xml::child(defs, "types");
    for (auto s = xml::firstElement(types); s; s = xml::nextElement(s)) {
        if (xml::localName(s) == "schema") schemas.add(s);
    }

    // The port: SOAP 1.1 first, in document order; SOAP 1.2 only without one.
    pugi::xml_node chosenPort;
    pugi::xml_node chosenAddress;
    SoapVersion version = SoapVersion::V11;
    for (SoapVersion v : {SoapVersion::V11, SoapVersion::V12}) {
        for (auto svc = xml::firstElement(defs); svc && !chosenPort; svc = xml::nextElement(svc)) {
            if (xml::localName(svc) != "service") continue;
            for (auto port = xml::firstElement(svc); port; port = xml::nextElement(port)) {
                if (xml::localName(port) != "port") continue;
                if (auto address = soapChild(ns, port, "address", v)) {
                    chosenPort = port;
                    chosenAddress = address;
                    version = v;
                    break;
                }
            }
        }
        if (chosenPort) break;
    }
    if (!chosenPort) return std::string("the description has no SOAP port");

    ServiceDescription desc;
    desc.version = version;
    desc.endpoint = chosenAddress.attribute("location").value();
    if (desc.endpoint.empty()) return std::string("the SOAP port has no address");

    const auto bindingName = ns.resolve(chosenPort, chosenPort.attribute("binding").value());
    const auto binding = definitions.find("binding", bindingName.local);
    if (!binding) return std::string("the SOAP port names a binding that does not exist");
    const auto soapBinding = soapChild(ns, binding, "binding", version);
    const std::string_view defaultStyle = soapBinding ? soapBinding.attribute("style").value() : "";
    const auto portTypeName = ns.resolve(binding, binding.attribute("type").value());
    const auto portType = definitions.find("portType", portTypeName.local);
    if (!portType) return std::string("the binding names a port type that does not exist");
    const NamedChildren portOperations(portType);

    for (auto bop = xml::firstElement(binding); bop; bop = xml::nextElement(bop)) {
        if (xml::localName(bop) != "operation") continue;
        OperationInfo info;
        info.name = bop.attribute("name").value();
        if (info.name.empty() || desc.find(info.name)) continue;  // overloads: the first wins

        const auto soapOp = soapChild(ns, bop, "operation", version);
        info.soapAction = soapOp.attribute("soapAction").value();
        std::string_view style = soapOp.attribute("style").value();
        if (style.empty()) style = defaultStyle;
        info.rpc = style == "rpc";
        const auto inputBody = soapChild(ns, xml::child(bop, "input"), "body", version);
        info.encoded = std::string_view(inputBody.attribute("use").value()) == "encoded";

        const auto pop = portOperations.find("operation", info.name);
        if (!pop) continue;
        const auto inputNode = xml::child(pop, "input");
        const auto inMsg = definitions.find(
            "message", ns.resolve(inputNode, inputNode.attribute("message").value()).local);
        const auto outputNode = xml::child(pop, "output");
        const auto outMsg =
            outputNode ? definitions.find(
                             "message",
                             ns.resolve(outputNode, outputNode.attribute("message").value()).local)
                       : pugi::xml_node();
        const auto inParts = partsOf(ns, inMsg);
        const auto outParts = partsOf(ns, outMsg);

        if (info.rpc) {
            info.wrapperName = info.name;
            info.wrapperNs = inputBody.attribute("namespace").value();
            for (const auto& p : inParts) {
                Slot s;
                s.name = p.name;
                if (p.hasElement) {
                    if (const auto* el = schemas.element(p.ref))
                        s.kind = schemas.kindOfElement(el->node),
                        s.xsdType = builtinName(ns, el->node, "type");
                } else {
                    s.kind = schemas.kindOf(p.ref);
                    s.xsdType = builtinName(ns, p.node, "type");
                }
                info.inputs.push_back(std::move(s));
            }
            info.resultWrapped = true;
            info.hasResult = !outParts.empty();
            if (info.hasResult) {
                const auto& r = outParts.front();
                if (r.hasElement) {
                    const auto* el = schemas.element(r.ref);
                    info.resultKind = el ? schemas.kindOfElement(el->node) : ValueKind::Unknown;
                } else {
                    info.resultKind = schemas.kindOf(r.ref);
                }
            }
        } else {
            // Document style: one element part whose type is a sequence is the
            // wrapper; otherwise each part is a body element of its own.
            const SchemaNode* wrapper = nullptr;
            pugi::xml_node wrapperType;
            if (inParts.size() == 1 && inParts[0].hasElement) {
                wrapper = schemas.element(inParts[0].ref);
                if (wrapper) wrapperType = schemas.complexTypeOf(wrapper->node);
            }
            if (wrapper && wrapperType) {
                info.wrapperName = wrapper->node.attribute("name").value();
                info.wrapperNs = wrapper->targetNs;
                for (auto el : Schemas::sequenceOf(wrapperType))
                    info.inputs.push_back(slotOf(schemas, el, *wrapper));
            } else {
                for (const auto& p : inParts) {
                    Slot s;
                    if (const auto* el = p.hasElement ? schemas.element(p.ref) : nullptr) {
                        s.name = el->node.attribute("name").value();
                        s.ns = el->targetNs;
                        s.kind = schemas.kindOfElement(el->node);
                        s.xsdType = builtinName(ns, el->node, "type");
                    } else {
                        s.name = p.hasElement ? p.ref.local : p.name;
                        s.ns = p.hasElement ? p.ref.ns : std::string();
                        if (!p.hasElement) s.kind = schemas.kindOf(p.ref);
                    }
                    info.inputs.push_back(std::move(s));
                }
            }

            info.hasResult = !outParts.empty();
            if (info.hasResult) {
                const auto& r = outParts.front();
                const SchemaNode* el = r.hasElement ? schemas.element(r.ref) : nullptr;
                pugi::xml_node outType = el ? schemas.complexTypeOf(el->node) : pugi::xml_node();
                const bool outWrapped =
                    outType && schemas.kindOfElement(el->node) == ValueKind::Complex;
                if (outWrapped) {
                    // The response element holds the result element.
                    const auto seq = Schemas::sequenceOf(outType);
                    info.resultWrapped = true;
                    info.hasResult = !seq.empty();
                    if (!seq.empty())
                        info.resultKind =
                            repeats(seq[0]) ? ValueKind::Array : schemas.kindOfElement(seq[0]);
                } else {
                    info.resultWrapped = false;
                    info.resultKind =
                        el ? schemas.kindOfElement(el->node)
                           : (r.hasElement ? ValueKind::Unknown : schemas.kindOf(r.ref));
                }
            }
        }
        desc.add(std::move(info));
    }
    return desc;
}

}  // namespace tandemlark::soap
