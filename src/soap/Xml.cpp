/*
 * Parses XML with pugixml under extra rules (well-formed, no document type declaration, a root
 * element, a depth limit), resolves namespace prefixes and qualified names, and offers helpers
 * that find element children and attributes by local name, gather text and escape text for output.
 * Namespaces indexes the xmlns declarations of its pending roots on the first lookup, keyed by
 * element and prefix, and each lookup then climbs from a node through its ancestors to the nearest
 * element that declares the prefix.
 */
#include "soap/Xml.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "text/Utf.h"

namespace tandemlark::soap::xml {

namespace {

// parse_doctype keeps a DOCTYPE as a node in the tree so accepted can find and refuse it, and
// parse_ws_pcdata keeps whitespace-only text nodes so textOf returns such text intact.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;

// Refuses what `parse` refuses, once pugixml has read the document.
bool accepted(const pugi::xml_document& doc, const pugi::xml_parse_result& result,
              std::string& error) {
    if (!result) {
        error = std::string("not well-formed XML (") + result.description() + ")";
        return false;
    }
    // Only the document's own children are checked, since a DOCTYPE can stand only before the root
    // element.
    for (auto n : doc.children()) {
        if (n.type() == pugi::node_doctype) {
            error = "a document type declaration is not accepted";
            return false;
        }
    }
    if (!doc.document_element()) {
        error = "no root element";
        return false;
    }
    if (depthOf(doc) > kMaxDepth) {
        error = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

}  // namespace

bool parse(pugi::xml_document& doc, std::string_view data, std::string& error) {
    return accepted(doc, doc.load_buffer(data.data(), data.size(), kParseFlags), error);
}

bool parseInPlace(pugi::xml_document& doc, std::string& data, std::string& error) {
    return accepted(doc, doc.load_buffer_inplace(data.data(), data.size(), kParseFlags), error);
}

// depth() counts from the walk's start, with top's children at 0, so the +1 puts them at level 1:
// from a document holding <a><b/></a>, a gives 1 and b gives 2. Returning false stops the walk
// once the limit is passed, so the result never goes beyond limit + 1.
int depthOf(const pugi::xml_node& top, int limit) {
    // pugixml's own walk (a loop, no recursion) keeps the level itself: one
    // call per node, where following the links by hand takes several.
    struct Deepest : pugi::xml_tree_walker {
        explicit Deepest(int l) : limit(l) {}
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_element) deepest = std::max(deepest, depth() + 1);
            return deepest <= limit;
        }
        const int limit;
        int deepest = 0;
    } walker(limit);
    pugi::xml_node(top).traverse(walker);
    return walker.deepest;
}

// "soap:Body" gives "Body"; a name without a colon comes back whole.
std::string_view localName(const char* qualified) {
    std::string_view s(qualified);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

std::size_t Namespaces::BindingHash::operator()(const Binding& b) const {
    return std::hash<const void*>()(b.element) * 31 + std::hash<std::string_view>()(b.prefix);
}

// A bare xmlns gives the empty prefix, for the default namespace; an attribute such as "xmlnsx" is
// neither form and is skipped.
void Namespaces::index(const pugi::xml_node& root) const {
    auto indexElement = [this](const pugi::xml_node& n) {
        if (n.type() != pugi::node_element) return;
        for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
            std::string_view name(a.name());
            if (!name.starts_with("xmlns")) continue;
            if (name.size() == 5)
                name = {};
            else if (name[5] == ':')
                name.remove_prefix(6);
            else
                continue;
            // The first declaration of a prefix on an element counts.
            bindings_.emplace(Binding{n.internal_object(), name}, a.value());
        }
    };
    indexElement(root);
    forEachBelow(root, [&](const pugi::xml_node& n, int) {
        indexElement(n);
        return true;
    });
}

// The xml prefix is fixed and never looked up. An empty result means no ancestor declares the
// prefix, which for the empty prefix means no default namespace.
std::string Namespaces::lookup(pugi::xml_node n, std::string_view prefix) const {
    if (prefix == "xml") return std::string(NS_XML);
    // Indexing waits for the first lookup and then clears the pending roots, so each root is
    // walked once.
    if (!unindexed_.empty()) {
        for (const auto& root : unindexed_) index(root);
        unindexed_.clear();
    }
    for (; n && n.type() == pugi::node_element; n = n.parent()) {
        if (auto it = bindings_.find(Binding{n.internal_object(), prefix}); it != bindings_.end())
            return std::string(it->second);
    }
    return {};
}

std::string Namespaces::of(const pugi::xml_node& n) const {
    std::string_view name(n.name());
    const auto colon = name.find(':');
    return lookup(n, colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon));
}

// Spaces and tabs around a value are trimmed: " tns:Item " gives the namespace bound to tns on n
// or an ancestor, and "Item". A value without a prefix takes the default namespace.
QName Namespaces::resolve(const pugi::xml_node& n, std::string_view value) const {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    const auto colon = value.find(':');
    if (colon == std::string_view::npos) return {lookup(n, {}), std::string(value)};
    return {lookup(n, value.substr(0, colon)), std::string(value.substr(colon + 1))};
}

// Only a prefixed nil attribute whose prefix is bound to the XSI namespace counts; the first such
// one decides, and only "true" or "1" make it nil.
bool Namespaces::isNil(const pugi::xml_node& n) const {
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name(a.name());
        const auto colon = name.find(':');
        if (colon == std::string_view::npos || name.substr(colon + 1) != "nil") continue;
        if (lookup(n, name.substr(0, colon)) != NS_XSI) continue;
        std::string_view v(a.value());
        return v == "true" || v == "1";
    }
    return false;
}

// Matches on the local name alone, whatever the namespace, and returns the first such element
// child or a null node.
pugi::xml_node child(const pugi::xml_node& n, std::string_view local) {
    for (auto c = firstElement(n); c; c = nextElement(c)) {
        if (localName(c) == local) return c;
    }
    return {};
}

pugi::xml_node firstElement(const pugi::xml_node& n) {
    for (auto c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return c;
    }
    return {};
}

pugi::xml_node nextElement(const pugi::xml_node& n) {
    for (auto c = n.next_sibling(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return c;
    }
    return {};
}

// Namespace declarations are skipped so that a declaration such as xmlns:type never matches a
// lookup for "type".
pugi::xml_attribute attribute(const pugi::xml_node& n, std::string_view local) {
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name(a.name());
        if (name.starts_with("xmlns")) continue;
        if (localName(a.name()) == local) return a;
    }
    return {};
}

// Joins only the direct text and CDATA children; text inside nested elements is left out.
std::string textOf(const pugi::xml_node& n) {
    std::string out;
    for (auto c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

// Walks the text one UTF-8 code point at a time, so multi-byte characters are copied whole.
void appendEscaped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        const text::Utf8Step step = text::decodeUtf8At(text, i);
        const std::size_t len = step.length;
        const char32_t cp = step.codePoint;
        // A byte that starts no valid sequence becomes U+FFFD and the walk moves on by one byte.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (len == 1) {
            const char c = text[i];
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                // Written as a character reference so that a reader's line-end handling keeps it
                // as a carriage return.
                case '\r':
                    out += "&#xD;";
                    break;
                case '\t':
                case '\n':
                    out += c;
                    break;
                default:
                    // Other C0 controls cannot be carried at all.
                    if (static_cast<unsigned char>(c) >= 0x20) out += c;
            }
        } else if (cp != 0xFFFE && cp != 0xFFFF) {
            out.append(text.substr(i, len));
        }
        i += len;
    }
}

}  // namespace tandemlark::soap::xml
