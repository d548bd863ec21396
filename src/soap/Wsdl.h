#pragma once

#include <map>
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

// One child of the request element: one positional argument.
struct Slot {
    std::string name;
    std::string ns;  // "" when unqualified
    ValueKind kind = ValueKind::Unknown;
    std::string xsdType;  // the built-in type's local name, for encoded calls ("string", "int")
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

    const OperationInfo* find(std::string_view name) const;
    // Adds an operation; false (and nothing added) when its name is taken.
    bool add(OperationInfo operation);

  private:
    std::map<std::string, std::size_t, std::less<>> byName_;
};

// Reads a WSDL 1.1 document: the first SOAP 1.1 port of the services in
// document order (a SOAP 1.2 port only when there is no 1.1 one; HTTP ports
// are ignored), its binding's operations and the embedded schema. Imports
// are never fetched. Returns the description or why it cannot be used.
std::variant<ServiceDescription, std::string> parseWsdl(std::string_view document);

}  // namespace tandemlark::soap
