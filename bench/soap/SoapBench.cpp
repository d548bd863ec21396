// Calls per second of the SOAP client against a loopback server, next to
// bare libcurl (easy interface) posting the same envelope to the same server;
// and the time to read a 30-operation ASMX description.

#include <benchmark/benchmark.h>

#include <map>

#include "pages/Answers.h"
#include "soap/SoapHarness.h"
#include "soap/WebService.h"
#include "soap/Wsdl.h"
#include "support/PlainCurl.h"
#include "support/Ratio.h"

using namespace tandemlark;
using namespace tandemlark::testing;

namespace {

// Both the client benchmark and the bare libcurl benchmark pass this 29-character string as the
// first argument of GetNews, so the two post identical envelopes.
const std::string KEY = "access-text-of-twenty-nine-ch";

// Builds the canned GetNews answer: ten <string> items, each holding three "@@"-separated fields
// (the index, a non-ASCII title and a loopback image URL). The client benchmark relies on the
// count of ten when it checks its totals.
std::string answerBody() {
    std::string items;
    for (int i = 0; i < 10; ++i)
        items += "<string>" + std::to_string(i) + "@@عنوان خبر شماره " + std::to_string(i) +
                 "@@http://127.0.0.1/p/" + std::to_string(i) + ".jpg</string>";
    return envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"><GetNewsResult>" + items +
                    "</GetNewsResult></GetNewsResponse>");
}

// One server for the whole run, keeping connections alive as ASMX hosts do.
struct Fixture {
    // The handlers capture this and read wsdl, answer and port. Because those members are declared
    // before server, they are initialized before the server is built.
    Fixture()
        : server(
              [this](httplib::Server& s) {
                  // Serves the description at SERVICE_PATH, including the "?wsdl" query, with
                  // ENDPOINT_HOST replaced by this server's loopback address and port. The client
                  // then posts its calls back to this same server.
                  s.Get(SERVICE_PATH, [this](const httplib::Request&, httplib::Response& res) {
                      std::string doc = wsdl;
                      replaceAll(doc, "ENDPOINT_HOST", "127.0.0.1:" + std::to_string(port));
                      res.set_content(doc, "text/xml; charset=utf-8");
                  });
                  // Every POST gets the same canned answer whatever the envelope says, so the
                  // benchmark times the transport and decoding, not any server-side work.
                  s.Post(SERVICE_PATH, [this](const httplib::Request&, httplib::Response& res) {
                      res.set_content(answer, "text/xml; charset=utf-8");
                  });
              },
              true) {
        // The port is read once the server exists; the handlers only need it when a request
        // arrives, which is after construction.
        port = server.port();
    }
    std::string wsdl = readFixture("liveservice.wsdl");
    std::string answer = answerBody();
    int port = 0;
    LoopbackServer server;
};

