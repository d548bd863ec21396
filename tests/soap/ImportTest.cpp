// Descriptions whose schemas and messages live in other documents, as WCF,
// JAX-WS and Axis services publish them, and descriptions whose imports must
// be refused.

#include <gtest/gtest.h>

#include "soap/Address.h"
#include "soap/DescriptionLoader.h"
#include "soap/SoapHarness.h"
#include "soap/WebService.h"

using namespace tandemlark;
using namespace tandemlark::testing;
using soap::Argument;

namespace {

// Holds '&' and '<', so a request that does not escape its text cannot match the bodies in the
// expected-bodies fixtures.
const std::string ACCESS = "sample-access-text & <29ch>!!";

// The SOAP Body of a request, in namespace-expanded form.
std::string canonicalBody(const std::string& envelope) {
    pugi::xml_document doc;
    std::string error;
    // A parse failure becomes a string starting "unparsable: ", so the comparison with an expected
    // body fails and shows the parser's reason instead of stopping the test.
    if (!soap::xml::parse(doc, envelope, error)) return "unparsable: " + error;
    // Only the Body is compared, so differences in the Envelope element or a Header do not fail a
    // test.
    return canonical(soap::xml::Namespaces(doc), soap::xml::child(doc.document_element(), "Body"));
}

// The bodies of an expected-bodies fixture, by call, in order.
std::vector<std::pair<std::string, std::string>> expectedBodies(const std::string& fixture) {
    pugi::xml_document doc;
    std::string error;
    // The failure is non-fatal; with no document element the loop below finds no call elements,
    // and the size check in the calling test fails instead.
    EXPECT_TRUE(soap::xml::parse(doc, readFixture(fixture), error)) << error;
    const soap::xml::Namespaces ns(doc);
    std::vector<std::pair<std::string, std::string>> out;
    // Each call element gives, in its operation attribute, the operation to invoke and, as its
    // first child element, what that call must produce; their order is the order referenceCalls
    // must follow.
    for (auto call = doc.document_element().child("call"); call; call = call.next_sibling("call"))
        out.emplace_back(call.attribute("operation").value(),
                         canonical(ns, soap::xml::firstElement(call)));
    return out;
}

// One NetSession is shared by the load and call helpers, so each test's services, servers and
// pumping run on the same session.
class ImportTest : public ::testing::Test {
  protected:
    // Loads a description and waits for its load or its fault.
    void load(soap::WebService& ws, LoadRecorder& recorder, const std::string& url) {
        ws.loadWSDL(url);
        // loadWSDL only starts the load; the session is pumped until the recorder sees a first
        // event, load or fault. Being an ASSERT in a helper, a timeout ends only this function,
        // not the test.
        ASSERT_TRUE(pumpUntil(session, [&] { return recorder.count() > 0; }));
        // Two more frames give a repeated event the chance to arrive before the count is checked.
        session.frames(2);
        ASSERT_EQ(recorder.count(), 1u) << "one event per load";
    }

    // Sends once and waits for the one event.
    Outcome call(soap::WebService& ws, const std::string& op, std::vector<Argument> args) {
        // The Recorder is attached before send, so the outcome is caught whenever it is delivered.
        Recorder rec(ws.getOperation(op));
        ws.getOperation(op).send(std::move(args));
        // A timeout is a non-fatal failure; the outcome is returned as recorded so far, possibly
        // empty.
        EXPECT_TRUE(pumpUntil(session, [&] { return rec.outcome.count() > 0; }));
        return rec.outcome;
    }

