// The requests of the live contract, pinned byte for byte: whatever the SOAP
// layer learns about other descriptions, what it sends to the live service
// stays exactly what it was.

#include <gtest/gtest.h>

#include "service/Operations.h"
#include "soap/Envelope.h"
#include "soap/SoapHarness.h"
#include "soap/Wsdl.h"

using namespace tandemlark;
using namespace tandemlark::testing;

namespace {

// The fixture's text without its leading comment lines.
std::string withoutComments(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == '#') at = text.find('\n', at) + 1;
    while (at < text.size() && text[at] == '\n') ++at;
    return text.substr(at);
}

TEST(LiveEnvelopesTest, EveryOperationIsSentByteForByteAsRecorded) {
    std::string doc = readFixture("liveservice.wsdl");
    replaceAll(doc, "ENDPOINT_HOST", "live.example:8080");
    auto parsed = soap::parseWsdl(doc);
    ASSERT_TRUE(std::holds_alternative<soap::ServiceDescription>(parsed));
    const auto& description = std::get<soap::ServiceDescription>(parsed);
    service::Settings settings;
    settings.accessText = "sample-access-text & <29ch>!!";

    std::string sent;
    for (const auto& def : service::OPERATIONS) {
        const bool pageList = def.name == "GetNews" || def.name == "GetAlbums";
        const auto contract = service::argumentsFor(def, settings, pageList ? 0 : 1234);
        const std::vector<soap::Argument> args(contract.begin(), contract.end());
        const auto* op = description.find(def.name);
        ASSERT_NE(op, nullptr) << def.name;
        const auto built = soap::buildRequest(description, *op, args);
        ASSERT_TRUE(std::holds_alternative<net::Request>(built)) << def.name;
        const auto& request = std::get<net::Request>(built);
        sent += "== " + std::string(def.name) + "\n" + request.method + " " + request.url + "\n";
        for (const auto& [name, value] : request.headers) sent += name + ": " + value + "\n";
        sent += "\n" + request.body + "\n";
    }
    EXPECT_EQ(sent, withoutComments(readFixture("live-envelopes.txt")));
}

}  // namespace
