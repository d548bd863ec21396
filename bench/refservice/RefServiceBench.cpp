// Requests per second of "GetNews" over loopback, from concurrent clients
// that each keep one connection open.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <mutex>

#include "refservice/Server.h"

namespace {

using tandemlark::refservice::RefService;
using tandemlark::refservice::ServiceOptions;

constexpr const char* kAccess = "bench-access-text-00000000000";

// The service starts once per process on first call and is shared by every benchmark thread;
// call_once makes a concurrent first call wait until start-up is done.
RefService& service() {
    static std::unique_ptr<RefService> running;
    static std::once_flag once;
    std::call_once(once, [] {
        ServiceOptions o;
        // Port 0 is passed here, and each client reads the port actually in use from port().
        o.listenPort = 0;
        o.accessText = kAccess;
        running = std::make_unique<RefService>(o);
        // start() returns an error text on failure; without a running service no case can run, so
        // the program aborts.
        if (auto error = running->start()) {
            fprintf(stderr, "cannot start the service: %s\n", error->c_str());
            std::abort();
        }
        running->serveInBackground();
    });
    return *running;
}

const std::string kGetNews =
    std::string(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<GetNews xmlns=\"http://tempuri.org/\"><accessText>") +
    kAccess +
    "</accessText><pageIndex>0</pageIndex><version>2.0</version></GetNews>"
    "</soap:Body></soap:Envelope>";

void BM_GetNews(benchmark::State& state) {
    // Each benchmark thread builds its own client, so Threads(64) holds 64 kept-alive connections
    // at once.
    httplib::Client client("127.0.0.1", service().port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as libcurl does by default
    const httplib::Headers headers{{"SOAPAction", "\"http://tempuri.org/GetNews\""}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto res =
            client.Post(RefService::kServicePath, headers, kGetNews, "text/xml; charset=utf-8");
        // A missing answer or any status other than 200 prints the status or the transport error,
        // then stops this thread's loop.
        if (!res || res->status != 200) {
            fprintf(stderr, "GetNews failed: %s\n",
                    res ? std::to_string(res->status).c_str()
                        : httplib::to_string(res.error()).c_str());
            state.SkipWithError("GetNews failed");
            break;
        }
        bytes += res->body.size();
    }
    // Items count requests; bytes count answer bodies only.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_GetNews)->Threads(1)->Threads(8)->Threads(64)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