    NetSession session;
};

const SoapServer::Documents& wcfDocuments() {
    // A function-local static: the fixture files are read once and the same map is shared by every
    // caller. Callers that change it, such as wcfImporting, take a copy first.
    static const auto documents = fixtureDocuments({
        {"/LiveService.svc?wsdl", "wcf/service.wsdl"},
        {"/LiveService.svc?xsd=xsd0", "wcf/xsd0.xsd"},
        {"/LiveService.svc?xsd=xsd1", "wcf/xsd1.xsd"},
        {"/LiveService.svc?xsd=xsd2", "wcf/xsd2.xsd"},
        {"/LiveService.svc?xsd=xsd3", "wcf/xsd3.xsd"},
    });
    return documents;
}

const SoapServer::Documents& jaxwsDocuments() {
    static const auto documents = fixtureDocuments({
        {"/live/LiveService?wsdl", "jaxws/service.wsdl"},
        {"/live/LiveService?xsd=1", "jaxws/xsd1.xsd"},
    });
    return documents;
}

// The JAX-WS service with its schema split: ?xsd=1 keeps the elements and
// includes ?xsd=2, which holds the types and has no target namespace of its
// own (it takes the including schema's).
const SoapServer::Documents& jaxwsIncludingDocuments() {
    static const auto documents = [] {
        // A copy, so the shared JAX-WS map stays intact for the other case that uses it.
        auto d = jaxwsDocuments();
        std::string& schema = d["/live/LiveService?xsd=1"];
        // Everything from the first complexType up to the closing schema tag is taken as the
        // types; both finds are assumed to succeed on the fixture text.
        const auto types = schema.find("<xs:complexType");
        const auto end = schema.find("</xs:schema>");
        d["/live/LiveService?xsd=2"] =
            "<xs:schema xmlns:tns=\"http://live.example/\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" version=\"1.0\">" +
            schema.substr(types, end - types) + "</xs:schema>";
        schema.erase(types, end - types);
        const auto opened = schema.find('>', schema.find("<xs:schema")) + 1;
        // The include goes right after the '>' closing the opening xs:schema tag. Its relative
        // location, read against /live/LiveService?xsd=1, leads to /live/LiveService?xsd=2, as
        // "types.xsd" leads to /svc/types.xsd in the address test below.
        schema.insert(opened, "<xs:include schemaLocation=\"LiveService?xsd=2\"/>");
        return d;
    }();
    return documents;
}

const SoapServer::Documents& axisDocuments() {
    static const auto documents = fixtureDocuments({
        {"/axis/services/Live?wsdl", "rpc-encoded/service.wsdl"},
        {"/axis/services/Live?wsdl=wsdl0", "rpc-encoded/wsdl0.wsdl"},
        {"/axis/services/Live?xsd=xsd0", "rpc-encoded/xsd0.xsd"},
    });
    return documents;
}

// The calls of the expected-bodies fixtures, in their order.
std::vector<std::vector<Argument>> referenceCalls(const std::string& structureField,
                                                  const std::string& since,
                                                  const std::string& words) {
    // Paired by index with the fixture's call elements, so this order must match theirs. Only the
    // structure field names differ between stacks (ClubId for WCF, clubId for JAX-WS); the values,
    // including the non-ASCII word, "a&b" and the empty list, are the same for each.
    return {
        {ACCESS, 0, "2.0"},
        {ACCESS, 1234, "2.0"},
        {"k", Argument::List{3, 5, 7}},
        {"k", Argument::Fields{{structureField, 15}, {words, Argument::List{"استقلال", "a&b"}}}},
        {"k",
         Argument::Fields{{structureField, 15}, {since, "1403/08/01"}, {words, Argument::List{}}}},
    };
}

TEST_F(ImportTest, ServicesOfOtherStacksAreCalledAsTheReferenceClientCallsThem) {
    struct Case {
        const char* what;
        const SoapServer::Documents& documents;
        std::string wsdl;
        std::string expected;
        std::vector<std::vector<Argument>> calls;
    } cases[] = {
        {"WCF, schemas at ?xsd=xsd0..3", wcfDocuments(), "/LiveService.svc?wsdl",
         "wcf/expected-bodies.xml", referenceCalls("ClubId", "Since", "Words")},
        {"JAX-WS, schema at ?xsd=1", jaxwsDocuments(), "/live/LiveService?wsdl",
         "jaxws/expected-bodies.xml", referenceCalls("clubId", "since", "words")},
        {"JAX-WS, types in an included schema", jaxwsIncludingDocuments(), "/live/LiveService?wsdl",
         "jaxws/expected-bodies.xml", referenceCalls("clubId", "since", "words")},
    };
    for (const auto& c : cases) {
        // A fresh server and service per case, so fetch counts and captured requests start from
        // nothing.
        SoapServer server(c.documents);
        soap::WebService ws(session.http);
        LoadRecorder loads(ws);
        load(ws, loads, server.url(c.wsdl));
        ASSERT_EQ(loads.loads, 1) << c.what << ": " << ws.loadError();
        // Each served document must be fetched exactly once: one fetched twice or one never
        // reached both fail, so for WCF ?xsd=xsd1 must also be reached through the imports.
        for (const auto& [target, unused] : c.documents)
            EXPECT_EQ(server.fetches(target), 1) << c.what << ": " << target << " fetched once";

        const auto expected = expectedBodies(c.expected);
        ASSERT_EQ(expected.size(), c.calls.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // An empty answer is queued before each call so the call completes; only the request
            // it sends is checked.
            server.answer({200, envelope("")});
            call(ws, expected[i].first, c.calls[i]);
            // Exactly one new request per call, so back() holds this call's body.
            ASSERT_EQ(server.captured().size(), i + 1) << c.what << " " << expected[i].first;
            EXPECT_EQ(canonicalBody(server.captured().back().body), expected[i].second)
                << c.what << ", call " << i << " (" << expected[i].first << ")";
        }
    }
}

TEST_F(ImportTest, AnswersOfOtherStacksDecode) {
    struct Case {
        const char* what;
        const SoapServer::Documents& documents;
        std::string wsdl;
        std::string operation;
        std::vector<Argument> args;
        std::string answer;
        std::vector<std::string> items;
    } cases[] = {
        {"WCF ArrayOfstring",
         wcfDocuments(),
         "/LiveService.svc?wsdl",
         "GetNews",
         {ACCESS, 0, "2.0"},
         envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"><GetNewsResult "
                  "xmlns:a=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\" "
                  "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:string>x@@1</a:string>"
                  "<a:string i:nil=\"true\"/><a:string>y@@2</a:string></GetNewsResult>"
                  "</GetNewsResponse>"),
         {"x@@1", "", "y@@2"}},
        {"JAX-WS repeated return",
         jaxwsDocuments(),
         "/live/LiveService?wsdl",
         "GetNews",
         {ACCESS, 0, "2.0"},
         envelope("<ns2:GetNewsResponse xmlns:ns2=\"http://live.example/\"><return>x@@1</return>"
                  "<return>y@@2</return></ns2:GetNewsResponse>"),
         {"x@@1", "y@@2"}},
        {"JAX-WS, no item",
         jaxwsDocuments(),
         "/live/LiveService?wsdl",
         "GetNews",
         {ACCESS, 0, "2.0"},
         envelope("<ns2:GetNewsResponse xmlns:ns2=\"http://live.example/\"/>"),
         {}},
        {"Axis multi-reference array",
         axisDocuments(),
         "/axis/services/Live?wsdl",
         "getNews",
         {ACCESS, 0, "2.0"},
         readFixture("rpc-encoded/multiref-getNews.xml"),
         {"http://127.0.0.1/pic/1.jpg@@1403/08/24@@عنوان یک@@خلاصه & متن@@11@@120",
          "second <b>@@22", "by way of id3@@33", "inline@@4"}},
    };
    // Each case loads its own server's description, then queues that stack's answer for the single
    // call.
    for (const auto& c : cases) {
        SoapServer server(c.documents);
        soap::WebService ws(session.http);
        LoadRecorder loads(ws);
        load(ws, loads, server.url(c.wsdl));
        server.answer({200, c.answer});
        const auto out = call(ws, c.operation, c.args);
        ASSERT_EQ(out.results.size(), 1u) << c.what;
        // Every answer here decodes to one List result: a nil WCF item becomes an empty string,
        // repeated JAX-WS return elements become items in order, and no return element gives an
        // empty list.
        ASSERT_EQ(out.results[0].kind(), soap::Result::Kind::List) << c.what;
        EXPECT_EQ(out.results[0].items(), c.items) << c.what;
    }
}

