/*
 * Fetches a WSDL 1.1 description and every WSDL document and schema it imports or includes, then
 * hands them all to readDescription. A shared State runs the load. Each arrival is checked for
 * total size, parse and kind, and its references are resolved, held to the description's server,
 * deduplicated by address, checked for loops, count and depth, and queued. pump keeps at most
 * kParallelImports fetches running. When nothing is running or waiting, complete reads the set;
 * any failure cancels the rest. done is heard at most once, and fetch callbacks hold State alive
 * through shared_from_this.
 */
#include "soap/DescriptionLoader.h"

#include <algorithm>
#include <deque>
#include <map>

#include "soap/Address.h"
#include "soap/Xml.h"

namespace tandemlark::soap {

namespace {

// Imports of these namespaces are not fetched.
bool knownByHeart(std::string_view ns) {
    return ns == xml::NS_XSD || ns == xml::NS_SOAP_ENC || ns == xml::NS_WSDL || ns == xml::NS_XML;
}

bool blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool isSchema(const xml::Namespaces& ns, const pugi::xml_node& n) {
    return xml::localName(n) == "schema" && ns.of(n) == xml::NS_XSD;
}

bool isWsdl(const xml::Namespaces& ns, const pugi::xml_node& n) {
    return xml::localName(n) == "definitions" && ns.of(n) == xml::NS_WSDL;
}

// Only direct XSD children with a non-blank schemaLocation count. An import of a namespace known
// by heart is dropped. An include carries the schema's targetNamespace so the included schema can
// be read in the includer's namespace.
void schemaReferences(const xml::Namespaces& ns, const pugi::xml_node& schema,
                      std::vector<DocumentReference>& out) {
    const std::string tns = schema.attribute("targetNamespace").value();
    for (auto c = xml::firstElement(schema); c; c = xml::nextElement(c)) {
        const std::string_view location = c.attribute("schemaLocation").value();
        if (blank(location) || ns.of(c) != xml::NS_XSD) continue;
        const auto local = xml::localName(c);
        if (local == "import" && !knownByHeart(c.attribute("namespace").value()))
            out.push_back({DocumentReference::Kind::Schema, std::string(location), {}});
        else if (local == "include")
            out.push_back({DocumentReference::Kind::Include, std::string(location), tns});
    }
}

std::string mebibytes(std::size_t bytes) {
    // Rounds down to whole mebibytes, so 5,500,000 bytes gives "5 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

// A text from a document, short enough for a report.
std::string clipped(std::string_view s) {
    return s.size() <= 120 ? std::string(s) : std::string(s.substr(0, 120)) + "...";
}

}  // namespace

// A schema root yields its own references. A WSDL root yields its wsdl:import locations and the
// references of each schema in wsdl:types. Any other root yields nothing. References come in
// document order.
std::vector<DocumentReference> referencesOf(const pugi::xml_document& document) {
    std::vector<DocumentReference> out;
    const auto root = document.document_element();
    const xml::Namespaces ns(root);
    if (isSchema(ns, root)) {
        schemaReferences(ns, root, out);
        return out;
    }
    if (!isWsdl(ns, root)) return out;
    for (auto c = xml::firstElement(root); c; c = xml::nextElement(c)) {
        if (ns.of(c) != xml::NS_WSDL) continue;
        if (xml::localName(c) == "import") {
            const std::string_view location = c.attribute("location").value();
            if (!blank(location))
                out.push_back({DocumentReference::Kind::Wsdl, std::string(location), {}});
        } else if (xml::localName(c) == "types") {
            for (auto s = xml::firstElement(c); s; s = xml::nextElement(s)) {
                if (isSchema(ns, s)) schemaReferences(ns, s, out);
            }
        }
    }
    return out;
}

struct DescriptionLoader::State : std::enable_shared_from_this<State> {
    struct Document {
        std::string url;
        DocumentReference::Kind kind = DocumentReference::Kind::Wsdl;
        int depth = 0;
        std::string assumedNamespace;
        std::unique_ptr<pugi::xml_document> xml;
        std::vector<std::size_t> imports;  // the documents it names, by index
    };

    Fetch fetch;
    Done done;
    std::string origin;
    std::vector<Document> documents;  // the description first, then in order of discovery
    // Maps each resolved address to its document's index, so a document is fetched once however
    // many documents name it.
    std::map<std::string, std::size_t, std::less<>> byUrl;
    std::deque<std::size_t> waiting;
    // Handles kept so that release can cancel whatever is still in flight.
    std::vector<net::RequestHandle> requests;
    std::size_t running = 0;
    std::size_t bytes = 0;
    bool finished = false;

