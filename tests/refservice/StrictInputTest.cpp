// What the reference service takes and refuses: the access text compared
// whole, bodies that are not well-formed XML, request lengths stated two
// ways, requests in UTF-16, paths in any case, limits said once in the log,
// and a store holding numbers at the edges of their types.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "RawClient.h"
#include "refservice/Records.h"
#include "refservice/Server.h"
#include "refservice/Store.h"
#include "service/Operations.h"
#include "service/Record.h"

namespace tandemlark::refservice {
namespace {

constexpr const char* kAccess = "tk-4f9a2c7e1b8d3f6a0c5e9b2d7a1";
constexpr const char* kNotValid = "The access text is not valid.";
constexpr const char* kNotWellFormed = "The request is not well-formed XML.";

// Wraps `inner` in a SOAP 1.1 Envelope and Body behind a UTF-8 declaration; the result has exactly
// one root element, which the two-roots case relies on when it appends a second one after it.
std::string envelope(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
}

// A call of `operation` whose access text element holds `accessXml` as it is
// written (markup included); the other arguments are 1 and "2.0".
std::string callWithAccess(const OperationContract& op, const std::string& accessXml) {
    const std::string name(op.def->name);
    std::string inner =
        "<" + name + " xmlns=\"http://tempuri.org/\"><accessText>" + accessXml + "</accessText>";
    // Starts at 1 because parameter 0 is taken to be the access text already written above; each
    // later Int parameter gets "1" and any other type "2.0", so a contract of (accessText, an Int,
    // a non-Int) yields its two elements as 1 and 2.0 in the contract's order.
    for (std::size_t i = 1; i < op.params.size(); ++i) {
        const std::string p(op.params[i].name);
        inner +=
            "<" + p + ">" + (op.params[i].type == ParamType::Int ? "1" : "2.0") + "</" + p + ">";
    }
    return envelope(inner + "</" + name + ">");
}

// The text of a UTF-8 string of ASCII characters in UTF-16.
std::string utf16(const std::string& ascii, bool bigEndian, bool byteOrderMark) {
    // Each ASCII byte becomes a two-byte code unit with a zero high byte: "<a" little-endian with
    // a mark is FF FE 3C 00 61 00, big-endian with a mark FE FF 00 3C 00 61.
    std::string out;
    if (byteOrderMark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// Unlike ServiceFixture, this fixture has no SOAP client: tests post hand-written bodies or raw
// bytes, and every log line is kept in memory so the tests can count them.
class StrictInputTest : public ::testing::Test {
  protected:
    // Each test begins with a service on default options; a test needing other options calls start
    // again, which stops this one first.
    void SetUp() override { start({}); }

    // Port 0 lets the system choose a free port, read back through port(); the access text is
    // forced to kAccess after the caller's options are copied, so no test can change it.
    void start(ServiceOptions options) {
        if (service_) service_->stop();
        options.listenPort = 0;
        options.accessText = kAccess;
        service_ = std::make_unique<RefService>(options);
        // The log callback may run on the service's own threads while the test reads lines_, so
        // both sides take linesMutex_.
        service_->setLog([this](const std::string& line) {
            std::lock_guard lock(linesMutex_);
            lines_.push_back(line);
        });
        const auto error = service_->start();
        ASSERT_FALSE(error) << *error;
        service_->serveInBackground();
        http_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
        // A five-second read timeout makes a service that never answers fail the test instead of
        // hanging it.
        http_->set_read_timeout(5, 0);
    }

    httplib::Result post(const std::string& body,
                         const std::string& type = "text/xml; charset=utf-8",
                         const std::string& path = RefService::kServicePath) {
        // httplib writes the Content-Length itself, so tests that need lengths stated wrongly go
        // through exchange instead.
        return http_->Post(path, body, type);
    }

    // Sends raw bytes on a connection of their own and returns all that
    // came back before the service closed it.
    std::string exchange(const std::string& request) {
        // A fresh connection per call, so bytes left over from one request can never reach the
        // next; if the service has not closed it within 5000 ms, a failure is recorded and
        // whatever arrived is still returned.
        RawClient raw(service_->port());
        EXPECT_TRUE(raw.connected());
        EXPECT_TRUE(raw.send(request));
        std::string received;
        EXPECT_TRUE(raw.closedWithin(5000, received)) << "the connection is still open";
        return received;
    }

    std::size_t linesStartingWith(const std::string& start) {
        std::lock_guard lock(linesMutex_);
        // rfind(start, 0) only matches at position 0, so this counts lines that begin with
        // `start`; it takes the lock because the log callback may be appending at the same time.
        return static_cast<std::size_t>(
            std::count_if(lines_.begin(), lines_.end(),
                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }

    std::unique_ptr<RefService> service_;
    std::unique_ptr<httplib::Client> http_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

TEST_F(StrictInputTest, OnlyTheExactAccessTextIsTakenByEveryOperation) {
    const std::string exact = kAccess;
    struct Case {
        std::string xml;  // the access text element's content, as written
        bool taken;
    };
    // Only the CDATA spelling of the same text is taken; a text with anything after it (a
    // character, a space, a NUL written raw or as a reference, more CDATA), a shortened text,
    // other letter case, an empty text and a text wrapped in a child element are all refused.
    const std::vector<Case> cases = {
        {exact, true},
        {"<![CDATA[" + exact + "]]>", true},  // the same text, written another way
        {exact + "x", false},
        {exact + " ", false},
        {exact + "&#0;anything", false},
        {exact + "&#x0;", false},
        {exact + "&#0;", false},
        {exact + "<![CDATA[anything]]>", false},
        {exact + std::string(1, '\0') + "anything", false},
        {exact.substr(0, exact.size() - 1), false},
        {exact.substr(0, 1), false},
        {"TK-4F9A2C7E1B8D3F6A0C5E9B2D7A1", false},
        {"Tk-4f9a2c7e1b8d3f6a0c5e9b2d7a1", false},
        {"", false},
        {"<x>" + exact + "</x>", false},
    };
    // Every operation in service::OPERATIONS meets every case, so a check missing from a single
    // operation is reported under that operation's name.
    for (const auto& def : service::OPERATIONS) {
        const OperationContract* op = findContract(def.name);
        ASSERT_NE(op, nullptr);
        for (const auto& c : cases) {
            auto res = post(callWithAccess(*op, c.xml));
            ASSERT_TRUE(res) << def.name;
            // A refusal can be any of three faults: the text is not valid, the body is not
            // well-formed XML (NUL is not allowed in XML 1.0, raw or as a reference), or the
            // access element holds child elements, as in the <x> case.
            const bool refused = res->body.find(kNotValid) != std::string::npos ||
                                 res->body.find(kNotWellFormed) != std::string::npos ||
                                 res->body.find("holds elements") != std::string::npos;
            EXPECT_EQ(!refused, c.taken) << def.name << " with " << c.xml << ": " << res->body;
            if (refused) {
                // Every refusal, whichever of the three, must be a soap:Client fault with HTTP
                // status 500.
                EXPECT_EQ(res->status, 500);
                EXPECT_NE(res->body.find("soap:Client"), std::string::npos) << res->body;
            }
        }
    }
}

TEST_F(StrictInputTest, BodiesThatAreNotWellFormedXmlAreTheClientsFault) {
    const std::string news = "<GetNews xmlns=\"http://tempuri.org/\"><accessText>" +
                             std::string(kAccess) + "</accessText><pageIndex>0</pageIndex>";
    // Each body breaks exactly one rule; for "no start", substr(10) removes the first ten
    // characters, "<?xml vers", so the body no longer begins with markup.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {envelope(news + "<version>2.0&#0;</version></GetNews>"), "a reference to NUL"},
        {envelope(news + "<version>&#xD800;</version></GetNews>"), "a reference to a surrogate"},
        {envelope(news + "<version>&#x110000;</version></GetNews>"), "a reference beyond Unicode"},
        {envelope(news + "<version>2.0</version></GetNews>") + "<second/>", "two roots"},
        {envelope(news + "<version>\xC3\x28</version></GetNews>"), "bytes that are not UTF-8"},
        {envelope(news + "<version>\xED\xA0\x80</version></GetNews>"), "a surrogate in UTF-8"},
        {envelope(news + "<version>&unknown;</version></GetNews>"), "an undefined entity"},
        {envelope(news + "<version>\x01</version></GetNews>"), "a control character"},
        {envelope(news + "<version>2.0</version></GetNews>").substr(10), "no start"},
    };
    for (const auto& [body, why] : cases) {
        auto res = post(body);
        ASSERT_TRUE(res) << why;
        EXPECT_EQ(res->status, 500) << why;
        // The fault code and string must come in this order and be adjacent, with no other element
        // between them.
        EXPECT_NE(res->body.find("<faultcode>soap:Client</faultcode><faultstring>" +
                                 std::string(kNotWellFormed)),
                  std::string::npos)
            << why << ": " << res->body;
    }
    // The same call, well-formed, is answered.
    auto res = post(envelope(news + "<version>2.0</version></GetNews>"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(StrictInputTest, ALengthStatedInWaysThatDisagreeIsRefused) {
    const std::string body = callWithAccess(*findContract("CurrentVersion"), kAccess);
    // Connection: close makes the service close the connection after its answer, which is what
    // exchange waits for.
    const std::string head = std::string("POST ") + RefService::kServicePath +
                             " HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                             "Connection: close\r\n";
    const std::string n = std::to_string(body.size());
    // A single chunk: its size in hex (a 300-byte body gives "12c"), the body, then the zero-size
    // last chunk and the empty trailer.
    const std::string chunked = [&] {
        char size[16];
        std::snprintf(size, sizeof size, "%zx", body.size());
        return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
    }();
    struct Case {
        std::string headers;
        std::string content;
        const char* status;
    };
    // Refused: two different Content-Lengths, a list of two values in one header, Content-Length
    // together with chunked in either order, and gzip written before chunked.
    const std::vector<Case> cases = {
        {"Content-Length: " + n + "\r\nContent-Length: " + std::to_string(body.size() + 1) + "\r\n",
         body, "HTTP/1.1 400"},
        {"Content-Length: " + n + ", " + std::to_string(body.size() - 1) + "\r\n", body,
         "HTTP/1.1 400"},
        {"Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n", chunked, "HTTP/1.1 400"},
        {"Transfer-Encoding: chunked\r\nContent-Length: " + n + "\r\n", chunked, "HTTP/1.1 400"},
        {"Transfer-Encoding: gzip, chunked\r\n", chunked, "HTTP/1.1 400"},
        // Stated once, or twice alike, the length is clear.
        {"Content-Length: " + n + "\r\n", body, "HTTP/1.1 200"},
        {"Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n", body, "HTTP/1.1 200"},
        {"Transfer-Encoding: chunked\r\n", chunked, "HTTP/1.1 200"},
    };
    for (const auto& c : cases) {
        const std::string received = exchange(head + c.headers + "\r\n" + c.content);
        EXPECT_EQ(received.rfind(c.status, 0), 0u) << c.headers << "\n" << received;
        // Whatever follows a refused request is never read as one.
        if (std::string(c.status) == "HTTP/1.1 400") {
            // After a 400, the bytes that remain must not be parsed as a second request; if they
            // were, a 200 OK would appear later in the same stream.
            EXPECT_EQ(received.find("200 OK"), std::string::npos) << received;
        }
    }
}

TEST_F(StrictInputTest, RequestsInUtf16AreRead) {
    // The body is pure ASCII, so utf16 re-encodes it exactly; the cases vary the byte order, the
    // presence of a mark, and how the charset is given (lower case, upper case, quoted, or only by
    // the mark), and add a UTF-8 mark in front of UTF-8.
    const std::string body = callWithAccess(*findContract("CurrentVersion"), kAccess);
    const std::string answer = "<CurrentVersionResult>2.0</CurrentVersionResult>";
    struct Case {
        std::string bytes;
        const char* type;
    };
    const std::vector<Case> cases = {
        {utf16(body, false, true), "text/xml; charset=utf-16"},
        {utf16(body, true, true), "text/xml; charset=utf-16"},
        {utf16(body, false, true), "text/xml"},
        {utf16(body, false, false), "text/xml; charset=UTF-16LE"},
        {utf16(body, true, false), "text/xml; charset=\"utf-16be\""},
        {"\xEF\xBB\xBF" + body, "text/xml; charset=utf-8"},
        {utf16(body, false, true), "application/soap+xml; charset=utf-16"},
    };
    for (const auto& c : cases) {
        auto res = post(c.bytes, c.type);
        ASSERT_TRUE(res) << c.type;
        // SOAP 1.2's type with a SOAP 1.1 envelope is still read as 1.1.
        EXPECT_EQ(res->status, 200) << c.type << ": " << res->body;
        EXPECT_NE(res->body.find(answer), std::string::npos) << c.type << ": " << res->body;
    }
    // A charset outside those accepted is answered with 415 rather than read as some other
    // encoding.
    auto unknown = post(body, "text/xml; charset=windows-1256");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 415);
}

TEST_F(StrictInputTest, PathsMatchWithoutRegardToCase) {
    // The lower-case answers are the reference: each other spelling of the WSDL path, service path
    // and picture path must answer with the same bytes, while a different file in the same folder
    // is still 404.
    auto wsdl = http_->Get("/uploads/dorvex/liveservice.asmx?wsdl");
    ASSERT_TRUE(wsdl);
    ASSERT_EQ(wsdl->status, 200);
    for (const char* path :
         {"/Uploads/Dorvex/LiveService.asmx?wsdl", "/UPLOADS/DORVEX/LIVESERVICE.ASMX?WSDL"}) {
        auto res = http_->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->body, wsdl->body) << path;
    }
    auto call = post(callWithAccess(*findContract("CurrentVersion"), kAccess),
                     "text/xml; charset=utf-8", "/Uploads/Dorvex/LiveService.asmx");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->status, 200);
    auto picture = http_->Get("/pictures/news/517/list.jpg");
    auto spelled = http_->Get("/Pictures/News/517/List.JPG");
    ASSERT_TRUE(picture && spelled);
    EXPECT_EQ(spelled->status, 200);
    EXPECT_EQ(spelled->body, picture->body);
    auto download = http_->Get("/Download");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    auto elsewhere = http_->Get("/uploads/dorvex/other.asmx");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}

TEST_F(StrictInputTest, ConnectionsBeyondOnesAddressShareAreRefusedAndLoggedOnce) {
    ServiceOptions options;
    // With the limit lowered to 2, the two held connections fill it, so each later connection from
    // loopback is over the limit.
    options.connectionsPerAddress = 2;
    start(options);
    // The service counts a connection once it has accepted it: each held
    // one is answered before the next is opened.
    std::vector<std::unique_ptr<RawClient>> held;
    const std::string ask = std::string("GET /download HTTP/1.1\r\nHost: x\r\n\r\n");
    for (int i = 0; i < 2; ++i) {
        held.push_back(std::make_unique<RawClient>(service_->port()));
        ASSERT_TRUE(held.back()->send(ask));
        std::string received;
        ASSERT_TRUE(held.back()->answeredWithin(5000, received)) << received;
    }
    // Each extra connection is closed without a single byte sent back; all four are counted under
    // one key, but the line stating the limit appears only once.
    for (int i = 0; i < 4; ++i) {
        RawClient refused(service_->port());
        std::string received;
        EXPECT_TRUE(refused.closedWithin(5000, received)) << "connection " << i << " was kept";
        EXPECT_TRUE(received.empty()) << received;
    }
    EXPECT_EQ(service_->log().count("connections-per-address"), 4u);
    EXPECT_EQ(linesStartingWith("limit: 2 connections open at once from one address"), 1u);
    // Once one is closed, the address may connect again.
    held.pop_back();
    http_->set_keep_alive(false);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto res = http_->Get("/download");
        if (res) {
            EXPECT_EQ(res->status, 200);
            return;
        }
    }
    ADD_FAILURE() << "the freed place was not given again";
}

// Counts at the edges of their types: the league row's sums are computed
// wide, and rows holding numbers beyond what an answer carries are left out
// with one log line each.
TEST_F(StrictInputTest, AStoreWithExtremeNumbersIsServed) {
    // One database file per process, removed both before and after, so neither earlier runs nor
    // parallel runs see its edits.
    const std::string path =
        ::testing::TempDir() + "/refservice-extreme-" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    {
        std::string error;
        // Opening a missing file creates and seeds it; the edits below then write through sqlite
        // directly, not through the service.
        ASSERT_TRUE(Store::open(path, error)) << error;  // seeded
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Club 11 holds values at the 32-bit edges, which must still be summed correctly; clubs 12
        // and 13 hold 64-bit extremes beyond what an answer carries and are dropped. News 530 is
        // dropped and 517, at the int maximum, is kept; match 101 gets a kick-off of 1e300.
        const char* edit =
            "UPDATE league_table SET won = 2147483647, drawn = 2147483647, lost = 2147483647, "
            "goals_for = 2147483647, goals_against = -2147483648 WHERE club_id = 11;"
            "UPDATE league_table SET goals_for = 9223372036854775807 WHERE club_id = 12;"
            "UPDATE league_table SET won = -9223372036854775808 WHERE club_id = 13;"
            "UPDATE news SET views = 9223372036854775807 WHERE id = 530;"
            "UPDATE news SET views = 2147483647 WHERE id = 517;"
            "UPDATE matches SET kickoff_offset_min = 1e300 WHERE id = 101;";
        ASSERT_EQ(sqlite3_exec(db, edit, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ServiceOptions options;
    options.dbPath = path;
    start(options);

    auto table = [&] {
        const std::string body = callWithAccess(*findContract("GetLeagueTable"), kAccess);
        auto res = post(body);
        EXPECT_TRUE(res && res->status == 200);
        return res ? res->body : std::string();
    };
    // Calling twice shows that a dropped row is logged once in all, not once per call.
    for (int call = 0; call < 2; ++call) {
        const std::string body = table();
        // 16 clubs, two rows left out.
        std::size_t rows = 0;
        // Each row is one <string> element, so counting its opening tags counts rows; starting the
        // next search at at + 1 steps past the tag just found.
        for (auto at = body.find("<string>"); at != std::string::npos;
             at = body.find("<string>", at + 1))
            ++rows;
        // For club 11: played 3 × 2147483647 = 6442450941, difference 2147483647 − (−2147483648) =
        // +4294967295, points 3 × won + drawn = 4 × 2147483647 = 8589934588, each beyond 32 bits.
        EXPECT_EQ(rows, 14u) << body;
        // name@@played@@id@@won@@drawn@@lost@@for@@against@@difference@@points
        EXPECT_NE(body.find("@@6442450941@@11@@2147483647@@2147483647@@2147483647@@2147483647@@"
                            "-2147483648@@+4294967295@@8589934588</string>"),
                  std::string::npos)
            << body;
    }
    EXPECT_EQ(linesStartingWith("store: a row of league_table"), 2u) << "once per row";

    auto news =
        post(envelope("<GetNews xmlns=\"http://tempuri.org/\"><accessText>" + std::string(kAccess) +
                      "</accessText><pageIndex>0</pageIndex><version>2.0</version>"
                      "</GetNews>"));
    ASSERT_TRUE(news);
    EXPECT_EQ(news->status, 200);
    // Views at the int maximum still pass and are the row's last field; views beyond int remove
    // news 530 from the page altogether.
    EXPECT_EQ(news->body.find("@@530@@"), std::string::npos) << "the row beyond int is left out";
    EXPECT_NE(news->body.find("@@517@@2147483647</string>"), std::string::npos);

    auto board = post(envelope("<GetMatchDetailsByVer xmlns=\"http://tempuri.org/\"><accessText>" +
                               std::string(kAccess) +
                               "</accessText><matchId>101</matchId><version>2.0</version>"
                               "</GetMatchDetailsByVer>"));
    ASSERT_TRUE(board);
    // A kick-off offset of 1e300 gives no usable minute count, so the details call is answered
    // with a fault and the row is logged once.
    EXPECT_EQ(board->status, 500) << "a match without a finite kick-off is not served";
    EXPECT_EQ(linesStartingWith("store: a row of matches"), 1u);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tandemlark::refservice