// The Axis-style service: messages and port type from ?wsdl=wsdl0, types from
// ?xsd=xsd0, the SOAP encoding schema known by heart (never fetched from
// schemas.xmlsoap.org); calls written as SOAP 1.1 rpc/encoded calls.
TEST_F(ImportTest, RpcEncodedServiceSplitOverImportedWsdlAndSchema) {
    SoapServer server(axisDocuments());
    soap::WebService ws(session.http);
    LoadRecorder loads(ws);
    load(ws, loads, server.url("/axis/services/Live?wsdl"));
    ASSERT_EQ(loads.loads, 1) << ws.loadError();
    // The three served documents make up the whole fetch count.
    EXPECT_EQ(server.fetches(), 3);

    server.answer({200, readFixture("rpc-encoded/multiref-currentVersion.xml")});
    const auto version = call(ws, "currentVersion", {"k"});
    ASSERT_EQ(version.results.size(), 1u);
    // text() yields a pointer; the ASSERT stops the test before a null one would be read.
    ASSERT_NE(version.results[0].text(), nullptr);
    EXPECT_EQ(*version.results[0].text(), "2.0");

    const std::string body = server.captured().back().body;
    // The exact fragment pins the rpc/encoded form: the operation element in urn:live carrying
    // encodingStyle, and the argument typed by xsi:type.
    EXPECT_NE(body.find("<soap:Body><tns:currentVersion xmlns:tns=\"urn:live\" "
                        "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                        "<key xsi:type=\"xsd:string\">k</key></tns:currentVersion></soap:Body>"),
              std::string::npos)
        << body;
}

