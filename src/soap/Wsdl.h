#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandemlark::soap {

// How a value is written in a request and read from an answer, as the
// schema types it.
enum class ValueKind {
    Unknown,  // no type, xsd:anyType, or a type the description does not define
    String,
    Integer,  // int, long, short, byte, integer and their unsigned kin
    Decimal,
    Double,  // double and float
    Boolean,
    Array,    // ArrayOfString and the like, or a SOAP-encoded array
    Complex,  // a structure; never a text
    Other,    // another simple type (dates, binary): not a text for the caller
};

// No shape: the schema does not say what is inside.
inline constexpr std::size_t NO_SHAPE = SIZE_MAX;

// One element of a request: a positional argument (a child of the request
// element), a field of a structure or the item of an array.
struct Slot {
    std::string name;
    std::string ns;  // "" when unqualified
    ValueKind kind = ValueKind::Unknown;
    std::string xsdType;  // the built-in type's local name, for encoded calls ("string", "int")
    // The element may occur more than once (maxOccurs above 1): a list gives
    // one element per item.
    bool repeated = false;
    // A structure may leave this field out (minOccurs="0"), or write it as
    // nil (nillable="true").
    bool optional = false;
    bool nillable = false;
    // For arrays and structures: what is inside, as an index into the
    // description's shapes.
    std::size_t shape = NO_SHAPE;
};

// The inside of an array or a structure type.
struct Shape {
    // A structure's fields in the schema's order, or an array's one item.
    std::vector<Slot> members;
    // The type's qualified name, for encoded calls ("" for an anonymous type).
    std::string typeNs;
    std::string typeName;
};

enum class SoapVersion { V11, V12 };

struct OperationInfo {
    std::string name;
    std::string soapAction;
    bool rpc = false;      // rpc style (else document)
    bool encoded = false;  // use="encoded" (else literal)
    // The body's request element; empty name for document/literal with bare
    // parts, where each slot is a body child of its own.
    std::string wrapperName;
    std::string wrapperNs;
    std::vector<Slot> inputs;
    // Where the return value sits in the answer body: as the first child of
    // the body's first element (wrapped and rpc), or that element itself.
    bool resultWrapped = true;
    bool hasResult = true;  // false for an operation that returns nothing
    ValueKind resultKind = ValueKind::Unknown;
};

struct ServiceDescription {
    std::string endpoint;  // the port's soap:address
    SoapVersion version = SoapVersion::V11;
    std::vector<OperationInfo> operations;  // in the binding's order
    std::vector<Shape> shapes;              // what Slot::shape refers to

    const OperationInfo* find(std::string_view name) const;
    // Adds an operation; false (and nothing added) when its name is taken.
    bool add(OperationInfo operation);

  private:
    std::map<std::string, std::size_t, std::less<>> byName_;
};

// One document of a description: the WSDL asked for, or a WSDL or schema it
// imports or includes (directly or not).
struct DescriptionDocument {
    std::string url;
    std::unique_ptr<pugi::xml_document> xml;
    // A schema included without a target namespace of its own takes the one
    // of the schema that includes it.
    std::string assumedNamespace;
};

// Reads a WSDL 1.1 description from its documents (each parsed), the one
// asked for first:
// the first SOAP 1.1 port of the services in document order (a SOAP 1.2 port
// only when there is no 1.1 one; HTTP ports are ignored), its binding's
// operations, and the schemas embedded in the WSDL documents or standing as
// documents of their own. Messages, port types and bindings may come from any
// of the WSDL documents (the first of a name wins, the one asked for first).
// Returns the description or why it cannot be used.
std::variant<ServiceDescription, std::string> readDescription(
    const std::vector<DescriptionDocument>& documents);

// Reads one WSDL document alone, as if it imported nothing.
std::variant<ServiceDescription, std::string> parseWsdl(std::string_view document);

}  // namespace tandemlark::soap
