/*
 * Turns a WSDL 1.1 description and the documents it imports or includes into a ServiceDescription:
 * the endpoint, the SOAP version, and for each bound operation its action, style, encoding, input
 * slots and result kind. Schemas indexes the top-level elements and named types of every schema
 * and tells a type's ValueKind. SlotReader builds Slots and the Shapes of arrays and structures,
 * one per type node, and appends them to the description's shapes. readDescription picks a port,
 * then follows port, binding, port type, messages and parts down to the schema declarations;
 * parseWsdl does the same for a single document string.
 */
#include "soap/Wsdl.h"

#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "soap/Xml.h"

namespace tandemlark::soap {

// Looks the name up in the index and returns a pointer into operations; a later add may reallocate
// that vector and so leave the pointer dangling.
const OperationInfo* ServiceDescription::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &operations[it->second];
}

bool ServiceDescription::add(OperationInfo operation) {
    // A name already present is refused and the operation dropped; the index recorded is the size
    // before the push, which is the new operation's position.
    if (!byName_.emplace(operation.name, operations.size()).second) return false;
    operations.push_back(std::move(operation));
    return true;
}

namespace {

using Key = std::pair<std::string, std::string>;  // namespace, local name

// How many type definitions deep the reader follows a type's insides.
constexpr int kMaxTypeDepth = 16;

// Whether an element declaration may occur more than once.
bool repeats(pugi::xml_node el) {
    const std::string_view max = el.attribute("maxOccurs").value();
    // An absent maxOccurs, "1" or "0" means once at most; "unbounded", "2" or any other text means
    // it repeats.
    return !max.empty() && max != "1" && max != "0";
}

bool mayBeLeftOut(pugi::xml_node el) {
    // Only an explicit "0" makes it optional; an absent minOccurs means required.
    return std::string_view(el.attribute("minOccurs").value()) == "0";
}

// What the declarations of one schema follow.
struct SchemaInfo {
    // The namespace declarations of that schema belong to; empty for a schema with none and no
    // assumed one.
    std::string targetNs;
    bool qualified = false;  // elementFormDefault
};

// A top-level declaration with its schema's settings copied in, so that using it needs no climb to
// the schema.
struct SchemaNode {
    pugi::xml_node node;
    std::string targetNs;
    bool qualified = false;  // elementFormDefault
};

// One table for every schema of every document: a name declared twice keeps its first declaration.
class Schemas {
  public:
    explicit Schemas(const xml::Namespaces& ns) : ns_(ns) {}

    // A schema element; `assumedNs` is the target namespace of one included
    // without its own.
    void add(pugi::xml_node schema, const std::string& assumedNs = {}) {
        // An included schema without a target namespace of its own takes that of the document
        // including it.
        std::string tns = schema.attribute("targetNamespace").value();
        if (tns.empty()) tns = assumedNs;
        const bool qualified =
            std::string_view(schema.attribute("elementFormDefault").value()) == "qualified";
        // Keyed by the schema node's address, so infoOf can find the settings by climbing from any
        // node inside it.
        infoBySchema_.emplace(schema.internal_object(), SchemaInfo{tns, qualified});
        for (auto c = xml::firstElement(schema); c; c = xml::nextElement(c)) {
            const auto local = xml::localName(c);
            const std::string name = c.attribute("name").value();
            // Children without a name (imports, annotations and the like) are skipped.
            if (name.empty()) continue;
            SchemaNode entry{c, tns, qualified};
            // complexType and simpleType share one table, so a simple and a complex type of the
            // same name keep whichever comes first.
            if (local == "element")
                elements_.add(Key{tns, name}, entry);
            else if (local == "complexType" || local == "simpleType")
                types_.add(Key{tns, name}, entry);
        }
    }

    // The settings of the schema a declaration stands in.
    SchemaInfo infoOf(pugi::xml_node n) const {
        // Climbs ancestors to the nearest registered schema; a node under none gets default
        // settings, no namespace and unqualified.
        for (; n; n = n.parent()) {
            if (auto it = infoBySchema_.find(n.internal_object()); it != infoBySchema_.end())
                return it->second;
        }
        return {};
    }