// A schema of its own namespace importing the given locations.
std::string schemaImporting(const std::string& ns, const std::vector<std::string>& imports) {
    // Each import names urn:any whatever the imported schema declares; only schemaLocation differs
    // between imports.
    std::string out =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "targetNamespace=\"" +
        ns + "\">";
    for (const auto& at : imports)
        out += "<xs:import namespace=\"urn:any\" schemaLocation=\"" + at + "\"/>";
    return out + "</xs:schema>";
}

// The WCF service whose description imports the operations' schema by a
// relative location ("?xsd=xsd0", which brings xsd3 and xsd2 along) and
// then the given locations.
SoapServer::Documents wcfImporting(const std::vector<std::string>& imports) {
    SoapServer::Documents documents = wcfDocuments();
    // Dropped because the rebuilt description no longer leads to it, and the loading tests compare
    // the fetch count with the number of served documents.
    documents.erase("/LiveService.svc?xsd=xsd1");
    std::string& wsdl = documents["/LiveService.svc?wsdl"];
    const auto from = wsdl.find("<xsd:import");
    const auto to = wsdl.find("</xsd:schema>");
    std::string own =
        "<xsd:import namespace=\"http://tempuri.org/\" schemaLocation=\"?xsd=xsd0\"/>";
    for (const auto& at : imports)
        own += "<xsd:import namespace=\"urn:any\" schemaLocation=\"" + at + "\"/>";
    // Everything from the first xsd:import up to the inline schema's closing tag is replaced, so
    // the description's own imports are exactly these.
    wsdl.replace(from, to - from, own);
    return documents;
}

// Schemas at /extra0.xsd ... that import nothing, and a description that
// imports them besides the operations' three schemas.
SoapServer::Documents wcfWithExtras(int extras) {
    std::vector<std::string> locations;
    // With the operations' xsd0, xsd2 and xsd3 the import count is extras + 3: 29 gives 32, the
    // limit, and 30 gives 33, which is refused.
    for (int i = 0; i < extras; ++i) locations.push_back("/extra" + std::to_string(i) + ".xsd");
    auto documents = wcfImporting(locations);
    for (int i = 0; i < extras; ++i)
        documents["/extra" + std::to_string(i) + ".xsd"] =
            schemaImporting("urn:x" + std::to_string(i), {});
    return documents;
}

// A chain of schemas /chain/1.xsd -> 2.xsd -> ... of that many, imported by
// the description.
SoapServer::Documents wcfWithChain(int length) {
    auto documents = wcfImporting({"/chain/1.xsd"});
    for (int i = 1; i <= length; ++i) {
        std::vector<std::string> next;
        // Each link is relative, so "2.xsd" read against /chain/1.xsd gives /chain/2.xsd; the last
        // schema imports nothing, which ends the chain.
        if (i < length) next.push_back(std::to_string(i + 1) + ".xsd");
        documents["/chain/" + std::to_string(i) + ".xsd"] =
            schemaImporting("urn:c" + std::to_string(i), next);
    }
    return documents;
}

