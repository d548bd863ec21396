#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tandemlark::soap {

// The multi-reference values of a SOAP-encoded answer: an element with
// href="#x" stands for the element of the body that carries id="x", which may
// come anywhere in the body, and may itself be such a reference. Answers
// without references cost one attribute look-up per element; the index of
// ids is made when the first reference is met.
//
// Every step and every byte of text gathered counts against a budget, so
// that references used over and over cannot make a small answer expensive.
// A reference to an id the body lacks, references that loop, an id given
// twice or a spent budget stop the reading with a reason (error()); the
// methods then return nothing.
//
// Holds views into the body's document, which must outlive it.
class References {
  public:
    References(const pugi::xml_node& body, std::size_t budget);

    // The element a value stands for: the element itself, or where its
    // references lead. Null on failure.
    pugi::xml_node resolve(const pugi::xml_node& n);

    // Appends all text under an element in document order, following the
    // references inside it. False on failure.
    bool appendText(const pugi::xml_node& top, std::string& out);

    const std::string& error() const { return error_; }

  private:
    bool indexIds();
    bool spend(std::size_t amount);
    bool fail(std::string why);

    // One element being walked by appendText.
    struct Walk {
        pugi::xml_node element;
        pugi::xml_node next;  // the next child to visit
        bool referenced;      // entered through a reference
    };

    pugi::xml_node body_;
    std::size_t budget_;
    bool indexed_ = false;
    std::unordered_map<std::string, pugi::xml_node> byId_;
    std::string error_;
    // appendText's walk, kept between calls to spare their allocations.
    std::vector<Walk> walks_;
    std::unordered_set<const void*> entered_;
};

// The budget of an answer of that many bytes: an answer without references
// never reaches it (it has fewer nodes and text bytes than bytes), one with
// references may gather a few times its own size.
std::size_t referenceBudget(std::size_t answerBytes);

}  // namespace tandemlark::soap
