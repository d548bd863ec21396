#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tandemlark::soap::xml {

inline constexpr std::string_view NS_WSDL = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr std::string_view NS_WSDL_SOAP11 = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr std::string_view NS_WSDL_SOAP12 = "http://schemas.xmlsoap.org/wsdl/soap12/";
inline constexpr std::string_view NS_XSD = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view NS_XSI = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view NS_SOAP11_ENV = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view NS_SOAP12_ENV = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr std::string_view NS_SOAP_ENC = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view NS_XML = "http://www.w3.org/XML/1998/namespace";

struct QName {
    std::string ns;
    std::string local;
};

// Documents with more levels of elements than this are refused: no description or message
// needs it, and whoever walks the tree may then recurse safely.
inline constexpr int kMaxDepth = 256;

// Parses a whole document, keeping white-space-only text (a value may be
// blank). Refuses documents with a document type declaration (neither WSDL
// nor SOAP messages need one, and entity tricks live there) and documents
// nested deeper than kMaxDepth. On failure returns false with a short reason.
bool parse(pugi::xml_document& doc, std::string_view data, std::string& error);
// The same, reading the document where it lies instead of copying it: the
// data is changed, and must outlive the document.
bool parseInPlace(pugi::xml_document& doc, std::string& data, std::string& error);
// How many levels of elements n holds (1 for one element alone); stops
// counting past limit.
int depthOf(const pugi::xml_node& n, int limit = kMaxDepth);

// Calls visit(node, level) for every node below top in document order (level
// 1 for top's own children) until visit returns false. Follows the tree's own
// links, so that no nesting can exhaust the stack.
template <typename Visit>
void forEachBelow(const pugi::xml_node& top, Visit&& visit) {
    int level = 1;
    pugi::xml_node n = top.first_child();
    while (n) {
        if (!visit(n, level)) return;
        if (auto c = n.first_child()) {
            n = c;
            ++level;
            continue;
        }
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            --level;
        }
        if (n == top) return;
        n = n.next_sibling();
    }
}

std::string_view localName(const char* qualified);
inline std::string_view localName(const pugi::xml_node& n) {
    return localName(n.name());
}
// The namespace declarations of a tree, indexed once, at the first lookup: a
// lookup costs one hash probe per ancestor, however many attributes the
// elements carry, and a reader that never looks one up (an answer without
// nil values) never walks the tree. Holds views into the tree, which must
// outlive it.
class Namespaces {
  public:
    explicit Namespaces(const pugi::xml_node& root) { add(root); }
    // Takes one more tree (another document of the same description).
    void add(const pugi::xml_node& root) { unindexed_.push_back(root); }

    // The namespace bound to prefix ("" = the default namespace) where n stands.
    std::string lookup(pugi::xml_node n, std::string_view prefix) const;
    // The namespace of an element's own name.
    std::string of(const pugi::xml_node& n) const;
    // A "prefix:local" attribute value resolved where n stands. An unprefixed
    // value takes the default namespace.
    QName resolve(const pugi::xml_node& n, std::string_view value) const;
    // Whether the element says xsi:nil="true".
    bool isNil(const pugi::xml_node& n) const;

  private:
    struct Binding {
        const void* element;
        std::string_view prefix;
        bool operator==(const Binding&) const = default;
    };
    struct BindingHash {
        std::size_t operator()(const Binding& b) const;
    };
    void index(const pugi::xml_node& root) const;

    // Trees taken but not yet indexed; the index of the others.
    mutable std::vector<pugi::xml_node> unindexed_;
    mutable std::unordered_map<Binding, std::string_view, BindingHash> bindings_;
};

// Element children only (no text), by local name.
pugi::xml_node child(const pugi::xml_node& n, std::string_view local);
pugi::xml_node firstElement(const pugi::xml_node& n);
pugi::xml_node nextElement(const pugi::xml_node& n);
// An attribute by local name, whatever its prefix.
pugi::xml_attribute attribute(const pugi::xml_node& n, std::string_view local);
// All text directly inside an element (text and CDATA pieces joined).
std::string textOf(const pugi::xml_node& n);

// Appends text escaped for element content or a double-quoted attribute.
// Characters XML 1.0 cannot carry (most control characters, U+FFFE, U+FFFF)
// are dropped; bytes that are not UTF-8 become U+FFFD; a carriage return is
// written as a reference so that it survives line-end normalisation.
void appendEscaped(std::string& out, std::string_view text);

}  // namespace tandemlark::soap::xml
