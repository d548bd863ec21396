/*
 * Exercises the SOAP web service end to end against loopback servers, and the WSDL parser, request
 * builder and number formatter directly. The SoapTest fixture owns a NetSession whose frames are
 * pumped until events arrive: `loaded` waits for a description's one load, and `call` sends once
 * and checks that exactly one result or fault comes, and only after send has returned. The service
 * tests cover answers decoded to text, a list or nothing; SOAP, HTTP and transport faults; calls
 * held until a description loads; large answers read in the background in arrival order; and
 * cleaning of argument text. The description tests edit the live fixture with regexes to check
 * port and version choice, unqualified children and rpc/encoded shapes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <regex>
#include <thread>

#include "soap/Envelope.h"
#include "soap/SoapHarness.h"
#include "soap/WebService.h"
#include "soap/Wsdl.h"

using namespace tandemlark;
using namespace tandemlark::testing;
using soap::Result;

namespace {

// It is 29 characters long. The fault cases check that it appears in none of the fault code,
// string or detail, even when the server's own faultstring echoes it.
const std::string KEY = "access-text-of-twenty-nine-ch";

std::string liveWsdl() {
    return readFixture("liveservice.wsdl");
}

class SoapTest : public ::testing::Test {
  protected:
    // Creates a service on the server's description and waits for its load.
    std::unique_ptr<soap::WebService> loaded(const std::string& wsdlUrl) {
        // The listener is attached after loadWSDL and still sees the load, because the load event
        // comes only while the session is pumped. A failed wait prints loadError.
        auto ws = std::make_unique<soap::WebService>(session.http);
        int loads = 0;
        ws->loadWSDL(wsdlUrl);
        platform::Listening load =
            ws->listen(soap::LoadEvent::LOAD, [&](soap::LoadEvent&) { ++loads; });
        EXPECT_TRUE(pumpUntil(session, [&] { return loads == 1; })) << ws->loadError();
        return ws;
    }

    // Sends once and waits for the one event.
    Outcome call(soap::WebService& ws, const std::string& op, std::vector<soap::Argument> args) {
        // The recorder listens before send, so nothing is missed. The two extra frames after the
        // first event give a duplicate event time to show up before the count of one is checked.
        Recorder rec(ws.getOperation(op));
        ws.getOperation(op).send(std::move(args));
        EXPECT_EQ(rec.outcome.count(), 0u) << "events come later than send";
        EXPECT_TRUE(pumpUntil(session, [&] { return rec.outcome.count() > 0; }));
        session.frames(2);
        EXPECT_EQ(rec.outcome.count(), 1u) << "exactly one event per send";
        return rec.outcome;
    }

    NetSession session;
};

// Wrappers in the tempuri namespace that the live description's responses use. The result element
// is passed in, or left out to mean null.
std::string newsDetail(const std::string& inner) {
    return envelope("<GetNewsDetailResponse xmlns=\"http://tempuri.org/\">" + inner +
                    "</GetNewsDetailResponse>");
}
std::string news(const std::string& inner) {
    return envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\">" + inner +
                    "</GetNewsResponse>");
}

TEST_F(SoapTest, AnswersDecodeToOneTextASequenceOrNothing) {
    SoapServer server(liveWsdl());
    auto ws = loaded(server.wsdlUrl());
    const auto text = [](std::string s) { return Result::ofText(std::move(s)); };
    const auto list = [](std::vector<std::string> v) { return Result::ofList(std::move(v)); };
    // The cases show the rules: a nil item becomes "", a missing or nil result element gives none,
    // white space inside a text is kept, and white space between items is dropped.
    struct Case {
        const char* name;
        std::string op;
        std::string body;
        Result expected;
    } cases[] = {
        {"one record", "GetNewsDetail",
         newsDetail("<GetNewsDetailResult>a@@b &amp; c@@@@d</GetNewsDetailResult>"),
         text("a@@b & c@@@@d")},
        {"cdata and persian", "GetNewsDetail",
         newsDetail("<GetNewsDetailResult><![CDATA[<b>]]>سلام</GetNewsDetailResult>"),
         text("<b>سلام")},
        {"blank text kept", "GetNewsDetail",
         newsDetail("<GetNewsDetailResult>  </GetNewsDetailResult>"), text("  ")},
        {"empty text", "GetNewsDetail", newsDetail("<GetNewsDetailResult/>"), text("")},
        {"bom, prefixes, white space", "GetNewsDetail",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n  <S:Envelope "
         "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n <S:Header/>\n <S:Body>\n  "
         "<m:GetNewsDetailResponse xmlns:m=\"http://tempuri.org/\">\n   "
         "<m:GetNewsDetailResult>x@@y</m:GetNewsDetailResult>\n  </m:GetNewsDetailResponse>\n "
         "</S:Body>\n</S:Envelope>\n\n",
         text("x@@y")},
        {"elements where one text belongs", "GetNewsDetail",
         newsDetail("<GetNewsDetailResult><string>a@@b</string></GetNewsDetailResult>"),
         Result::ofOther("")},
        {"no result element (null)", "GetNewsDetail", newsDetail(""), Result::none()},
        {"nil result", "GetNewsDetail", newsDetail("<GetNewsDetailResult xsi:nil=\"true\"/>"),
         Result::none()},
        {"array", "GetNews",
         news("<GetNewsResult><string>a@@1</string><string xsi:nil=\"true\"/>"
              "<string>c@@3</string></GetNewsResult>"),
         list({"a@@1", "", "c@@3"})},
        {"array, white space between items", "GetNews",
         news("<GetNewsResult>\n  <string>a</string>\n  <string> b </string>\n</GetNewsResult>"),
         list({"a", " b "})},
        {"one item", "GetNews", news("<GetNewsResult><string>only</string></GetNewsResult>"),
         list({"only"})},
        {"empty array", "GetNews", news("<GetNewsResult />"), list({})},
        {"no array (null)", "GetNews", news(""), Result::none()},
    };
    // One loaded service serves every case, and only the server's answer changes. Text is compared
    // only when the expected Result carries text, and items only when a list is expected, so none
    // is checked by kind alone.
    for (const auto& c : cases) {
        server.answer({200, c.body});
        const auto out = call(*ws, c.op, {KEY, 1.0, "2.0"});
        ASSERT_EQ(out.results.size(), 1u) << c.name;
        const Result& got = out.results[0];
        EXPECT_EQ(got.kind(), c.expected.kind()) << c.name;
        if (c.expected.text()) {
            ASSERT_TRUE(got.text()) << c.name;
            EXPECT_EQ(*got.text(), *c.expected.text()) << c.name;
        }
        if (c.expected.kind() == Result::Kind::List) {
            ASSERT_EQ(got.kind(), Result::Kind::List) << c.name;
            EXPECT_EQ(got.items(), c.expected.items()) << c.name;
        }
    }
}

TEST_F(SoapTest, FaultsErrorsAndUndecodableAnswersRaiseOneFault) {
    SoapServer server(liveWsdl());
    auto ws = loaded(server.wsdlUrl());
    struct Case {
        const char* name;
        Answer answer;
        std::string code;  // expected fault code ("" = any)
        std::string text;  // a piece of the fault string
    } cases[] = {
        {"soap 1.1 fault",
         {500, envelope("<soap:Fault><faultcode>soap:Server</faultcode>"
                        "<faultstring>Server was unable to process request. "
                        "---&gt; bad key " +
                        KEY +
                        "</faultstring><detail/>"
                        "</soap:Fault>")},
         "soap:Server",
         "Server was unable"},
        {"soap 1.2 fault",
         {500,
          "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
          "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason>"
          "<env:Text xml:lang=\"en\">boom</env:Text></env:Reason></env:Fault></env:Body>"
          "</env:Envelope>"},
         "env:Receiver",
         "boom"},
        {"fault with status 200",
         {200, envelope("<soap:Fault><faultcode>soap:Client</faultcode>"
                        "<faultstring>no</faultstring></soap:Fault>")},
         "soap:Client",
         "no"},
        {"http 500 page",
         {500, "<html><body>Internal error</body></html>"},
         soap::faultcode::TRANSPORT,
         "500"},
        {"http 404", {404, ""}, soap::faultcode::TRANSPORT, "404"},
        {"malformed xml",
         {200, "<soap:Envelope><soap:Body><GetNewsResponse>"},
         soap::faultcode::DECODE,
         ""},
        {"entity expansion",
         {200,
          "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
          "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>" +
              news("<GetNewsResult><string>&lol2;</string></GetNewsResult>")},
         soap::faultcode::DECODE,
         "document type"},
        {"external entity",
         {200, "<!DOCTYPE x [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>" +
                   news("<GetNewsResult><string>&xxe;</string></GetNewsResult>")},
         soap::faultcode::DECODE,
         ""},
        {"plain text", {200, "hello"}, soap::faultcode::DECODE, ""},
        {"not an envelope", {200, "<a><b/></a>"}, soap::faultcode::DECODE, ""},
        {"empty answer", {200, ""}, soap::faultcode::DECODE, ""},
        {"empty body", {200, envelope("")}, soap::faultcode::DECODE, ""},
    };
    // Each answer must raise exactly one fault. An empty `text` matches any fault string, since
    // find("") is 0. The soap 1.1 case's faultstring contains KEY, so the final loop requires the
    // service to remove it from every field it reports.
    for (const auto& c : cases) {
        server.answer(c.answer);
        const auto out = call(*ws, "GetNews", {KEY, 0.0, "2.0"});
        ASSERT_EQ(out.faults.size(), 1u) << c.name;
        const auto& f = out.faults[0];
        if (!c.code.empty()) {
            EXPECT_EQ(f.faultCode, c.code) << c.name;
        }
        EXPECT_NE(f.faultString.find(c.text), std::string::npos) << c.name << ": " << f.faultString;
        for (const auto* s : {&f.faultCode, &f.faultString, &f.faultDetail})
            EXPECT_EQ(s->find(KEY), std::string::npos) << c.name << ": the access text leaked";
    }
}

TEST_F(SoapTest, TransportFailuresAreFaults) {
    // `big` answers with more than 20 MiB, and the test expects that size to end as a transport
    // fault rather than be decoded.
    constexpr std::size_t MiB = 1u << 20;
    LoopbackServer big([](httplib::Server& s) {
        s.Post(SERVICE_PATH, [](const httplib::Request&, httplib::Response& res) {
            res.set_content(news("<GetNewsResult><string>" + std::string(20 * MiB, 'z') +
                                 "</string></GetNewsResult>"),
                            "text/xml");
        });
    });
    // `closing` reads the request head and returns without answering. `silent` never answers at
    // all.
    RawServer closing([](int fd) { readRequestHead(fd); });
    RawServer silent;
    const auto hostOf = [](const std::string& url) { return url.substr(7, url.find('/', 7) - 7); };
    for (const auto& endpoint : {big.hostPort(), hostOf(closing.url("/"))}) {
        // ENDPOINT_HOST points at the failing endpoint, so the description loads from a working
        // server while calls go to the broken one.
        SoapServer description(liveWsdl(), endpoint);
        auto ws = loaded(description.wsdlUrl());
        const auto out = call(*ws, "GetNews", {KEY, 0.0, "2.0"});
        ASSERT_EQ(out.faults.size(), 1u) << endpoint;
        EXPECT_EQ(out.faults[0].faultCode, soap::faultcode::TRANSPORT);
    }

    SoapServer description(liveWsdl(), hostOf(silent.url("/")));
    auto ws = loaded(description.wsdlUrl());
    Recorder rec(ws->getOperation("GetNews"));
    ws->getOperation("GetNews").send(KEY, 0, "2.0");
    session.runFor(30000 - 100);  // a silent service fails after thirty seconds
    EXPECT_EQ(rec.outcome.count(), 0u);
    // Together 29900 + 200 = 30100 ms, so the timeout must fire after 29.9 s and no later than
    // 30.1 s.
    session.runFor(200);
    ASSERT_EQ(rec.outcome.faults.size(), 1u);
    EXPECT_NE(rec.outcome.faults[0].faultString.find("timed out"), std::string::npos);
}

TEST_F(SoapTest, LoadComesOnceAndLaterAndHeldCallsGoOutAfterIt) {
    SoapServer server(liveWsdl());
    server.answer({200, newsDetail("<GetNewsDetailResult>held</GetNewsDetailResult>")});
    soap::WebService ws(session.http);
    // Asked for before the description is even requested.
    Recorder rec(ws.getOperation("GetNewsDetail"));
    // Both sends come before any description is asked for. They must wait, and each must go out
    // once the load succeeds: two results and two captured requests.
    ws.getOperation("GetNewsDetail").send(KEY, 5, "2.0");
    ws.getOperation("GetNewsDetail").send(KEY, 6, "2.0");
    int loads = 0;
    ws.loadWSDL(server.wsdlUrl());
    platform::Listening load = ws.listen(soap::LoadEvent::LOAD, [&](soap::LoadEvent&) {
        ++loads;
        EXPECT_TRUE(ws.ready());
    });
    // loadWSDL never raises the load synchronously, even for a listener added right after it.
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(pumpUntil(session, [&] { return rec.outcome.count() == 2; }));
    session.frames(5);
    // The five frames after both results would reveal a second load.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(rec.outcome.results.size(), 2u);
    // getOperation returns the same object each time, which is why a recorder attached before the
    // load sees results sent through a later lookup.
    EXPECT_EQ(&ws.getOperation("GetNewsDetail"), &ws.getOperation("GetNewsDetail"));
    EXPECT_EQ(server.captured().size(), 2u);
}

// The service's own host also serves the pictures: twenty of them held at
// the server take every connection pictures may have, and the description
// and a call still go out and come back.
TEST_F(SoapTest, CallsNeverWaitBehindPicturesFromTheSameHost) {
    SoapServer server(liveWsdl());
    server.answer({200, newsDetail("<GetNewsDetailResult>first</GetNewsDetailResult>")});
    // Held picture requests block in the server's handler until release() runs, which at the
    // latest is the server's destructor.
    server.hold("/picture.png");
    platform::Tracked pictures;
    for (int i = 0; i < 20; ++i) {
        net::Request r;
        r.url = server.url("/picture.png");
        session.http.send(pictures, r, [](const net::Response&) {});
    }
    // At least one picture request must reach the server, and be held there, before the
    // description is asked for.
    ASSERT_TRUE(pumpUntil(session, [&] { return server.fetches("/picture.png") > 0; }));
    auto ws = loaded(server.wsdlUrl());
    const Outcome outcome = call(*ws, "GetNewsDetail", {KEY, 5.0, "2.0"});
    ASSERT_EQ(outcome.results.size(), 1u);
    ASSERT_TRUE(outcome.results[0].text());
    EXPECT_EQ(*outcome.results[0].text(), "first");
    // Fewer than twenty fetches means some pictures are still queued in the client, yet the
    // description and the call finished anyway.
    EXPECT_LT(server.fetches("/picture.png"), 20) << "the pictures are still waiting";
}

TEST_F(SoapTest, UnusableDescriptionRaisesAFaultAndKeepsCallsHeld) {
    SoapServer good(liveWsdl());
    good.answer({200, newsDetail("<GetNewsDetailResult>late</GetNewsDetailResult>")});
    LoopbackServer bad([](httplib::Server& s) {
        s.Get("/missing",
              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<wsdl:definitions", "text/xml");
        });
        s.Get("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html/>", "text/html");
        });
        s.Get("/http-only", [](const httplib::Request&, httplib::Response& res) {
            std::string doc = readFixture("liveservice.wsdl");
            // Drop the SOAP ports: only the HTTP GET and POST ones remain.
            doc = std::regex_replace(
                doc, std::regex("<wsdl:port name=\"LiveServiceSoap(12)?\"[^]*?</wsdl:port>"), "");
            res.set_content(doc, "text/xml");
        });
    });
    soap::WebService ws(session.http);
    int loads = 0;
    std::vector<std::string> loadFaults;
    platform::Listening load = ws.listen(soap::LoadEvent::LOAD, [&](soap::LoadEvent&) { ++loads; });
    platform::Listening fail = ws.listen(soap::FaultEvent::FAULT, [&](soap::FaultEvent& fault) {
        EXPECT_EQ(fault.faultCode, soap::faultcode::DESCRIPTION);
        loadFaults.push_back(fault.faultString);
    });
    Recorder rec(ws.getOperation("GetNewsDetail"));
    ws.getOperation("GetNewsDetail").send(KEY, 1, "2.0");
    // Each unusable description raises one DESCRIPTION fault whose string equals loadError, raises
    // no load, and leaves the earlier call pending and silent.
    for (const char* path : {"/missing", "/garbage", "/html", "/http-only"}) {
        ws.loadWSDL(bad.url(path));
        // No event marks a failed load for the waiting call, so this waits for the runtime to go
        // idle and then gives three frames for late events.
        pumpUntil(session, [&] { return !session.runtime.busy(); });
        session.frames(3);
        EXPECT_EQ(loads, 0) << path;
        EXPECT_FALSE(ws.loadError().empty()) << path;
        ASSERT_FALSE(loadFaults.empty()) << path;
        EXPECT_EQ(loadFaults.back(), ws.loadError()) << path;
        EXPECT_EQ(rec.outcome.count(), 0u) << path;
        EXPECT_EQ(ws.getOperation("GetNewsDetail").pending(), 1u);
    }
    EXPECT_EQ(loadFaults.size(), 4u);
    // After four failed loads, a good one still releases the held call: one load, one result, and
    // no new fault.
    ws.loadWSDL(good.wsdlUrl());
    ASSERT_TRUE(pumpUntil(session, [&] { return rec.outcome.count() == 1; }));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(loadFaults.size(), 4u);
    ASSERT_EQ(rec.outcome.results.size(), 1u);
    EXPECT_EQ(*rec.outcome.results[0].text(), "late");
}

TEST_F(SoapTest, ArgumentProblemsAndUnknownOperationsAreFaultsDeliveredLater) {
    SoapServer server(liveWsdl());
    auto ws = loaded(server.wsdlUrl());
    // GetMatchReports is refused three arguments and, at 800, a NaN argument. Through `call`,
    // these faults arrive only after send returns, like answers do.
    const auto tooMany = call(*ws, "GetMatchReports", {KEY, 1.0, "2.0"});
    ASSERT_EQ(tooMany.faults.size(), 1u);
    EXPECT_EQ(tooMany.faults[0].faultCode, soap::faultcode::ARGUMENTS);
    const auto nan = call(*ws, "GetMatchReports", {KEY, std::nan("")});
    ASSERT_EQ(nan.faults.size(), 1u);
    EXPECT_EQ(nan.faults[0].faultCode, soap::faultcode::ARGUMENTS);
    const auto unknown = call(*ws, "GetEverything", {KEY});
    ASSERT_EQ(unknown.faults.size(), 1u);
    EXPECT_EQ(unknown.faults[0].faultCode, soap::faultcode::NO_SUCH_OPERATION);
    // Argument and lookup faults are raised before anything is sent.
    EXPECT_TRUE(server.captured().empty()) << "nothing went over the wire";
}

TEST_F(SoapTest, DestroyedServiceDeliversNothing) {
    SoapServer server(liveWsdl());
    server.answer({200, news("<GetNewsResult/>")});
    auto ws = loaded(server.wsdlUrl());
    auto rec = std::make_unique<Recorder>(ws->getOperation("GetNews"));
    ws->getOperation("GetNews").send(KEY, 0, "2.0");
    // The service is destroyed while its request is on the wire. The request still reaches the
    // server, but no event reaches the recorder, and afterwards the runtime must not stay busy.
    ws.reset();
    pumpUntil(session, [&] { return server.captured().size() == 1; });
    session.frames(5);
    EXPECT_EQ(rec->outcome.count(), 0u);
    EXPECT_FALSE(session.runtime.busy());
}

// A large answer is read in the background, never in the frame it arrives
// in; the answers after it wait their turn, so they come in the order they
// arrived; a service gone meanwhile hears nothing of it.
TEST_F(SoapTest, LargeAnswersAreReadInTheBackgroundInTheirOrder) {
    SoapServer server(liveWsdl());
    platform::Background background(session.runtime);
    // Holds the background's thread until told, so that what waits there
    // can be seen waiting.
    const auto blockBackground = [&](std::shared_future<void> go) {
        return background.run([go] {
            go.wait();
            return platform::Background::Finish{};
        });
    };
    // Frames on the UI thread until `done`, stage time standing still, for at
    // most 15 s of real time.
    const auto tickUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < end) {
            session.runtime.tick();
            std::this_thread::yield();
        }
        return done();
    };
    std::string items;
    // Each item is 21 to 25 bytes, so 20000 of them make about 489 KB. The assertion below makes
    // sure this crosses kBackgroundAnswerBytes.
    const std::size_t count = 20000;
    for (std::size_t i = 0; i < count; ++i)
        items += "<string>" + std::to_string(i) + "@@x</string>";
    const std::string large = news("<GetNewsResult>" + items + "</GetNewsResult>");
    ASSERT_GE(large.size(), soap::WebService::kBackgroundAnswerBytes);
    const std::string small = news("<GetNewsResult><string>after</string></GetNewsResult>");

    for (const bool serviceGoes : {false, true}) {
        SCOPED_TRACE(serviceGoes ? "the service goes" : "the service stays");
        auto ws = std::make_unique<soap::WebService>(session.http, &background);
        int loads = 0;
        platform::Listening load =
            ws->listen(soap::LoadEvent::LOAD, [&](soap::LoadEvent&) { ++loads; });
        ws->loadWSDL(server.wsdlUrl());
        ASSERT_TRUE(pumpUntil(session, [&] { return loads == 1; }));
        auto rec = std::make_unique<Recorder>(ws->getOperation("GetNews"));
        std::promise<void> go;
        // The background thread is blocked before either send. The large answer's read then queues
        // behind the blocker, and the small answer, read-ready at once, must wait behind the large
        // one to keep arrival order.
        auto blocked = blockBackground(go.get_future().share());
        const std::size_t before = server.captured().size();
        for (const std::string* answer : {&large, &small}) {
            server.answer({200, *answer});
            ws->getOperation("GetNews").send(KEY, 0, "2.0");
            // Waits until the server has seen each request and nothing is in flight, so both
            // answers have reached the client before the checks below.
            ASSERT_TRUE(pumpUntil(session, [&] {
                return server.captured().size() == before + (answer == &large ? 1 : 2) &&
                       session.http.inFlight() == 0;
            }));
        }
        session.frames(3);
        EXPECT_EQ(rec->outcome.count(), 0u) << "both wait: the large one is read in the background";
        EXPECT_EQ(ws->getOperation("GetNews").pending(), 2u);
        EXPECT_TRUE(session.runtime.busy());
        // With the service destroyed while its read is queued, releasing the background must drain
        // its work, deliver no event and leave the runtime idle.
        if (serviceGoes) {
            ws.reset();
            go.set_value();
            EXPECT_TRUE(tickUntil([&] { return background.pending() == 0; }));
            session.frames(3);
            EXPECT_EQ(rec->outcome.count(), 0u);
            EXPECT_FALSE(session.runtime.busy());
            continue;
        }
        go.set_value();
        ASSERT_TRUE(tickUntil([&] { return rec->outcome.count() == 2; }));
        ASSERT_EQ(rec->outcome.results.size(), 2u);
        const Result& first = rec->outcome.results[0];
        // The large answer comes first with all 20000 items in order, and the small one second.
        ASSERT_EQ(first.length(), count);
        EXPECT_EQ(first.item(0), "0@@x");
        EXPECT_EQ(first.item(count - 1), std::to_string(count - 1) + "@@x");
        EXPECT_EQ(rec->outcome.results[1].items(), std::vector<std::string>{"after"});
        EXPECT_EQ(ws->getOperation("GetNews").pending(), 0u);
    }
}

// Element text of the request's i-th argument.
std::string argumentText(const std::string& body, std::size_t i) {
    // Walks Envelope, then Body, then the first element (the operation wrapper), then its i-th
    // child. This matches the document/literal shape the live operations use.
    pugi::xml_document doc;
    std::string error;
    if (!soap::xml::parse(doc, body, error)) return "unparsable: " + error;
    auto wrapper = soap::xml::firstElement(soap::xml::child(doc.document_element(), "Body"));
    auto arg = soap::xml::firstElement(wrapper);
    for (; arg && i > 0; --i) arg = soap::xml::nextElement(arg);
    return soap::xml::textOf(arg);
}

// Tab, CR and LF survive, and other control characters are removed. Each invalid UTF-8 byte
// becomes one U+FFFD, so an encoded surrogate's three bytes give three. The noncharacters U+FFFE
// and U+FFFF are dropped, and "]]>" round-trips.
TEST_F(SoapTest, TextIsEscapedAndCleanedForXml) {
    SoapServer server(liveWsdl());
    server.answer({200, newsDetail("")});
    auto ws = loaded(server.wsdlUrl());
    struct Case {
        std::string sent;
        std::string received;
    } cases[] = {
        {"a<b>&\"c'", "a<b>&\"c'"},
        {"line\r\nnext\ttab", "line\r\nnext\ttab"},
        {std::string("nul\0bell\x07"
                     "esc\x1b",
                     13),
         "nulbellesc"},
        {"bad \xff\xfe utf8 \xc3", "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},                          // U+FFFE, U+FFFF
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"سلام ۱۲ 😀", "سلام ۱۲ 😀"},
        {"]]>", "]]>"},
    };
    for (const auto& c : cases) {
        // call waits for the answer's one event, so the last captured request is the one just
        // sent.
        call(*ws, "GetNewsDetail", {c.sent, 1.0, "2.0"});
        const auto body = server.captured().back().body;
        EXPECT_EQ(argumentText(body, 0), c.received) << body;
    }
}

// Integer truncates toward zero (-7.9 gives "-7", -0.0 gives "0") and refuses NaN or 1e300. Double
// writes NaN and -INF. Decimal writes 1e20 in full digits and refuses infinity. Boolean writes any
// nonzero value as "true".
TEST(EnvelopeTest, NumbersAreWrittenAsTheSchemaTypeWants) {
    using soap::ValueKind;
    struct Case {
        double value;
        ValueKind kind;
        std::optional<std::string> written;
    } cases[] = {
        {0, ValueKind::Integer, "0"},
        {42, ValueKind::Integer, "42"},
        {-7.9, ValueKind::Integer, "-7"},
        {1e300, ValueKind::Integer, std::nullopt},
        {NAN, ValueKind::Integer, std::nullopt},
        {0.1, ValueKind::Double, "0.1"},
        {2.5, ValueKind::Decimal, "2.5"},
        {1e20, ValueKind::Decimal, "100000000000000000000"},
        {NAN, ValueKind::Double, "NaN"},
        {-INFINITY, ValueKind::Double, "-INF"},
        {INFINITY, ValueKind::Decimal, std::nullopt},
        {15, ValueKind::String, "15"},
        {1.5, ValueKind::Unknown, "1.5"},
        {-0.0, ValueKind::Integer, "0"},
        {3, ValueKind::Boolean, "true"},
    };
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, where installed
    for (const auto& c : cases)
        EXPECT_EQ(soap::formatNumber(c.value, c.kind), c.written) << c.value;
    // Restores the C locale so that later tests don't format with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
}

// The fixture with one change, parsed.
soap::ServiceDescription variant(const std::function<void(std::string&)>& change) {
    std::string doc = readFixture("liveservice.wsdl");
    change(doc);
    auto parsed = soap::parseWsdl(doc);
    if (auto* e = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *e;
    return std::get<soap::ServiceDescription>(parsed);
}

TEST(WsdlTest, PortChoiceAndSoapVersion) {
    // In ECMAScript regex, [^] matches any character including newlines, and the lazy *? stops at
    // the first closing port tag, so only that one port is matched.
    const std::regex soap11("<wsdl:port name=\"LiveServiceSoap\"[^]*?</wsdl:port>");
    const std::regex soap12("<wsdl:port name=\"LiveServiceSoap12\"[^]*?</wsdl:port>");
    const auto asIs = variant([](std::string&) {});
    EXPECT_EQ(asIs.version, soap::SoapVersion::V11);
    EXPECT_EQ(asIs.operations.size(), 14u);
    // SOAP 1.2 port placed first: the 1.1 one is still chosen.
    const auto reordered = variant([&](std::string& d) {
        std::smatch m;
        std::regex_search(d, m, soap12);
        const std::string port = m.str();
        d = std::regex_replace(d, soap12, "");
        d.replace(d.find("<wsdl:port"), 0, port);
    });
    EXPECT_EQ(reordered.version, soap::SoapVersion::V11);
    // Only SOAP 1.2: used, and spoken with its own envelope and media type.
    auto only12 = variant([&](std::string& d) {
        d = std::regex_replace(d, soap11, "");
        replaceAll(d, "ENDPOINT_HOST", "h12");
    });
    ASSERT_EQ(only12.version, soap::SoapVersion::V12);
    EXPECT_EQ(only12.endpoint, "http://h12/uploads/dorvex/liveservice.asmx");
    auto req =
        std::get<net::Request>(soap::buildRequest(only12, *only12.find("GetMatchGroups"), {KEY}));
    // Under SOAP 1.2, the only header is the Content-Type, which carries the action as a parameter
    // instead of a separate SOAPAction header.
    ASSERT_EQ(req.headers.size(), 1u);
    EXPECT_EQ(req.headers[0].second,
              "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/GetMatchGroups\"");
    EXPECT_NE(req.body.find(soap::xml::NS_SOAP12_ENV), std::string::npos);
}

TEST(WsdlTest, UnqualifiedChildrenAndOperationShapes) {
    const auto desc = variant([](std::string& d) {
        replaceAll(d, "elementFormDefault=\"qualified\"", "elementFormDefault=\"unqualified\"");
    });
    // With unqualified children the arguments appear as {}key, {}page and {}ver. The page input is
    // Integer, so 0.0 is written "0".
    const auto* op = desc.find("GetNews");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->resultKind, soap::ValueKind::Array);
    EXPECT_EQ(desc.find("GetNewsDetail")->resultKind, soap::ValueKind::String);
    ASSERT_EQ(op->inputs.size(), 3u);
    EXPECT_EQ(op->inputs[1].kind, soap::ValueKind::Integer);
    const auto req = std::get<net::Request>(soap::buildRequest(desc, *op, {KEY, 0.0, "2.0"}));
    EXPECT_EQ(canonical(req.body),
              "{http://schemas.xmlsoap.org/soap/envelope/}Envelope({http://schemas.xmlsoap.org/"
              "soap/envelope/}Body({http://tempuri.org/}GetNews({}key[" +
                  KEY + "](){}page[0](){}ver[2.0]())))");
}

// An rpc/encoded description with one operation, List, whose output part is a soapenc:Array
// restriction of strings.
const char* RPC_WSDL = R"(<?xml version="1.0"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
  xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"
  xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:tns="urn:live" targetNamespace="urn:live">
  <types>
    <xsd:schema targetNamespace="urn:live">
      <xsd:complexType name="StringList">
        <xsd:complexContent>
          <xsd:restriction base="soapenc:Array">
            <xsd:attribute ref="soapenc:arrayType" wsdl:arrayType="xsd:string[]"/>
          </xsd:restriction>
        </xsd:complexContent>
      </xsd:complexType>
    </xsd:schema>
  </types>
  <message name="ListIn"><part name="key" type="xsd:string"/><part name="id" type="xsd:double"/></message>
  <message name="ListOut"><part name="return" type="tns:StringList"/></message>
  <portType name="P"><operation name="List"><input message="tns:ListIn"/><output message="tns:ListOut"/></operation></portType>
  <binding name="B" type="tns:P">
    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>
    <operation name="List">
      <soap:operation soapAction=""/>
      <input><soap:body use="encoded" namespace="urn:live" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></input>
      <output><soap:body use="encoded" namespace="urn:live" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></output>
    </operation>
  </binding>
  <service name="S"><port name="P" binding="tns:B"><soap:address location="http://h/rpc"/></port></service>
</definitions>)";

TEST(WsdlTest, RpcEncodedRequestsAndArrays) {
    auto parsed = soap::parseWsdl(RPC_WSDL);
    ASSERT_TRUE(std::holds_alternative<soap::ServiceDescription>(parsed));
    const auto& desc = std::get<soap::ServiceDescription>(parsed);
    const auto* op = desc.find("List");
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->rpc && op->encoded);
    EXPECT_EQ(op->resultKind, soap::ValueKind::Array);
    // Encoded arguments carry xsi:type, which canonical() prints. Here 2.5 goes out as xsd:double.
    const auto req = std::get<net::Request>(soap::buildRequest(desc, *op, {"k", 2.5}));
    EXPECT_EQ(canonical(req.body),
              "{http://schemas.xmlsoap.org/soap/envelope/}Envelope({http://schemas.xmlsoap.org/"
              "soap/envelope/}Body({urn:live}List({}key type=xsd:string[k](){}id "
              "type=xsd:double[2.5]())))");
    // The second header carries the action: an empty soapAction is still sent as a quoted empty
    // string.
    EXPECT_EQ(req.headers[1].second, "\"\"");

    net::Response res;
    res.status = 200;
    res.body = envelope(
        "<ns1:ListResponse xmlns:ns1=\"urn:live\"><return xsi:type=\"soapenc:Array\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "soapenc:arrayType=\"xsd:string[2]\"><item>a</item><item>b</item></return>"
        "</ns1:ListResponse>");
    // The encoded array answer decodes by its item elements into a list of two.
    const auto decoded = soap::decodeResponse(*op, res);
    ASSERT_TRUE(std::holds_alternative<Result>(decoded));
    EXPECT_EQ(std::get<Result>(decoded).items(), (std::vector<std::string>{"a", "b"}));
}

TEST(WsdlTest, RefusesWhatIsNotAUsableDescription) {
    // Each is refused with an error string: an empty or unclosed document, HTML, any document type
    // declaration, definitions with no service, and a service outside the WSDL namespace.
    for (const char* doc :
         {"", "<a>", "<html><body>hi</body></html>",
          "<!DOCTYPE d [<!ENTITY e 'x'>]><definitions xmlns='http://schemas.xmlsoap.org/wsdl/'/>",
          "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'/>",
          "<definitions xmlns='urn:other'><service/></definitions>"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(soap::parseWsdl(doc))) << doc;
    }
}

}  // namespace