// Checks, on top of the fault, that a call made before a refused load stays unsent and unanswered.
class RefusedImportTest : public ImportTest {
  protected:
    // Loads the description with a call held for it; the load must fail with
    // a reason that holds each of `reasons`, and nothing may be sent.
    void expectRefused(const char* what, SoapServer& server,
                       const std::vector<std::string>& reasons) {
        soap::WebService ws(session.http);
        LoadRecorder loads(ws);
        Recorder held(ws.getOperation("GetNews"));
        // The call is sent before loadWSDL, so it must wait for the load; a refused load may
        // neither send it nor answer it.
        ws.getOperation("GetNews").send(ACCESS, 0, "2.0");
        load(ws, loads, server.url("/LiveService.svc?wsdl"));
        ASSERT_EQ(loads.faults.size(), 1u) << what;
        EXPECT_EQ(loads.loads, 0) << what;
        const auto& fault = loads.faults[0];
        EXPECT_EQ(fault.faultCode, soap::faultcode::DESCRIPTION) << what;
        for (const auto& reason : reasons)
            EXPECT_NE(fault.faultString.find(reason), std::string::npos)
                << what << ": " << fault.faultString;
        EXPECT_EQ(ws.loadError(), fault.faultString) << what;
        EXPECT_FALSE(ws.ready()) << what;
        // The runtime is pumped until idle so any request or outcome the refusal could still cause
        // has happened before the two checks below.
        pumpUntil(session, [&] { return !session.runtime.busy(); });
        EXPECT_TRUE(server.captured().empty()) << what << ": no request goes out";
        EXPECT_EQ(held.outcome.count(), 0u) << what << ": the call stays held";
    }
};

// 32 imported documents and 8 levels are allowed; one more of either is not.
TEST_F(RefusedImportTest, ImportsAreLimitedInNumberAndDepth) {
    struct Case {
        const char* what;
        SoapServer::Documents documents;
        std::string reason;  // empty: the description loads
    } cases[] = {
        {"3 + 29 imported documents", wcfWithExtras(29), ""},
        {"3 + 30 imported documents", wcfWithExtras(30),
         "the description imports more than 32 documents"},
        {"a chain 8 deep", wcfWithChain(8), ""},
        {"a chain 9 deep", wcfWithChain(9), "nested more than 8 levels deep"},
    };
    for (auto& c : cases) {
        SoapServer server(c.documents);
        // An empty reason marks a case that must load.
        if (!c.reason.empty()) {
            expectRefused(c.what, server, {c.reason});
            continue;
        }
        soap::WebService ws(session.http);
        LoadRecorder loads(ws);
        load(ws, loads, server.url("/LiveService.svc?wsdl"));
        EXPECT_EQ(loads.loads, 1) << c.what << ": " << ws.loadError();
        // Every served document is fetched: for 29 extras that is the WSDL, xsd0, xsd2, xsd3 and
        // the 29 extras, 33 in all.
        EXPECT_EQ(server.fetches(), int(c.documents.size())) << c.what;
        server.answer({200, envelope("")});
        call(ws, "GetNews", {ACCESS, 0, "2.0"});
        ASSERT_EQ(server.captured().size(), 1u) << c.what;
        // The 0 argument must appear as tns:page, so the call is still written from the
        // operation's schema.
        EXPECT_NE(server.captured()[0].body.find("<tns:page>0</tns:page>"), std::string::npos);
    }
}