// A function-local static is built on the first call and then shared by both network benchmarks.
// C++ makes that first initialization thread-safe.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Loads the description through the client, waits for it, then times one full GetNews round trip
// per iteration, including event dispatch.
void BM_SoapClientCall(benchmark::State& state) {
    auto& f = fixture();
    NetSession session;
    soap::WebService ws(session.http);
    int loads = 0;
    // loads counts LOAD events; the wait below needs exactly one before the operation can be
    // looked up.
    platform::Listening load = ws.listen(soap::LoadEvent::LOAD, [&](soap::LoadEvent&) { ++loads; });
    ws.loadWSDL(f.server.url(std::string(SERVICE_PATH) + "?wsdl"));
    // If pumpUntil returns false the description never arrived, so the benchmark is skipped
    // instead of calling an operation that does not exist.
    if (!pumpUntil(session, [&] { return loads == 1; })) {
        state.SkipWithError("the description did not load");
        return;
    }
    auto& op = ws.getOperation("GetNews");
    std::size_t got = 0;
    std::size_t items = 0;
    // Each RESULT event adds the number of values in the answer and bumps got. The timed loop
    // watches got to know when a call has finished.
    platform::Listening result = op.listen(soap::ResultEvent::RESULT, [&](soap::ResultEvent& e) {
        items += e.result.length();
        ++got;
    });
    // Each iteration sends one call, then alternates waiting for HTTP activity and ticking the
    // runtime until got moves past its earlier value. One iteration is therefore one complete
    // request, answer and callback.
    for (auto _ : state) {
        const std::size_t before = got;
        op.send(KEY, 0, "2.0");
        while (got == before) {
            session.http.waitForActivity(100);
            session.runtime.tick();
        }
    }
    // Every canned answer carries ten items, so after got results items must equal got * 10. For
    // example, 500 calls must give 5000 items.
    if (items != got * 10) state.SkipWithError("wrong answers");
    // Counting one item per iteration lets the report show calls per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Builds the exact request the client would send, from the same served description, and times only
// libcurl posting it.
void BM_PlainCurlEasy(benchmark::State& state) {
    auto& f = fixture();
    // The same envelope the client sends.
    auto parsed = soap::parseWsdl([&] {
        std::string doc = f.wsdl;
        replaceAll(doc, "ENDPOINT_HOST", "127.0.0.1:" + std::to_string(f.port));
        return doc;
    }());
    // std::get assumes the parse and the request build succeeded; any other alternative would
    // throw std::bad_variant_access.
    const auto& desc = std::get<soap::ServiceDescription>(parsed);
    // The arguments mirror op.send(KEY, 0, "2.0") in the client benchmark.
    const auto req =
        std::get<net::Request>(soap::buildRequest(desc, *desc.find("GetNews"), {KEY, 0.0, "2.0"}));

    bench::PlainRequest post{.url = req.url,
                             .post = true,
                             .body = req.body,
                             .acceptEncoding = "gzip"};  // as the client asks
    // Headers are flattened into "Name: value" lines for the plain curl request.
    for (const auto& [k, v] : req.headers) post.headers.push_back(k + ": " + v);
    bench::PlainCurl curl;
    // The transfer is set up once, outside the timed loop; each iteration only performs it.
    curl.aim(post);
    for (auto _ : state) {
        if (!curl.perform()) {
            state.SkipWithError("transfer failed");
            break;
        }
        benchmark::DoNotOptimize(curl.body().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// An ASMX description of n operations (half returning ArrayOfString), with
// SOAP 1.1, SOAP 1.2, HTTP GET and HTTP POST bindings as ASMX publishes them.
std::string asmxWsdl(int n) {
    // The five strings collect, per operation, the schema elements, the messages, the portType
    // entry, the two SOAP binding entries and the HTTP GET binding entry. They are stitched
    // together once at the end.
    std::string types, messages, portType, soap11, soap12, httpGet;
    for (int i = 0; i < n; ++i) {
        const std::string op = "Operation" + std::to_string(i);
        // Even indexes return ArrayOfString, so n = 30 gives 15 list operations and 15 string
        // operations.
        const bool list = i % 2 == 0;
        types += "<s:element name=\"" + op +
                 "\"><s:complexType><s:sequence><s:element minOccurs=\"0\" maxOccurs=\"1\" "
                 "name=\"key\" type=\"s:string\"/><s:element minOccurs=\"1\" maxOccurs=\"1\" "
                 "name=\"id\" type=\"s:int\"/><s:element minOccurs=\"0\" maxOccurs=\"1\" "
                 "name=\"ver\" type=\"s:string\"/></s:sequence></s:complexType></s:element>"
                 "<s:element name=\"" +
                 op +
                 "Response\"><s:complexType><s:sequence><s:element minOccurs=\"0\" "
                 "maxOccurs=\"1\" name=\"" +
                 op + "Result\" type=\"" + (list ? "tns:ArrayOfString" : "s:string") +
                 "\"/></s:sequence></s:complexType></s:element>\n";
        messages += "<wsdl:message name=\"" + op +
                    "SoapIn\"><wsdl:part name=\"parameters\" "
                    "element=\"tns:" +
                    op + "\"/></wsdl:message><wsdl:message name=\"" + op +
                    "SoapOut\"><wsdl:part name=\"parameters\" element=\"tns:" + op +
                    "Response\"/></wsdl:message>\n";
        portType += "<wsdl:operation name=\"" + op + "\"><wsdl:input message=\"tns:" + op +
                    "SoapIn\"/><wsdl:output message=\"tns:" + op + "SoapOut\"/></wsdl:operation>";
        // The same operation body goes into both SOAP bindings; only the namespace prefix differs
        // ("soap" or "soap12").
        for (auto* b : {&soap11, &soap12}) {
            const std::string p = b == &soap11 ? "soap" : "soap12";
            *b += "<wsdl:operation name=\"" + op + "\"><" + p +
                  ":operation soapAction=\"http://tempuri.org/" + op +
                  "\" style=\"document\"/><wsdl:input><" + p +
                  ":body use=\"literal\"/></wsdl:input><wsdl:output><" + p +
                  ":body use=\"literal\"/></wsdl:output></wsdl:operation>\n";
        }
        httpGet += "<wsdl:operation name=\"" + op + "\"><http:operation location=\"/" + op +
                   "\"/><wsdl:input><http:urlEncoded/></wsdl:input><wsdl:output><mime:mimeXml "
                   "part=\"Body\"/></wsdl:output></wsdl:operation>\n";
    }
    // The schema ends with the shared ArrayOfString type. Three bindings follow, and a service
    // whose three ports all name the same placeholder address.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wsdl:definitions "
           "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:mime=\"http://schemas.xmlsoap.org/wsdl/mime/\" xmlns:tns=\"http://tempuri.org/\" "
           "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
           "xmlns:http=\"http://schemas.xmlsoap.org/wsdl/http/\" "
           "targetNamespace=\"http://tempuri.org/\" "
           "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\">\n<wsdl:types><s:schema "
           "elementFormDefault=\"qualified\" targetNamespace=\"http://tempuri.org/\">\n" +
           types +
           "<s:complexType name=\"ArrayOfString\"><s:sequence><s:element minOccurs=\"0\" "
           "maxOccurs=\"unbounded\" name=\"string\" nillable=\"true\" type=\"s:string\"/>"
           "</s:sequence></s:complexType></s:schema></wsdl:types>\n" +
           messages + "<wsdl:portType name=\"LiveServiceSoap\">" + portType +
           "</wsdl:portType>\n<wsdl:binding name=\"LiveServiceSoap\" "
           "type=\"tns:LiveServiceSoap\"><soap:binding "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n" +
           soap11 +
           "</wsdl:binding>\n<wsdl:binding name=\"LiveServiceSoap12\" "
           "type=\"tns:LiveServiceSoap\"><soap12:binding "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n" +
           soap12 +
           "</wsdl:binding>\n<wsdl:binding name=\"LiveServiceHttpGet\" "
           "type=\"tns:LiveServiceSoap\"><http:binding verb=\"GET\"/>\n" +
           httpGet +
           "</wsdl:binding>\n<wsdl:service name=\"LiveService\"><wsdl:port "
           "name=\"LiveServiceSoap\" binding=\"tns:LiveServiceSoap\"><soap:address "
           "location=\"http://h/s.asmx\"/></wsdl:port><wsdl:port name=\"LiveServiceSoap12\" "
           "binding=\"tns:LiveServiceSoap12\"><soap12:address location=\"http://h/s.asmx\"/>"
           "</wsdl:port><wsdl:port name=\"LiveServiceHttpGet\" "
           "binding=\"tns:LiveServiceHttpGet\"><http:address location=\"http://h/s.asmx\"/>"
           "</wsdl:port></wsdl:service>\n</wsdl:definitions>\n";
}

// The document is built once outside the loop. Each iteration must still find exactly 30
// operations, even though every operation appears in three bindings.
void BM_ParseWsdl30Operations(benchmark::State& state) {
    const std::string doc = asmxWsdl(30);
    for (auto _ : state) {
        auto parsed = soap::parseWsdl(doc);
        const auto* desc = std::get_if<soap::ServiceDescription>(&parsed);
        if (!desc || desc->operations.size() != 30) {
            state.SkipWithError("the description was not read");
            break;
        }
        benchmark::DoNotOptimize(desc);
    }
    // The bytes read per iteration turn the timing into a parse throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// Both network benchmarks run for at least two seconds. That is why their reported names carry
// "/min_time:2.000", as printRatio expects.
BENCHMARK(BM_SoapClientCall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PlainCurlEasy)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ParseWsdl30Operations)->Unit(benchmark::kMicrosecond);

// The news list's answer (30 records) as the live service writes it, and the
// same records as an rpc/encoded service gives them: each by reference.
std::string newsRecord(int i) {
    // One record is six "@@"-separated fields: an image URL, a date text, a title, a longer
    // summary, the index and a trailing number.
    return "http://127.0.0.1/pic/" + std::to_string(i) + ".jpg@@1403/08/24@@عنوان خبر شماره " +
           std::to_string(i) + "@@خلاصه خبر که کمی بلندتر است و چند کلمه دارد@@" +
           std::to_string(i) + "@@120";
}

// With byReference false, the 30 records sit inline as <string> items. With true, GetNewsReturn
// points at multiRef id0 (the array), whose items point at id1 to id30, each holding one record.
// That is why i + 1 is used: id0 is the array.
std::string newsAnswer(bool byReference) {
    std::string items, values;
    for (int i = 0; i < 30; ++i) {
        if (!byReference) {
            items += "<string>" + newsRecord(i) + "</string>";
            continue;
        }
        items += "<item href=\"#id" + std::to_string(i + 1) + "\"/>";
        values += "<multiRef id=\"id" + std::to_string(i + 1) +
                  "\" soapenc:root=\"0\" xsi:type=\"soapenc:string\" "
                  "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
                  newsRecord(i) + "</multiRef>";
    }
    if (!byReference)
        return envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"><GetNewsResult>" + items +
                        "</GetNewsResult></GetNewsResponse>");
    return envelope(
        "<ns1:GetNewsResponse xmlns:ns1=\"http://tempuri.org/\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><GetNewsReturn "
        "href=\"#id0\"/></ns1:GetNewsResponse><multiRef id=\"id0\" soapenc:root=\"0\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xsi:type=\"soapenc:Array\">" +
        items + "</multiRef>" + values);
}

// The operation info is filled in by hand, with no description. The argument chooses which form of
// the answer is decoded.
void BM_DecodeNewsAnswer(benchmark::State& state) {
    soap::OperationInfo op;
    op.name = "GetNews";
    op.resultKind = soap::ValueKind::Array;
    net::Response response;
    response.status = 200;
    response.body = newsAnswer(state.range(0) != 0);
    for (auto _ : state) {
        auto decoded = soap::decodeResponse(op, response);
        const auto* result = std::get_if<soap::Result>(&decoded);
        // Both forms must decode to the same 30 values, or the comparison between them means
        // nothing.
        if (!result || result->length() != 30) {
            state.SkipWithError("the answer was not decoded");
            break;
        }
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response.body.size()));
}
// 0: values in place; 1: every value by reference.
BENCHMARK(BM_DecodeNewsAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A league table's answer of many rows: decoded and split into records, as
// the table page does on the frame the answer arrives.
void BM_DecodeTableAnswerIntoRecords(benchmark::State& state) {
    soap::OperationInfo op;
    op.name = "GetLeagueTable";
    op.resultKind = soap::ValueKind::Array;
    // The row count comes from the registered argument, either 16 or 10000.
    const int rows = int(state.range(0));
    std::string items;
    // Each row has ten "@@"-separated fields, and the second field of the team text is the row
    // index.
    for (int i = 0; i < rows; ++i) {
        items += "<string>فیروزه نیشابور " + std::to_string(i) + "@@12@@" + std::to_string(i) +
                 "@@7@@2@@3@@21@@14@@+7@@23</string>";
    }
    net::Response response;
    response.status = 200;
    response.body =
        envelope("<GetLeagueTableResponse xmlns=\"http://tempuri.org/\"><GetLeagueTableResult>" +
                 items + "</GetLeagueTableResult></GetLeagueTableResponse>");
    for (auto _ : state) {
        // The client hands its answer over (reading changes it): no copy there.
        state.PauseTiming();
        // A fresh copy is needed because the decode consumes what it is given. The original
        // response stays whole for the next iteration and for the byte count.
        net::Response handed = response;
        state.ResumeTiming();
        auto decoded = soap::decodeResponse(op, std::move(handed));
        const auto* result = std::get_if<soap::Result>(&decoded);
        if (!result) {
            state.SkipWithError("the answer was not decoded");
            break;
        }
        // Splitting must yield one record per row, for example 10000 records for 10000 rows.
        auto records = pages::listRecords(*result);
        if (records.size() != std::size_t(rows)) {
            state.SkipWithError("not every row became a record");
            break;
        }
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response.body.size()));
}
// Milliseconds suit the 10000-row case; the 16-row case shows the cost of a typical small table.
BENCHMARK(BM_DecodeTableAnswerIntoRecords)->Arg(16)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hostile description: 80,000 operations, each with its own messages.
void BM_ParseWsdl80000Operations(benchmark::State& state) {
    // The large document is built once, outside the timing. The loop only checks that it is parsed
    // rather than refused.
    const std::string doc = manyOperations(80000);
    for (auto _ : state) {
        auto parsed = soap::parseWsdl(doc);
        if (!std::holds_alternative<soap::ServiceDescription>(parsed)) {
            state.SkipWithError("the description was refused");
            break;
        }
    }
    // Reports the document size in MiB, that is bytes / 2^20. For example, 52,428,800 bytes
    // reports as 50.
    state.counters["document_MiB"] = double(doc.size()) / (1 << 20);
}
BENCHMARK(BM_ParseWsdl80000Operations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // If initializeInterleaved returns false, the program exits with status 1 before running
    // anything.
    if (!tandemlark::bench::initializeInterleaved(argc, argv, 5)) return 1;
    tandemlark::bench::RatioReporter reporter;
    // The custom reporter receives every result, so the ratio can be printed after the run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The two names must match the registered benchmarks, including the min_time suffix. The last
    // argument is the target text printed with the ratio.
    reporter.printRatio("soap_vs_curl", "SOAP client call / bare libcurl post",
                        "BM_SoapClientCall/min_time:2.000", "BM_PlainCurlEasy/min_time:2.000",
                        "at most 1.3x");
    benchmark::Shutdown();
    return 0;
}