    const SchemaNode* element(const xml::QName& q) const { return elements_.find(q); }
    const SchemaNode* type(const xml::QName& q) const { return types_.find(q); }

    const xml::Namespaces& namespaces() const { return ns_; }

    // The kind of a named type.
    ValueKind kindOf(const xml::QName& q, int depth = 0) const {
        // Built-in namespaces are answered by local name alone without a table look-up;
        // soapenc:Array is an array, other soapenc names are read as XSD names.
        if (q.ns == xml::NS_XSD || q.ns == xml::NS_SOAP_ENC) {
            if (q.ns == xml::NS_SOAP_ENC && q.local == "Array") return ValueKind::Array;
            return builtinKind(q.local);
        }
        const SchemaNode* t = type(q);
        // An unknown type, or one reached more than 16 definitions deep (types whose bases lead
        // back to themselves), is Unknown.
        if (!t || depth > kMaxTypeDepth) return ValueKind::Unknown;
        return kindOfTypeNode(t->node, depth + 1);
    }

    // The kind of an element declaration (its type attribute or inline type).
    ValueKind kindOfElement(pugi::xml_node el, int depth = 0) const {
        // A type attribute takes precedence over an inline type, and an inline complexType over an
        // inline simpleType.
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
            // Only element children directly under the group count; nested choices, groups or
            // sequences add nothing.
            if (xml::localName(c) == "element") out.push_back(c);
        }
        return out;
    }

    // The complex type node of an element declaration, if it has one here.
    pugi::xml_node complexTypeOf(pugi::xml_node el) const {
        // Inline first; a named type counts only when it is a complexType, so an element of a
        // simple type yields a null node.
        if (auto ct = xml::child(el, "complexType")) return ct;
        if (auto t = el.attribute("type")) {
            const SchemaNode* n = type(ns_.resolve(el, t.value()));
            if (n && xml::localName(n->node) == "complexType") return n->node;
        }
        return {};
    }

    // The kind of a type definition (a complexType or simpleType node).
    ValueKind kindOfTypeNode(pugi::xml_node t, int depth = 0) const {
        if (depth > kMaxTypeDepth) return ValueKind::Unknown;
        // A simple type takes the kind of its restriction base (a restriction of xsd:int is
        // Integer); a list is Other, and anything else, union included, is String.
        if (xml::localName(t) == "simpleType") {
            if (auto r = xml::child(t, "restriction"); r && r.attribute("base"))
                return kindOf(ns_.resolve(r, r.attribute("base").value()), depth + 1);
            if (xml::child(t, "list")) return ValueKind::Other;
            return ValueKind::String;
        }
        // A SOAP-encoded array: complexContent restricting soapenc:Array.
        if (auto cc = xml::child(t, "complexContent")) {
            // Any derivation under complexContent whose base is soapenc:Array makes an array;
            // every other complexContent is a structure.
            for (auto d = xml::firstElement(cc); d; d = xml::nextElement(d)) {
                const auto base = ns_.resolve(d, d.attribute("base").value());
                if (base.ns == xml::NS_SOAP_ENC && base.local == "Array") return ValueKind::Array;
            }
            return ValueKind::Complex;
        }
        // ASMX style: one repeated element, as in ArrayOfString.
        const auto seq = sequenceOf(t);
        // Exactly one element, and it repeats: ArrayOfString with one string element of maxOccurs
        // "unbounded" is an array, while two elements fall through.
        if (seq.size() == 1 && repeats(seq[0])) return ValueKind::Array;
        // Checked after the sequence test: simpleContent takes its base's kind, so an extension of
        // xsd:int is Integer.
        if (auto sc = xml::child(t, "simpleContent")) {
            if (auto e = xml::firstElement(sc); e && e.attribute("base"))
                return kindOf(ns_.resolve(e, e.attribute("base").value()), depth + 1);
        }
        return ValueKind::Complex;
    }