TEST_F(RefusedImportTest, LoopsOtherOriginsAndUnusableImportsAreRefused) {
    constexpr std::size_t MiB = 1u << 20;
    // A second server on another port of the same host; nothing may ever be fetched from it.
    SoapServer other(SoapServer::Documents{{"/elsewhere.xsd", schemaImporting("urn:e", {})}});
    std::string huge = schemaImporting("urn:huge", {});
    // A 20 MiB comment puts one document far over the 4194304-byte (4 MiB) limit named in the
    // expected reason.
    huge.insert(huge.find("</xs:schema>"), "<!--" + std::string(20 * MiB, 'x') + "-->");
    const std::string origin = "http://ENDPOINT_HOST";

    struct Case {
        const char* what;
        SoapServer::Documents documents;
        std::vector<std::string> reasons;  // pieces of the fault's text
    } cases[] = {
        {"a loop of two",
         [&] {
             auto d = wcfImporting({"/a.xsd"});
             // "b.xsd" read against /a.xsd gives /b.xsd, which imports /a.xsd back and closes the
             // loop.
             d["/a.xsd"] = schemaImporting("urn:a", {"b.xsd"});
             d["/b.xsd"] = schemaImporting("urn:b", {"/a.xsd"});
             return d;
         }(),
         {"the imports loop: ", "/b.xsd imports ", "/a.xsd, which imports ", "/b.xsd"}},
        {"a schema importing itself",
         [&] {
             auto d = wcfImporting({"/a.xsd"});
             d["/a.xsd"] = schemaImporting("urn:a", {"a.xsd"});
             return d;
         }(),
         {"the imports loop: ", "/a.xsd imports ", "/a.xsd"}},
        {"a schema importing the description",
         [&] {
             auto d = wcfImporting({"/a.xsd"});
             // Importing the description itself closes a loop through the first document.
             d["/a.xsd"] = schemaImporting("urn:a", {"/LiveService.svc?wsdl"});
             return d;
         }(),
         {"the imports loop: ", "/LiveService.svc?wsdl"}},
        {"another host",
         wcfImporting({"http://localhost/LiveService.svc?xsd=xsd9"}),
         {"imports http://localhost/LiveService.svc?xsd=xsd9, which is not on the description's "
          "own server (http://127.0.0.1:"}},
        {"another port",
         wcfImporting({other.url("/elsewhere.xsd")}),
         {"imports " + other.url("/elsewhere.xsd") + ", which is not on the description's own"}},
        {"another scheme",
         wcfImporting({"https://ENDPOINT_HOST/a.xsd"}),
         {"imports https://127.0.0.1:", "which is not on the description's own server"}},
        {"20 MiB",
         [&] {
             auto d = wcfImporting({"/huge.xsd"});
             d["/huge.xsd"] = huge;
             return d;
         }(),
         {"the schema http://127.0.0.1:", "/huge.xsd could not be fetched: ",
          "larger than 4194304 bytes"}},
        {"16 MiB together",
         [&] {
             std::vector<std::string> parts;
             for (int i = 0; i < 5; ++i) parts.push_back("/part" + std::to_string(i) + ".xsd");
             auto d = wcfImporting(parts);
             std::string part = schemaImporting("urn:part", {});
             // Each part is 3.5 MiB, under the single-document limit, but five of them come to
             // 17.5 MiB, over the 16 MiB total.
             part.insert(part.find("</xs:schema>"),
                         "<!--" + std::string(3 * MiB + MiB / 2, 'x') + "-->");
             for (const auto& at : parts) d[at] = part;
             return d;
         }(),
         {"the description and what it imports come to more than 16 MiB"}},
        {"missing",
         wcfImporting({"/missing.xsd"}),
         {"/missing.xsd could not be fetched: HTTP status 404"}},
        {"not XML",
         [&] {
             auto d = wcfImporting({"/broken.xsd"});
             // An unclosed root element, so the document is not well-formed.
             d["/broken.xsd"] = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
             return d;
         }(),
         {"/broken.xsd is not well-formed XML"}},
        {"a page where a schema belongs",
         [&] {
             auto d = wcfImporting({"/page.xsd"});
             // Well-formed XML, so this refusal comes from what the document is, not from parsing.
             d["/page.xsd"] = "<html><body>Service Unavailable</body></html>";
             return d;
         }(),
         {"/page.xsd is neither a WSDL description nor a schema"}},
        {"not an address",
         wcfImporting({"http://[::1"}),
         {"names \"http://[::1\", which is not an address"}},
    };
    for (auto& c : cases) {
        SoapServer server(c.documents);
        // Each case checks the fault's text, that no request goes out and that the held call gets
        // no outcome.
        expectRefused(c.what, server, c.reasons);
    }
    // Checked after every case: the other-port import is refused before anything is fetched from
    // it.
    EXPECT_EQ(other.fetches(), 0) << "nothing is fetched from another origin";
}