    void start(const std::string& url) {
        origin = originOf(url);
        documents.push_back({url, DocumentReference::Kind::Wsdl, 0, {}, nullptr, {}});
        // The description is stored under its resolved form, so an import that resolves back to it
        // maps to index 0 instead of fetching it again; if resolving fails, the raw url is used.
        byUrl.emplace(resolveAddress(url, url).value_or(url), 0);
        send(0);
    }

    void send(std::size_t index) {
        net::Request request;
        request.url = documents[index].url;
        // The description gets the network default limit, and imported documents get
        // kMaxImportedDocumentBytes.
        request.maxBytes = index == 0 ? net::DEFAULT_MAX_BYTES : kMaxImportedDocumentBytes;
        ++running;
        requests.push_back(
            fetch(std::move(request), [self = shared_from_this(), index](const net::Response& r) {
                self->arrived(index, r);
            }));
    }

    void pump() {
        // Free slots are filled from the front of the queue, so documents are sent in order of
        // discovery.
        while (running < kParallelImports && !waiting.empty()) {
            const std::size_t next = waiting.front();
            waiting.pop_front();
            send(next);
        }
    }

    std::string name(std::size_t index) const {
        if (index == 0) return "the description";
        const Document& d = documents[index];
        return (d.kind == DocumentReference::Kind::Wsdl ? "the WSDL document " : "the schema ") +
               d.url;
    }

    void arrived(std::size_t index, const net::Response& response) {
        // After a finish or cancel, late responses are ignored and running is left as it was.
        if (finished) return;
        --running;
        std::erase_if(requests, [](const net::RequestHandle& h) { return !h.active(); });
        if (!response.ok()) {
            const std::string why = response.completed()
                                        ? "HTTP status " + std::to_string(response.status)
                                        : response.error;
            // A description failure reads, for example, "the description answered HTTP status
            // 404", or just the transport error; an import's failure names the document.
            fail(index == 0 ? (response.completed() ? "the description answered " + why : why)
                            : name(index) + " could not be fetched: " + why);
            return;
        }
        bytes += response.body.size();
        // The limit applies to the running total over every document fetched so far, so a small
        // document can still fail the load.
        if (bytes > kMaxDescriptionBytes) {
            fail("the description and what it imports come to more than " +
                 mebibytes(kMaxDescriptionBytes));
            return;
        }
        auto xml = std::make_unique<pugi::xml_document>();
        std::string error;
        if (!xml::parse(*xml, response.body, error)) {
            fail(index == 0 ? "not a service description: the description is " + error
                            : name(index) + " is " + error);
            return;
        }
        if (const std::string wrong = wrongKind(index, *xml); !wrong.empty()) {
            fail(wrong);
            return;
        }
        for (const auto& reference : referencesOf(*xml)) {
            // fail has already cleared documents, so returning at once keeps the code below from
            // indexing into an empty vector.
            if (!follow(index, reference)) return;
        }
        documents[index].xml = std::move(xml);
        pump();
        // The load is done only when nothing is in flight and nothing is queued; references this
        // arrival added were already sent by pump.
        if (running == 0 && waiting.empty()) complete();
    }

    // Why the document is not what its reference promised ("" when it is).
    std::string wrongKind(std::size_t index, const pugi::xml_document& xml) const {
        const auto root = xml.document_element();
        const xml::Namespaces ns(root);
        if (index == 0)
            return isWsdl(ns, root)
                       ? std::string()
                       : "not a service description: the document is not a WSDL 1.1 description";
        // wsdl:import may bring in a schema as well as a WSDL document.
        const bool fits =
            isSchema(ns, root) ||
            (documents[index].kind == DocumentReference::Kind::Wsdl && isWsdl(ns, root));
        return fits ? std::string() : name(index) + " is neither a WSDL description nor a schema";
    }

