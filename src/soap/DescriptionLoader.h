#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "net/HttpClient.h"
#include "soap/Wsdl.h"

namespace tandemlark::soap {

// What a description may bring along: how many documents it may import or
// include (directly or not), how deep, and how large they may be.
inline constexpr std::size_t kMaxImportedDocuments = 32;
inline constexpr int kMaxImportDepth = 8;
inline constexpr std::size_t kMaxImportedDocumentBytes = 4u << 20;
// The description and all it imports together.
inline constexpr std::size_t kMaxDescriptionBytes = 16u << 20;
// Imports fetched at the same time (the rest wait their turn).
inline constexpr std::size_t kParallelImports = 4;

// A document that a WSDL or schema document names by its location.
struct DocumentReference {
    enum class Kind {
        Wsdl,     // wsdl:import: another WSDL document
        Schema,   // xsd:import: a schema of another (or the same) namespace
        Include,  // xsd:include: more of the including schema
    };
    Kind kind;
    std::string location;  // as written
    // For an include, the including schema's target namespace, which an
    // included schema without one takes.
    std::string includerNamespace;
};

// The documents a WSDL document (its imports and its embedded schemas'
// imports and includes) or a schema document names, in document order.
// References without a location are left out (they name schemas that stand
// in the description itself), and so are imports of the namespaces the reader
// knows by heart (XML Schema, SOAP encoding, WSDL, XML).
std::vector<DocumentReference> referencesOf(const pugi::xml_document& document);

// Fetches a service description and, as they turn up, every document it
// imports or includes, then reads them together. Imports are fetched only
// from the description's own origin (scheme, host and port) and within the
// limits above; an import that loops back, lies elsewhere, cannot be fetched
// or is not what it should be makes the whole description fail, naming it.
//
// `fetch` sends a request and calls its completion later, never inside the
// call, and never once the loader has given up its handle (cancel). `done`
// runs once, from a completion: with the description when all its documents
// are in, or with why it cannot be used. Destroying the loader (also from
// inside `done`) or cancelling it ends everything: `done` never runs then.
class DescriptionLoader {
  public:
    using Fetch = std::function<net::RequestHandle(net::Request, net::Completion)>;
    using Outcome = std::variant<ServiceDescription, std::string>;
    using Done = std::function<void(Outcome)>;

    DescriptionLoader(Fetch fetch, Done done);
    ~DescriptionLoader();
    DescriptionLoader(const DescriptionLoader&) = delete;
    DescriptionLoader& operator=(const DescriptionLoader&) = delete;

    // Starts with the description's own address (once).
    void start(const std::string& url);
    void cancel();
    // Whether `done` has run or the loader was cancelled.
    bool finished() const;

  private:
    struct State;
    // Shared with the completions in flight, so that a loader destroyed
    // while one of them runs leaves them nothing dangling.
    std::shared_ptr<State> state_;
};

}  // namespace tandemlark::soap