    // Maps XSD names by local name only; names not listed, such as dateTime or base64Binary, are
    // Other.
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
        // anyType and anySimpleType can hold any value, so their kind is left open.
        if (local == "anyType" || local == "anySimpleType") return ValueKind::Unknown;
        return ValueKind::Other;
    }

  private:
    // Declarations by qualified name, and by local name alone for a
    // description whose prefixes do not resolve (used when unambiguous).
    class Table {
      public:
        // The first declaration of a qualified name wins; a second one changes neither table.
        void add(const Key& key, const SchemaNode& entry) {
            const auto [it, added] = byName_.emplace(key, entry);
            if (!added) return;
            auto [local, first] = byLocal_.emplace(key.second, &it->second);
            // A second qualified name with the same local name marks it ambiguous for good, since
            // later emplaces fail and only set null again.
            if (!first) local->second = nullptr;  // ambiguous
        }
        const SchemaNode* find(const xml::QName& q) const {
            // An exact qualified match first; otherwise the local name alone, null when two
            // namespaces declare it.
            if (auto it = byName_.find(Key{q.ns, q.local}); it != byName_.end()) return &it->second;
            const auto it = byLocal_.find(q.local);
            return it == byLocal_.end() ? nullptr : it->second;
        }

      private:
        // std::map never moves its elements, so the pointers byLocal_ keeps into it stay valid as
        // declarations are added.
        std::map<Key, SchemaNode> byName_;
        std::map<std::string, const SchemaNode*, std::less<>> byLocal_;
    };

    const xml::Namespaces& ns_;
    Table elements_;
    Table types_;
    // Schema node addresses to their settings, filled by add and read by infoOf.
    std::unordered_map<const void*, SchemaInfo> infoBySchema_;
};

// A message part: hasElement tells an element= part from a type= part, and ref holds the name
// either attribute resolves to.
struct Part {
    std::string name;
    pugi::xml_node node;
    bool hasElement = false;
    xml::QName ref;  // element or type
};

// Only direct part children are read, in order; a part with neither attribute keeps an empty ref.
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

// The same namespace test kindOf makes before answering by name.
bool isBuiltin(const xml::QName& q) {
    return q.ns == xml::NS_XSD || q.ns == xml::NS_SOAP_ENC;
}

// The slots of a description, with the shapes of the arrays and structures
// they hold. Each type's shape is made once, so a type that contains itself
// refers to its own shape.
class SlotReader {
  public:
    // shapes is the description's own vector, appended to as types are read; slot shape indexes
    // point into it.
    SlotReader(const Schemas& schemas, std::vector<Shape>& shapes)
        : schemas_(schemas), ns_(schemas.namespaces()), shapes_(shapes) {}

    // A slot for an element declaration inside a schema: a wrapper's child,
    // a structure's field, an array's item (or a ref to a top-level element).
    Slot ofElement(pugi::xml_node el, const SchemaInfo& owner, int depth = 0) {
        // The occurrence flags come from this declaration, so for a ref they are those written
        // beside the ref, not on its target.
        Slot s;
        s.repeated = repeats(el);
        s.optional = mayBeLeftOut(el);
        s.nillable = std::string_view(el.attribute("nillable").value()) == "true";
        // A ref takes name and namespace from the referenced element's qualified name; an unknown
        // target leaves the slot's type unset.
        if (auto ref = el.attribute("ref")) {
            const auto q = ns_.resolve(el, ref.value());
            s.name = q.local;
            s.ns = q.ns;
            if (const SchemaNode* target = schemas_.element(q))
                declaredType(s, target->node, depth);
            return s;
        }
        s.name = el.attribute("name").value();
        const std::string_view form = el.attribute("form").value();
        // form overrides the schema's elementFormDefault: form="unqualified" in a qualified schema
        // gives an empty namespace.
        const bool qualified = form.empty() ? owner.qualified : form == "qualified";
        s.ns = qualified ? owner.targetNs : std::string();
        declaredType(s, el, depth);
        return s;
    }

    // Kind, built-in name and shape of an element declaration's type (its
    // type attribute or inline type).
    void declaredType(Slot& s, pugi::xml_node el, int depth) {
        if (auto t = el.attribute("type")) {
            namedType(s, ns_.resolve(el, t.value()), depth);
        } else if (auto ct = xml::child(el, "complexType")) {
            typeNode(s, ct, depth);
        } else if (auto st = xml::child(el, "simpleType")) {
            typeNode(s, st, depth);
        }
    }

