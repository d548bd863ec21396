// Answers and descriptions built to hurt the reader: very deep nesting, very
// many attributes or operations. Each must end in a bounded result.

#include <gtest/gtest.h>

#include "soap/Envelope.h"
#include "soap/SoapHarness.h"
#include "soap/Wsdl.h"
#include "soap/Xml.h"

using namespace tandemlark;
using namespace tandemlark::testing;

namespace {

std::string nested(std::size_t depth, const std::string& inner) {
    std::string out;
    out.reserve(depth * 7 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) out += "<a>";
    out += inner;
    for (std::size_t i = 0; i < depth; ++i) out += "</a>";
    return out;
}

soap::OperationInfo listOperation() {
    soap::OperationInfo op;
    op.name = "GetNews";
    op.resultKind = soap::ValueKind::Array;
    return op;
}

net::Response answer(int status, std::string body) {
    net::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

TEST(HostileXmlTest, NestingIsBoundedAndTooDeepIsRefused) {
    pugi::xml_document doc;
    std::string error;
    // The limit itself is accepted; one more level is refused with a reason.
    const std::size_t levels = soap::xml::kMaxDepth;
    EXPECT_TRUE(soap::xml::parse(doc, nested(levels, "x"), error)) << error;
    EXPECT_FALSE(soap::xml::parse(doc, nested(levels + 1, "x"), error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    // Siblings do not add up to depth.
    std::string wide = "<r>";
    for (int i = 0; i < 1000; ++i) wide += nested(10, "y");
    EXPECT_TRUE(soap::xml::parse(doc, wide + "</r>", error)) << error;
    EXPECT_EQ(soap::xml::depthOf(doc), 11);
}

// A fault or an answer item nesting a few hundred thousand elements (a few MB,
// well inside the answer limit) is one fault, not a crash.
TEST(HostileXmlTest, DeepFaultsAndItemsBecomeFaults) {
    const std::string deep = nested(300000, "x");
    struct Case {
        const char* name;
        net::Response response;
    } cases[] = {
        {"fault detail",
         answer(500, envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no"
                              "</faultstring><detail>" +
                              deep + "</detail></soap:Fault>"))},
        {"answer item",
         answer(200, envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"><GetNewsResult>"
                              "<string>" +
                              deep + "</string></GetNewsResult></GetNewsResponse>"))},
    };
    for (const auto& c : cases) {
        const auto decoded = soap::decodeResponse(listOperation(), c.response);
        ASSERT_TRUE(std::holds_alternative<soap::Fault>(decoded)) << c.name;
        EXPECT_FALSE(std::get<soap::Fault>(decoded).faultString.empty()) << c.name;
    }
    // Text under nesting that is allowed is still gathered in order.
    const auto decoded = soap::decodeResponse(
        listOperation(),
        answer(200, envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"><GetNewsResult>"
                             "<string>" +
                             nested(200, "a<b>b</b>c") +
                             "d</string></GetNewsResult>"
                             "</GetNewsResponse>")));
    ASSERT_TRUE(std::holds_alternative<soap::Result>(decoded));
    EXPECT_EQ(std::get<soap::Result>(decoded).items(), std::vector<std::string>{"abcd"});
}

// Namespace declarations are looked up by index: 100,000 declarations and
// 100,000 nil items decode item by item, with the nil read in its namespace.
TEST(HostileXmlTest, ManyDeclarationsAndNilItemsDecode) {
    const int count = 100000;
    std::string declarations;
    for (int i = 0; i < count; ++i)
        declarations += " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
    std::string items;
    for (int i = 0; i < count; ++i) items += "<string xsi:nil=\"true\"/>";
    items += "<string p7:nil=\"true\">kept</string>";  // nil in another namespace is not nil
    const std::string body =
        envelope("<GetNewsResponse xmlns=\"http://tempuri.org/\"" + declarations +
                 "><GetNewsResult>" + items + "</GetNewsResult></GetNewsResponse>");
    const auto decoded = soap::decodeResponse(listOperation(), answer(200, body));
    ASSERT_TRUE(std::holds_alternative<soap::Result>(decoded));
    const auto list = std::get<soap::Result>(decoded).items();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count + 1));
    EXPECT_EQ(list.front(), "");
    EXPECT_EQ(list.back(), "kept");

    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(soap::xml::parse(doc, body, error));
    const soap::xml::Namespaces ns(doc);
    const auto response = soap::xml::firstElement(soap::xml::child(doc.document_element(), "Body"));
    EXPECT_EQ(ns.lookup(response, "p99999"), "urn:p99999");
    EXPECT_EQ(ns.lookup(response, "p100000"), "");
    EXPECT_EQ(ns.of(response), "http://tempuri.org/");
    EXPECT_EQ(ns.resolve(soap::xml::firstElement(response), "p5:x").ns, "urn:p5");
}

TEST(HostileWsdlTest, EightyThousandOperationsAreIndexed) {
    const int n = 80000;
    auto parsed = soap::parseWsdl(manyOperations(n));
    ASSERT_TRUE(std::holds_alternative<soap::ServiceDescription>(parsed))
        << std::get<std::string>(parsed);
    const auto& desc = std::get<soap::ServiceDescription>(parsed);
    ASSERT_EQ(desc.operations.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(desc.operations.front().name, "Op79999");  // the binding's order
    for (int i : {0, 1, 40000, n - 1}) {
        const auto* op = desc.find("Op" + std::to_string(i));
        ASSERT_TRUE(op) << i;
        EXPECT_EQ(op->name, "Op" + std::to_string(i));
        EXPECT_EQ(op->inputs.size(), 1u);
        EXPECT_EQ(op->resultKind, soap::ValueKind::Integer) << i;
    }
    EXPECT_EQ(desc.find("Op0")->soapAction, "a0");  // the first of a name wins
    EXPECT_FALSE(desc.find("Op80000"));
}

}  // namespace