    // Notes the document a reference names and queues it when it is new;
    // false (the load failed) when it may not be followed.
    bool follow(std::size_t from, const DocumentReference& reference) {
        // A relative location resolves against the referring document's own address.
        const auto url = resolveAddress(documents[from].url, reference.location);
        if (!url) {
            fail(name(from) + " names \"" + clipped(reference.location) +
                 "\", which is not an address");
            return false;
        }
        // Only documents on the description's own scheme, host and port may be followed; an empty
        // origin refuses every import.
        if (originOf(*url) != origin || origin.empty()) {
            fail(name(from) + " imports " + *url +
                 ", which is not on the description's own server (" + origin + ")");
            return false;
        }
        // For a known address, only the edge is recorded, once per pair, and then a way back from
        // the target is searched for. A document importing itself gives the path {from}, so the
        // loop is "X imports X". If B imports A and A imports B, the message is "the imports loop:
        // B imports A, which imports B". Two documents importing the same third one is not a loop.
        if (const auto known = byUrl.find(*url); known != byUrl.end()) {
            const std::size_t to = known->second;
            auto& imports = documents[from].imports;
            if (std::find(imports.begin(), imports.end(), to) != imports.end()) return true;
            imports.push_back(to);
            if (const auto back = pathBetween(to, from); !back.empty()) {
                std::string text = "the imports loop: " + documents[from].url;
                for (std::size_t i = 0; i < back.size(); ++i)
                    text += (i == 0 ? " imports " : ", which imports ") + documents[back[i]].url;
                fail(text);
                return false;
            }
            return true;
        }
        // The count includes the description, so at most kMaxImportedDocuments imported documents
        // are accepted.
        if (documents.size() > kMaxImportedDocuments) {
            fail("the description imports more than " + std::to_string(kMaxImportedDocuments) +
                 " documents");
            return false;
        }
        // The description is depth 0, so its direct imports are depth 1.
        const int depth = documents[from].depth + 1;
        if (depth > kMaxImportDepth) {
            fail("the description's imports are nested more than " +
                 std::to_string(kMaxImportDepth) + " levels deep (at " + *url + ")");
            return false;
        }
        std::string assumed;
        // An include takes the includer's targetNamespace, or the namespace the includer was
        // itself given. If A (urn:a) includes B (no namespace) and B includes C, then C also gets
        // urn:a.
        if (reference.kind == DocumentReference::Kind::Include)
            assumed = reference.includerNamespace.empty() ? documents[from].assumedNamespace
                                                          : reference.includerNamespace;
        const std::size_t index = documents.size();
        documents.push_back({*url, reference.kind, depth, std::move(assumed), nullptr, {}});
        byUrl.emplace(*url, index);
        documents[from].imports.push_back(index);
        // Queued only; it is sent by pump once the current arrival has been handled.
        waiting.push_back(index);
        return true;
    }

    // The documents on a way of imports from one document to another, both
    // included ({from} for itself); empty when there is none.
    std::vector<std::size_t> pathBetween(std::size_t from, std::size_t to) const {
        // This is an iterative depth-first search. nextChild holds the next import to try at each
        // level, and seen lets each document be entered once, so loops cannot make it run forever.
        std::vector<std::size_t> path{from};
        std::vector<std::size_t> nextChild{0};
        std::vector<bool> seen(documents.size(), false);
        seen[from] = true;
        while (!path.empty()) {
            // The stack at this point is the path, from its start to the target.
            if (path.back() == to) return path;
            const auto& imports = documents[path.back()].imports;
            if (nextChild.back() == imports.size()) {
                path.pop_back();
                nextChild.pop_back();
                continue;
            }
            const std::size_t next = imports[nextChild.back()++];
            if (seen[next]) continue;
            seen[next] = true;
            path.push_back(next);
            nextChild.push_back(0);
        }
        return {};
    }

    void complete() {
        finished = true;
        std::vector<DescriptionDocument> read;
        read.reserve(documents.size());
        for (auto& d : documents) read.push_back({d.url, std::move(d.xml), d.assumedNamespace});
        Outcome outcome = readDescription(read);
        // An error from readDescription gets the same prefix as a description that is not WSDL.
        if (auto* error = std::get_if<std::string>(&outcome))
            *error = "not a service description: " + *error;
        // The parsed trees and all load state are freed before done runs.
        read.clear();
        release();
        finishWith(std::move(outcome));
    }

    void fail(std::string why) {
        finished = true;
        release();
        finishWith(std::move(why));
    }

    void finishWith(Outcome outcome) {
        // Whoever hears of it may destroy the loader; the state lives on
        // with the completion that runs now.
        const Done heard = std::move(done);
        // done is set to null explicitly, because a moved-from std::function is left in an
        // unspecified state; this keeps a second finish from calling it.
        done = nullptr;
        if (heard) heard(std::move(outcome));
    }

    void release() {
        // Cancelled fetches that still call back find finished set and do nothing.
        for (auto& r : requests) r.cancel();
        requests.clear();
        waiting.clear();
        documents.clear();
        byUrl.clear();
    }
};

DescriptionLoader::DescriptionLoader(Fetch fetch, Done done) : state_(std::make_shared<State>()) {
    state_->fetch = std::move(fetch);
    state_->done = std::move(done);
}

DescriptionLoader::~DescriptionLoader() {
    // Destroying the loader cancels the load, so done is not called after the loader is gone,
    // unless it is already running.
    cancel();
}

void DescriptionLoader::start(const std::string& url) {
    // A loader starts only once: the call is ignored after a finish or cancel, or once the
    // description has been sent.
    if (state_->finished || !state_->documents.empty()) return;
    state_->start(url);
}

void DescriptionLoader::cancel() {
    // Cancelling drops done without calling it, so a cancelled load reports nothing.
    state_->finished = true;
    state_->done = nullptr;
    state_->release();
}

bool DescriptionLoader::finished() const {
    return state_->finished;
}

}  // namespace tandemlark::soap