    // Kind, built-in name and shape of a named type.
    void namedType(Slot& s, const xml::QName& type, int depth) {
        // The kind is asked of Schemas from depth 0; the depth here limits only nested shapes.
        s.kind = schemas_.kindOf(type);
        // Only built-in types keep their name (xsdType "int" for xsd:int); schema-defined types
        // leave it empty.
        s.xsdType = isBuiltin(type) ? type.local : std::string();
        // Only arrays and structures get a shape; everything else is described by kind and name
        // alone.
        if (s.kind != ValueKind::Array && s.kind != ValueKind::Complex) return;
        // A type found in the schemas gives a shape; soapenc:Array itself is in no table and gets
        // the shared any-item shape.
        if (const SchemaNode* t = schemas_.type(type)) {
            s.shape = shapeOf(t->node, s.kind, depth + 1);
        } else if (type.ns == xml::NS_SOAP_ENC) {
            s.shape = anyEncodedArray();  // soapenc:Array itself: items of any type
        }
    }

  private:
    // Inline types have no name, so the slot keeps no built-in type name.
    void typeNode(Slot& s, pugi::xml_node node, int depth) {
        s.kind = schemas_.kindOfTypeNode(node);
        if (s.kind == ValueKind::Array || s.kind == ValueKind::Complex)
            s.shape = shapeOf(node, s.kind, depth + 1);
    }

    std::size_t shapeOf(pugi::xml_node node, ValueKind kind, int depth) {
        // Past 16 levels the slot is left without a shape rather than followed further.
        if (depth > kMaxTypeDepth) return NO_SHAPE;
        // The index is reserved and recorded before the insides are read, so a type that contains
        // itself, a Node with a Node field, finds its own index here and stops.
        if (auto it = made_.find(node.internal_object()); it != made_.end()) return it->second;
        const std::size_t index = shapes_.size();
        shapes_.emplace_back();
        made_.emplace(node.internal_object(), index);

        Shape shape;
        const SchemaInfo owner = schemas_.infoOf(node);
        // Only named types record a type name and namespace; anonymous ones leave both empty.
        if (const std::string name = node.attribute("name").value(); !name.empty()) {
            shape.typeNs = owner.targetNs;
            shape.typeName = name;
        }
        if (kind == ValueKind::Array)
            arrayInsides(shape, node, owner, depth);
        else
            structureInsides(shape, node, owner, depth);
        // Built in a local because nested shapeOf calls push onto shapes_ and may reallocate it,
        // which would leave a reference into it dangling.
        shapes_[index] = std::move(shape);  // the vector may have grown meanwhile
        return index;
    }

    void arrayInsides(Shape& shape, pugi::xml_node node, const SchemaInfo& owner, int depth) {
        const auto restriction = xml::child(xml::child(node, "complexContent"), "restriction");
        // Without a complexContent restriction the array is the literal form.
        if (!restriction) {
            // The literal form: one repeated element, as in ArrayOfString.
            const auto seq = Schemas::sequenceOf(node);
            // The first element gives the item slot; an empty sequence leaves the array without a
            // member.
            if (!seq.empty()) shape.members.push_back(ofElement(seq[0], owner, depth));
            return;
        }
        // soapenc:Array restricted: the item type comes from the element the
        // restriction declares, else from its wsdl:arrayType ("xsd:int[]").
        Slot item;
        const auto seq = Schemas::sequenceOf(restriction);
        if (!seq.empty()) {
            item = ofElement(seq[0], owner, depth);
        } else {
            // Only an attribute element that carries arrayType is used, and the first such one.
            for (auto a = xml::firstElement(restriction); a; a = xml::nextElement(a)) {
                const auto arrayType = xml::attribute(a, "arrayType");
                if (xml::localName(a) != "attribute" || !arrayType) continue;
                std::string_view type = arrayType.value();
                // The brackets are cut off before resolving: "xsd:int[]" becomes "xsd:int",
                // "tns:Item[][]" becomes "tns:Item".
                type = type.substr(0, type.find('['));
                namedType(item, ns_.resolve(a, type), depth);
                break;
            }
        }
        // Items of an encoded array are unqualified and carry their own type.
        item.name = "item";
        item.ns.clear();
        item.repeated = true;
        shape.members.push_back(std::move(item));
    }

