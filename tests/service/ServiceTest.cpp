/*
 * Checks the service layer's plain pieces and then its wire output. Record splits a text into
 * fields at "@@", either alone or as records cut from one shared text by end offsets, and toNumber
 * turns field texts into doubles. Settings builds the WSDL address, checks the host and names its
 * faults, and keeps the access text out of its printed form. The operation table's argument orders
 * are pinned. The last test sends every operation through the SOAP client to a loopback server and
 * compares each captured envelope, SOAPAction and content type with a fixture holding one
 * reference call per operation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "service/Operations.h"
#include "service/Record.h"
#include "service/Settings.h"
#include "soap/SoapHarness.h"
#include "soap/WebService.h"
#include "soap/Xml.h"
#include "support/Loopback.h"

using namespace tandemlark;
using service::Record;

namespace {

// Any text, even an empty one, gives at least one field. Two separators in a row give an empty
// field between them, and a separator at either end gives an empty field on that side.
TEST(RecordTest, SplitsAtEverySeparatorKeepingEmptyPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a@@b@@@@d", {"a", "b", "", "d"}},
        {"whole text", {"whole text"}},
        {"", {""}},
        {"@@", {"", ""}},
        {"a@@", {"a", ""}},
        {"@@@", {"", "@"}},  // no escaping: the first "@@" separates
        {"a@@@@@@b", {"a", "", "", "b"}},
        {"a@b@@c", {"a@b", "c"}},
        {"خبر@@۱۲@@http://x/y.jpg", {"خبر", "۱۲", "http://x/y.jpg"}},
    };
    // Both fields() and size() are checked, so the two stay consistent, and the text is printed
    // when a case fails.
    for (const auto& c : cases) {
        Record r(c.text);
        EXPECT_EQ(r.fields(), c.fields) << c.text;
        EXPECT_EQ(r.size(), c.fields.size());
    }
}

TEST(RecordTest, RecordsLaidEndToEndAreEachSplitAlone) {
    // Texts end to end make separators across their boundaries ("a@" then
    // "@b" reads "a@@b") that belong to neither record.
    const std::vector<std::pair<std::string, std::vector<std::string>>> records = {
        {"a@", {"a@"}},       {"@b", {"@b"}}, {"", {""}},   {"x@@", {"x", ""}},
        {"@@y", {"", "y"}},   {"@", {"@"}},   {"@", {"@"}}, {"خبر@@۱۲", {"خبر", "۱۲"}},
        {"whole", {"whole"}},
    };
    // ends holds cumulative end offsets: "a@", "@b" and "" give 2, 4 and 4, so an empty record is
    // an end equal to the one before it.
    std::string texts;
    std::vector<std::size_t> ends;
    for (const auto& [text, fields] : records) {
        texts += text;
        ends.push_back(texts.size());
    }
    // All records share the joined text through one shared pointer. Each record runs from the
    // previous end (0 for the first) to its own end, so the "@@" made by joining "a@" and "@b"
    // never splits.
    const auto many = Record::many(std::make_shared<const std::string>(texts), ends);
    ASSERT_EQ(many.size(), records.size());
    for (std::size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(many[i].fields(), records[i].second) << records[i].first;
        EXPECT_EQ(many[i].size(), records[i].second.size()) << records[i].first;
        // One past the last field is the first absent index. has() is false there, and text()
        // returns an empty string instead of failing.
        EXPECT_FALSE(many[i].has(records[i].second.size())) << records[i].first;
        EXPECT_EQ(many[i].text(records[i].second.size()), "") << records[i].first;
    }
    // With no end offsets there are no records, even though the shared text is not empty.
    EXPECT_TRUE(Record::many(std::make_shared<const std::string>(texts), {}).empty());
}

TEST(RecordTest, ARecordKeepsItsTextsAfterTheOthersAreGone) {
    Record kept;
    {
        auto texts = std::make_shared<const std::string>("a@@bc@@d");
        // In "a@@bc@@d", ends 4 and 8 cut "a@@b" and "c@@d", so the second record's fields are "c"
        // and "d".
        const auto records = Record::many(texts, {4, 8});
        // Only this copy outlives the block, because the shared text pointer and the record vector
        // both end at the closing brace. The checks below therefore need the record to hold its
        // own share of the text.
        kept = records[1];
    }
    EXPECT_EQ(kept.fields(), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(kept.text(0), "c");
}

TEST(RecordTest, MissingFieldsAreAbsentAndReadableSafely) {
    Record r("only");
    EXPECT_TRUE(r.has(0));
    EXPECT_EQ(r.field(0), "only");
    EXPECT_FALSE(r.has(1));
    EXPECT_EQ(r.field(1), std::nullopt);
    EXPECT_EQ(r.text(7), "");
    // An absent field converts to NaN, while an empty field that is present converts to 0.
    EXPECT_TRUE(std::isnan(r.number(1)));

    Record four("a@@b@@@@d");
    ASSERT_TRUE(four.has(2));
    EXPECT_EQ(four.field(2), "");
    EXPECT_EQ(four.number(2), 0);  // an empty field is 0, not absent
    EXPECT_FALSE(four.has(4));
}

TEST(RecordTest, NumberConversionFollowsTheScriptingRuntime) {
    const double nan = std::nan("");
    // Surrounding whitespace is trimmed, including the escaped bytes and tab of the last case, and
    // a blank text is 0. Signs, a decimal point at either end, exponents and a 0x prefix are read,
    // and overflow gives infinity. Only the exact word Infinity names infinity. Leftover
    // characters, a bare point, exponent or prefix, a doubled sign, a comma and non-ASCII digits
    // all give NaN.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"12", 12},
        {" 12 ", 12},
        {"-3.5", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2E-2", 0.02},
        {"0x1F", 31},
        {"Infinity", INFINITY},
        {"-Infinity", -INFINITY},
        {"1e400", INFINITY},
        {"007", 7},
        {"12abc", nan},
        {"abc", nan},
        {"1,5", nan},
        {"--1", nan},
        {"e5", nan},
        {"1e", nan},
        {".", nan},
        {"0x", nan},
        {"0xZZ", nan},
        {"۱۲", nan},
        {"inf", nan},
        {"nan", nan},
        {"\xC2\xA0"
         "4\t",
         4},
    };
    for (const auto& c : cases) {
        const double got = service::toNumber(c.text);
        // A NaN expected value marks a text that must fail to convert. It is tested with isnan,
        // because NaN never compares equal to itself.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
        else
            EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    }
}

TEST(SettingsTest, WsdlAddressAndHostChecks) {
    service::Settings s;
    s.host = "live.example.com:8080";
    EXPECT_EQ(s.wsdlUrl(), "http://live.example.com:8080/uploads/dorvex/liveservice.asmx?wsdl");
    // A name, an IPv4 address with a port, a bracketed IPv6 address with a port, and names holding
    // - or _ are all accepted.
    for (const char* good : {"live.example.com", "127.0.0.1:80", "[::1]:8080", "a-b_c.d"}) {
        s.host = good;
        EXPECT_EQ(s.hostError(), std::nullopt) << good;
    }
    // Refused: an empty host, a path, a query, a user part, a '#', ports 0 and 65536, a port with
    // letters, a space, an unclosed bracket, a colon with no port, and a port with no name.
    for (const char* bad : {"", "host/path", "host?x", "user@host", "host:0", "host:65536",
                            "host:80x", "host name", "[::1", "host:", ":80", "evil.com#"}) {
        s.host = bad;
        EXPECT_NE(s.hostError(), std::nullopt) << bad;
    }
}

// A host that is really an address says what it holds that a host does not.
TEST(SettingsTest, HostFaultsAreNamed) {
    struct Case {
        const char* host;
        const char* named;
    };
    const Case cases[] = {
        {"https://live.example", "a scheme (https://)"},
        {"ftp://live.example:21", "a scheme (ftp://)"},
        {"127.0.0.1:8080/uploads", "a path (/uploads)"},
        {"http://live.example/uploads/x", "a path (/uploads/x)"},
        {"::1", "in brackets"},
        {"fe80::1:8080", "in brackets"},
        {"user@live.example", "a user name"},
        {"live.example?x=1", "a query"},
        {"live.example:0", "from 1 to 65535"},
        {":80", "no name"},
        {"bad host", "only hold a name"},
    };
    // A fresh Settings is made for each case so that no earlier host carries over. Only a phrase
    // of the message is matched, so the wording around it can change.
    for (const auto& c : cases) {
        service::Settings s;
        s.host = c.host;
        const auto error = s.hostError();
        ASSERT_TRUE(error) << c.host;
        EXPECT_NE(error->find(c.named), std::string::npos) << c.host << ": " << *error;
    }
}

TEST(SettingsTest, AnHttpAddressGivesItsHostAndPort) {
    struct Case {
        const char* given;
        const char* host;  // null: left as it is
    };
    // Only an http address is turned into a host, with the scheme matched in any case and nothing
    // after the host but one optional slash. An https address, a path, an empty host or a text
    // with no scheme is left as it is.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080"},
        {"http://live.example/", "live.example"},
        {"HTTP://[::1]:9000", "[::1]:9000"},
        {"http://live.example/uploads", nullptr},
        {"https://live.example", nullptr},
        {"http://", nullptr},
        {"live.example:80", nullptr},
    };
    for (const auto& c : cases) {
        std::string host = c.given;
        // hostFromAddress rewrites its argument in place and returns a note only when it did. The
        // note names both the address given and the host taken from it.
        const auto note = service::Settings::hostFromAddress(host);
        if (!c.host) {
            EXPECT_FALSE(note) << c.given;
            // When no note comes back, the text must be exactly as it was given.
            EXPECT_EQ(host, c.given);
            continue;
        }
        ASSERT_TRUE(note) << c.given;
        EXPECT_EQ(host, c.host);
        EXPECT_NE(note->find(c.host), std::string::npos) << *note;
        EXPECT_NE(note->find(c.given), std::string::npos) << *note;
    }
}

TEST(SettingsTest, RedactedFormNeverShowsTheAccessText) {
    // The fields are host, access text, and then a third text. The search uses only the start of
    // the access text, so even a partial leak fails, and the host must still appear.
    service::Settings s{"h", "the-secret-access-text-29-chr", "http://maker"};
    const auto text = s.redacted();
    EXPECT_EQ(text.find("the-secret"), std::string::npos);
    EXPECT_NE(text.find("h"), std::string::npos);
}

TEST(OperationsTest, ArgumentOrders) {
    // The access text "KEY" comes first in every operation's arguments.
    service::Settings s{"h", "KEY", ""};
    using service::Argument;
    struct Case {
        std::string_view op;
        std::vector<Argument> args;
    } cases[] = {
        {"LoginUserByVer", {"KEY", "2.0"}},
        {"CurrentVersion", {"KEY"}},
        {"GetUpdateLink", {"KEY"}},
        {"GetNews", {"KEY", 0.0, "2.0"}},
        {"GetNewsDetail", {"KEY", 9.0, "2.0"}},
        {"GetAlbums", {"KEY", 0.0, "2.0"}},
        {"GetAlbumImages", {"KEY", 9.0, "2.0"}},
        {"GetLiveMatchesByVer", {"KEY", 9.0, "2.0"}},
        {"GetMatchReports", {"KEY", 9.0}},
        {"GetMatchDetailsByVer", {"KEY", 9.0, "2.0"}},
        {"GetMatchGroups", {"KEY"}},
        {"GetLeagueTable", {"KEY"}},
        {"GetClubsListByVer", {"KEY", "2.0"}},
        {"GetClubDetailByVer", {"KEY", 9.0, "2.0"}},
    };
    // There must be as many cases as operations, so an operation added to OPERATIONS without a
    // case here fails.
    ASSERT_EQ(std::size(cases), service::OPERATIONS.size());
    for (const auto& c : cases) {
        const auto* def = service::findOperation(c.op);
        ASSERT_NE(def, nullptr) << c.op;
        // GetNews and GetAlbums are called with 0 and every other operation with 9, so the number
        // shows in its slot. Operations that take no number leave it out.
        const bool pageList = c.op == "GetNews" || c.op == "GetAlbums";
        EXPECT_EQ(service::argumentsFor(*def, s, pageList ? 0 : 9), c.args) << c.op;
    }
    EXPECT_EQ(service::findOperation("GetNothing"), nullptr);
}

// Every operation, called through the SOAP client with the contract's
// arguments, sends what a widely used SOAP client (python3-zeep) sends for
// the same call of an ASMX description: the same elements in the same
// namespaces with the same texts, the same SOAPAction, text/xml.
TEST(LiveServiceTest, EnvelopesMatchTheReferenceClient) {
    tandemlark::testing::NetSession session;
    using namespace tandemlark::testing;
    // The loopback server serves the WSDL fixture, answers each request with whatever answer()
    // queued, and records what it received.
    SoapServer server(readFixture("liveservice.wsdl"));
    pugi::xml_document expected;
    std::string error;
    ASSERT_TRUE(soap::xml::parse(expected, readFixture("expected-envelopes.xml"), error)) << error;

    service::Settings settings;
    // The access text holds '&' and '<', so matching the reference also proves the XML escaping
    // matches.
    settings.accessText = "sample-access-text & <29ch>!!";
    soap::WebService ws(session.http);
    ws.loadWSDL(server.wsdlUrl());  // calls below are held until it has loaded
    platform::Tracked owner;
    std::size_t checked = 0;
    // Each call element carries the operation name and the SOAPAction as attributes, and the
    // reference envelope as its first child element.
    for (auto call = expected.document_element().child("call"); call;
         call = call.next_sibling("call")) {
        const std::string name = call.attribute("operation").value();
        const auto* def = service::findOperation(name);
        ASSERT_NE(def, nullptr) << name;
        // The identifier the reference call used, from its second argument.
        const auto wrapper =
            soap::xml::firstElement(soap::xml::child(soap::xml::firstElement(call), "Body"));
        // Inside the reference request wrapper, the second element holds the number for operations
        // that take one. Converting its text back gives the number that the reference call was
        // made with.
        const auto second = soap::xml::nextElement(soap::xml::firstElement(wrapper));
        const double number = def->takesNumber ? service::toNumber(soap::xml::textOf(second)) : 0;

        // An empty response is queued before sending, so the server has an answer ready for
        // exactly this request.
        server.answer({200, envelope("<" + name + "Response xmlns=\"http://tempuri.org/\"/>")});
        // The recorder is attached before send() so the outcome is not missed. pumpUntil then runs
        // the session until exactly one outcome arrives.
        Recorder rec(ws.getOperation(name));
        ws.getOperation(name).send(service::argumentsFor(*def, settings, number));
        ASSERT_TRUE(pumpUntil(session, [&] { return rec.outcome.count() == 1; })) << name;
        EXPECT_EQ(rec.outcome.results.size(), 1u) << name;

        const auto sent = server.captured().back();
        std::ostringstream reference;
        soap::xml::firstElement(call).print(reference, "", pugi::format_raw);
        // This checks the wrapper's namespace and name in the canonical form on their own, so a
        // mismatch there is reported apart from the full comparison below.
        EXPECT_NE(canonical(sent.body).find("{http://tempuri.org/}" + name + "("),
                  std::string::npos);
        EXPECT_EQ(canonical(sent.body), canonical(reference.str())) << name;
        EXPECT_EQ(sent.soapAction, call.attribute("soapAction").value()) << name;
        EXPECT_EQ(sent.contentType, "text/xml; charset=utf-8") << name;
        ++checked;
    }
    // The count catches a fixture that lacks a call for some operation.
    EXPECT_EQ(checked, service::OPERATIONS.size());
}

}  // namespace
