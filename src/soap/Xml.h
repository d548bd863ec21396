#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace tandemlark::soap::xml {

inline constexpr std::string_view NS_WSDL = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr std::string_view NS_WSDL_SOAP11 = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr std::string_view NS_WSDL_SOAP12 = "http://schemas.xmlsoap.org/wsdl/soap12/";
inline constexpr std::string_view NS_XSD = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view NS_XSI = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view NS_SOAP11_ENV = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view NS_SOAP12_ENV = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr std::string_view NS_SOAP_ENC = "http://schemas.xmlsoap.org/soap/encoding/";

struct QName {
    std::string ns;
    std::string local;
};

// Parses a whole document, keeping white-space-only text (a value may be
// blank). Refuses documents with a document type declaration: neither WSDL
// nor SOAP messages need one, and entity tricks live there. On failure
// returns false with a short reason.
bool parse(pugi::xml_document& doc, std::string_view data, std::string& error);

std::string_view localName(const char* qualified);
inline std::string_view localName(const pugi::xml_node& n) {
    return localName(n.name());
}
// The namespace bound to prefix ("" = the default namespace) where n stands.
std::string lookupNamespace(pugi::xml_node n, std::string_view prefix);
// The namespace of an element's own name.
std::string namespaceOf(const pugi::xml_node& n);
// A "prefix:local" attribute value resolved where n stands. An unprefixed
// value takes the default namespace.
QName resolve(const pugi::xml_node& n, std::string_view value);

// Element children only (no text), by local name.
pugi::xml_node child(const pugi::xml_node& n, std::string_view local);
pugi::xml_node firstElement(const pugi::xml_node& n);
pugi::xml_node nextElement(const pugi::xml_node& n);
// An attribute by local name, whatever its prefix.
pugi::xml_attribute attribute(const pugi::xml_node& n, std::string_view local);
// Whether the element says xsi:nil="true".
bool isNil(const pugi::xml_node& n);

// All text directly inside an element (text and CDATA pieces joined).
std::string textOf(const pugi::xml_node& n);

// Appends text escaped for element content or a double-quoted attribute.
// Characters XML 1.0 cannot carry (most control characters, U+FFFE, U+FFFF)
// are dropped; bytes that are not UTF-8 become U+FFFD; a carriage return is
// written as a reference so that it survives line-end normalisation.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace tandemlark::soap::xml