// The description counts as loaded only when its last import is in: until
// then calls stay held and nothing is sent. Closing the service meanwhile
// ends it all silently.
TEST_F(ImportTest, LoadWaitsForEveryImport) {
    // Run twice: once letting the held schema arrive, once closing the service before it does.
    for (const bool closeMeanwhile : {false, true}) {
        SoapServer server(wcfDocuments());
        // The server holds its answer for xsd2, keeping the load open while the other documents
        // arrive.
        server.hold("/LiveService.svc?xsd=xsd2");
        server.answer({200, envelope("")});
        soap::WebService ws(session.http);
        LoadRecorder loads(ws);
        Recorder held(ws.getOperation("GetNews"));
        ws.getOperation("GetNews").send(ACCESS, 0, "2.0");
        ws.loadWSDL(server.url("/LiveService.svc?wsdl"));
        ASSERT_TRUE(
            pumpUntil(session, [&] { return server.fetches("/LiveService.svc?xsd=xsd2") > 0; }));
        // Every other document is in by now; xsd2 is still on its way.
        ASSERT_TRUE(pumpUntil(session, [&] { return server.fetches() == 5; }));
        // Thirty frames with only xsd2 outstanding show that the load does not finish early.
        session.frames(30);
        EXPECT_EQ(loads.count(), 0u);
        EXPECT_FALSE(ws.ready());
        EXPECT_TRUE(server.captured().empty());
        // Closing comes before the release, so xsd2 arrives only after the service is closed.
        if (closeMeanwhile) ws.close();
        server.release();
        if (closeMeanwhile) {
            // Pumping until idle and five more frames let any late event arrive before checking
            // that none did.
            pumpUntil(session, [&] { return !session.runtime.busy(); });
            session.frames(5);
            EXPECT_EQ(loads.count(), 0u) << "a closed service says nothing";
            EXPECT_EQ(held.outcome.count(), 0u);
            EXPECT_TRUE(server.captured().empty());
            continue;
        }
        // Once released, the load completes and the held call is sent and answered with the queued
        // empty envelope.
        ASSERT_TRUE(pumpUntil(session, [&] { return held.outcome.count() == 1; }));
        EXPECT_EQ(loads.loads, 1);
        EXPECT_EQ(server.captured().size(), 1u);
    }
}

// Where an import's location leads, read against the importing document's
// address, and which origin an address has.
TEST(AddressTest, LocationsResolveAgainstTheirDocumentAndOriginsCompareWhole) {
    const std::string base = "http://h:8/svc/Live.svc?wsdl";
    const struct {
        std::string location;
        std::optional<std::string> address;
    } locations[] = {
        {"?xsd=xsd0", "http://h:8/svc/Live.svc?xsd=xsd0"},
        {"types.xsd", "http://h:8/svc/types.xsd"},
        {"../x.xsd#part", "http://h:8/x.xsd"},
        {" \n/abs/t.xsd\t", "http://h:8/abs/t.xsd"},
        {"//other/x.xsd", "http://other/x.xsd"},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"#only-a-fragment", std::nullopt},
        {"http://[::1", std::nullopt},
    };
    // Locations are trimmed of surrounding whitespace and lose their fragment; an empty, blank or
    // fragment-only location, or one that does not parse, gives no address.
    for (const auto& c : locations)
        EXPECT_EQ(soap::resolveAddress(base, c.location), c.address) << "\"" << c.location << "\"";

    const struct {
        std::string address;
        std::string origin;
    } origins[] = {
        {"HTTP://Example.ORG/x?y", "http://example.org:80"},
        {"http://example.org:80/", "http://example.org:80"},
        {"https://example.org/", "https://example.org:443"},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"not an address", ""},
    };
    // An origin is scheme, lowercased host and port, with 80 or 443 filled in when none is given;
    // a string that is not an address gives an empty origin.
    for (const auto& c : origins) EXPECT_EQ(soap::originOf(c.address), c.origin) << c.address;
}

}  // namespace