    // Fields of a structure, those of the type it extends first.
    void structureInsides(Shape& shape, pugi::xml_node node, const SchemaInfo& owner, int depth) {
        // Without complexContent the fields are the type's own sequence.
        pugi::xml_node fields = node;
        if (const auto cc = xml::child(node, "complexContent")) {
            const auto extension = xml::child(cc, "extension");
            // A restriction gives only its own sequence; no members of its base are copied.
            fields = extension ? extension : xml::child(cc, "restriction");
            if (extension) {
                const auto base = ns_.resolve(extension, extension.attribute("base").value());
                const SchemaNode* t = schemas_.type(base);
                if (t && xml::localName(t->node) == "complexType") {
                    // Base members come first: a base with a and b extended by c gives a, b, c. A
                    // base still being built (a cycle) has an empty placeholder shape and so gives
                    // nothing.
                    const std::size_t baseShape = shapeOf(t->node, ValueKind::Complex, depth + 1);
                    if (baseShape != NO_SHAPE && baseShape < shapes_.size())
                        shape.members = shapes_[baseShape].members;
                }
            }
        }
        for (auto el : Schemas::sequenceOf(fields))
            shape.members.push_back(ofElement(el, owner, depth));
    }

    // An encoded array that says nothing of its items.
    std::size_t anyEncodedArray() {
        // Made on first use and reused for every slot of this reader that needs it.
        if (anyEncodedArray_ == NO_SHAPE) {
            anyEncodedArray_ = shapes_.size();
            Shape shape;
            Slot item;
            item.name = "item";
            item.repeated = true;
            shape.members.push_back(std::move(item));
            shapes_.push_back(std::move(shape));
        }
        return anyEncodedArray_;
    }

    const Schemas& schemas_;
    const xml::Namespaces& ns_;
    std::vector<Shape>& shapes_;
    std::unordered_map<const void*, std::size_t> made_;
    std::size_t anyEncodedArray_ = NO_SHAPE;
};

// The binding extension namespace for the version; 1.1 and 1.2 extensions never match each other.
bool isSoapNs(const std::string& ns, SoapVersion v) {
    return ns == (v == SoapVersion::V11 ? xml::NS_WSDL_SOAP11 : xml::NS_WSDL_SOAP12);
}

// The SOAP extension element of that local name under n for the version.
pugi::xml_node soapChild(const xml::Namespaces& ns, pugi::xml_node n, std::string_view local,
                         SoapVersion v) {
    // The first matching child wins; a child of the other SOAP version is passed over.
    for (auto c = xml::firstElement(n); c; c = xml::nextElement(c)) {
        if (xml::localName(c) == local && isSoapNs(ns.of(c), v)) return c;
    }
    return {};
}

// The named children of elements by kind (local name) and name; the first
// of a name wins.
class NamedChildren {
  public:
    // Kind and name are local names: the namespace a definition lives in is not part of its key.
    NamedChildren() = default;
    explicit NamedChildren(pugi::xml_node parent) { add(parent); }
    void add(pugi::xml_node parent) {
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
    // The keys are views into the names, so the documents must outlive the table.
    std::map<std::pair<std::string_view, std::string_view>, pugi::xml_node> byName_;
};

}  // namespace

// The first document is the one asked for; the rest are what it imports or includes.
std::variant<ServiceDescription, std::string> readDescription(
    const std::vector<DescriptionDocument>& documents) {
    // An empty list or any document left unread fails the whole description.
    if (documents.empty()) return std::string("the description has no document");
    for (const auto& d : documents) {
        if (!d.xml) return d.url + " was not read";
    }
    // The namespace context is built from the roots of every document before any name in them is
    // resolved.
    xml::Namespaces ns(documents.front().xml->document_element());
    for (std::size_t i = 1; i < documents.size(); ++i) ns.add(documents[i].xml->document_element());
    const auto isWsdl = [&](pugi::xml_node root) {
        return xml::localName(root) == "definitions" && ns.of(root) == xml::NS_WSDL;
    };
    const auto defs = documents.front().xml->document_element();
    // The first document must be WSDL 1.1 definitions; a schema standing alone cannot be first.
    if (!isWsdl(defs)) return std::string("the document is not a WSDL 1.1 description");

    // Every WSDL document's definitions, the one asked for first, and every
    // schema, embedded or standing alone.
    std::vector<pugi::xml_node> allDefinitions;
    NamedChildren definitions;
    Schemas schemas(ns);
    // Definitions are added in document order, so the first document's definitions win a shared
    // name; a document that is neither WSDL nor XSD fails the whole read.
    for (const auto& document : documents) {
        const auto root = document.xml->document_element();
        if (isWsdl(root)) {
            allDefinitions.push_back(root);
            definitions.add(root);
            const auto types = xml::child(root, "types");
            for (auto s = xml::firstElement(types); s; s = xml::nextElement(s)) {
                if (xml::localName(s) == "schema") schemas.add(s);
            }
        } else if (xml::localName(root) == "schema" && ns.of(root) == xml::NS_XSD) {
            schemas.add(root, document.assumedNamespace);
        } else {
            return document.url + " is neither a WSDL description nor a schema";
        }
    }

    // The port: SOAP 1.1 first, in document order; SOAP 1.2 only without one.
    pugi::xml_node chosenPort;
    pugi::xml_node chosenAddress;
    SoapVersion version = SoapVersion::V11;
    // Every definition is searched for a SOAP 1.1 port before any 1.2 one: a 1.2 port first and a
    // 1.1 port later gives the 1.1 port.
    for (SoapVersion v : {SoapVersion::V11, SoapVersion::V12}) {
        for (const auto& d : allDefinitions) {
            for (auto svc = xml::firstElement(d); svc && !chosenPort; svc = xml::nextElement(svc)) {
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
        }
        if (chosenPort) break;
    }
    if (!chosenPort) return std::string("the description has no SOAP port");

    ServiceDescription desc;
    desc.version = version;
    desc.endpoint = chosenAddress.attribute("location").value();
    // A port without a location has nowhere to send requests to, so the description is refused.
    if (desc.endpoint.empty()) return std::string("the SOAP port has no address");

    const auto bindingName = ns.resolve(chosenPort, chosenPort.attribute("binding").value());
    // Found by local name only, whatever namespace the binding attribute's prefix resolves to.
    const auto binding = definitions.find("binding", bindingName.local);
    if (!binding) return std::string("the SOAP port names a binding that does not exist");
    const auto soapBinding = soapChild(ns, binding, "binding", version);
    // The binding's default style; empty when it has no soap:binding or no style.
    const std::string_view defaultStyle = soapBinding ? soapBinding.attribute("style").value() : "";
    const auto portTypeName = ns.resolve(binding, binding.attribute("type").value());
    const auto portType = definitions.find("portType", portTypeName.local);
    if (!portType) return std::string("the binding names a port type that does not exist");
    const NamedChildren portOperations(portType);
    // Slots read below record shape indexes into desc.shapes, which this reader appends to.
    SlotReader slots(schemas, desc.shapes);

    for (auto bop = xml::firstElement(binding); bop; bop = xml::nextElement(bop)) {
        if (xml::localName(bop) != "operation") continue;
        OperationInfo info;
        info.name = bop.attribute("name").value();
        // Overloaded names keep the first binding operation; later ones are skipped.
        if (info.name.empty() || desc.find(info.name)) continue;  // overloads: the first wins

        // A missing soap:operation reads as a null node, whose attributes read as empty, giving no
        // action and the default style.
        const auto soapOp = soapChild(ns, bop, "operation", version);
        info.soapAction = soapOp.attribute("soapAction").value();
        std::string_view style = soapOp.attribute("style").value();
        if (style.empty()) style = defaultStyle;
        // Only "rpc" means RPC style; anything else, empty included, is document style.
        info.rpc = style == "rpc";
        const auto inputBody = soapChild(ns, xml::child(bop, "input"), "body", version);
        // Encoding is read from the input body only; the output's use is not looked at.
        info.encoded = std::string_view(inputBody.attribute("use").value()) == "encoded";

        const auto pop = portOperations.find("operation", info.name);
        // An operation of the binding that its port type lacks is left out.
        if (!pop) continue;
        const auto inputNode = xml::child(pop, "input");
        // Messages are found by local name, as bindings and port types are.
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
            // The RPC wrapper is named after the operation, in the namespace soap:body gives.
            info.wrapperName = info.name;
            info.wrapperNs = inputBody.attribute("namespace").value();
            // Each part becomes an unqualified slot named after the part; an element part whose
            // element is unknown keeps a default type.
            for (const auto& p : inParts) {
                Slot s;
                s.name = p.name;
                if (p.hasElement) {
                    if (const auto* el = schemas.element(p.ref)) slots.declaredType(s, el->node, 0);
                } else {
                    slots.namedType(s, p.ref, 0);
                }
                info.inputs.push_back(std::move(s));
            }
            // RPC results are always wrapped, and only the first output part decides the kind.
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
            // A wrapper needs one element part whose element has a complex type; a simple-typed
            // element is a body element of its own.
            if (inParts.size() == 1 && inParts[0].hasElement) {
                wrapper = schemas.element(inParts[0].ref);
                if (wrapper) wrapperType = schemas.complexTypeOf(wrapper->node);
            }
            if (wrapper && wrapperType) {
                info.wrapperName = wrapper->node.attribute("name").value();
                info.wrapperNs = wrapper->targetNs;
                // Each field uses the settings of its own schema, so its qualification follows the
                // schema it was declared in.
                for (auto el : Schemas::sequenceOf(wrapperType))
                    info.inputs.push_back(slots.ofElement(el, schemas.infoOf(el)));
            } else {
                for (const auto& p : inParts) {
                    Slot s;
                    // A known element gives name, namespace and type; an unknown one only its
                    // qualified name; a type part gives an unqualified slot named after the part.
                    if (const auto* el = p.hasElement ? schemas.element(p.ref) : nullptr) {
                        s.name = el->node.attribute("name").value();
                        s.ns = el->targetNs;
                        slots.declaredType(s, el->node, 0);
                    } else {
                        s.name = p.hasElement ? p.ref.local : p.name;
                        s.ns = p.hasElement ? p.ref.ns : std::string();
                        if (!p.hasElement) slots.namedType(s, p.ref, 0);
                    }
                    info.inputs.push_back(std::move(s));
                }
            }

            info.hasResult = !outParts.empty();
            if (info.hasResult) {
                const auto& r = outParts.front();
                const SchemaNode* el = r.hasElement ? schemas.element(r.ref) : nullptr;
                pugi::xml_node outType = el ? schemas.complexTypeOf(el->node) : pugi::xml_node();
                // Wrapped only when the response element is a plain structure: GetXResponse
                // holding GetXResult of xsd:string gives a wrapped String result, while an
                // array-typed element is not.
                const bool outWrapped =
                    outType && schemas.kindOfElement(el->node) == ValueKind::Complex;
                if (outWrapped) {
                    // The response element holds the result element.
                    const auto seq = Schemas::sequenceOf(outType);
                    info.resultWrapped = true;
                    // An output whose wrapper holds no element has no result.
                    info.hasResult = !seq.empty();
                    if (!seq.empty())
                        info.resultKind =
                            repeats(seq[0]) ? ValueKind::Array : schemas.kindOfElement(seq[0]);
                } else {
                    info.resultWrapped = false;
                    // Unwrapped: the element's kind, Unknown for an element the schemas lack, or
                    // the kind of a type part's type.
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

// One document, no imports: a parse error comes back as "the description is " followed by the
// parser's reason.
std::variant<ServiceDescription, std::string> parseWsdl(std::string_view document) {
    std::vector<DescriptionDocument> documents(1);
    documents[0].xml = std::make_unique<pugi::xml_document>();
    std::string error;
    if (!xml::parse(*documents[0].xml, document, error)) return "the description is " + error;
    return readDescription(documents);
}

}  // namespace tandemlark::soap
