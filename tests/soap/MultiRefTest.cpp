// SOAP-encoded answers that give values by reference (href="#id" standing
// for the element with id="id" elsewhere in the body), as rpc/encoded
// services send them.

#include <gtest/gtest.h>

#include "soap/Envelope.h"
#include "soap/FixtureDescription.h"

using namespace tandemlark;
using namespace tandemlark::testing;
using soap::Result;

namespace {

net::Response answer(std::string body) {
    net::Response r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// An Axis-style answer of getNews: the response refers to `returnRef`, and
// the multi-reference elements follow.
std::string getNewsAnswer(const std::string& returnRef, const std::string& multiRefs) {
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
           "<ns1:getNewsResponse xmlns:ns1=\"urn:live\"><getNewsReturn href=\"" +
           returnRef + "\"/></ns1:getNewsResponse>" + multiRefs +
           "</soapenv:Body></soapenv:Envelope>";
}

std::string multiRef(const std::string& id, const std::string& inner,
                     const std::string& attributes = "") {
    return "<multiRef id=\"" + id + "\" soapenc:root=\"0\"" + attributes + ">" + inner +
           "</multiRef>";
}

std::string array(const std::string& id, const std::vector<std::string>& itemRefs) {
    std::string items;
    for (const auto& ref : itemRefs) items += "<item href=\"#" + ref + "\"/>";
    return multiRef(id, items, " xsi:type=\"soapenc:Array\"");
}

TEST(MultiRefTest, ReferencesAreResolvedWhereverTheyLead) {
    const auto description = axisDescription();
    const auto* getNews = description.find("getNews");
    const auto* currentVersion = description.find("currentVersion");
    ASSERT_TRUE(getNews && currentVersion);
    ASSERT_EQ(getNews->resultKind, soap::ValueKind::Array);
    ASSERT_EQ(currentVersion->resultKind, soap::ValueKind::String);

    struct Case {
        const char* what;
        const soap::OperationInfo* op;
        std::string body;
        Result expected;
    } cases[] = {
        {"an Axis answer: array, strings, a reference to a reference, an inline item", getNews,
         readFixture("rpc-encoded/multiref-getNews.xml"),
         Result::ofList({"http://127.0.0.1/pic/1.jpg@@1403/08/24@@عنوان یک@@خلاصه & متن@@11@@120",
                         "second <b>@@22", "by way of id3@@33", "inline@@4"})},
        {"one string", currentVersion, readFixture("rpc-encoded/multiref-currentVersion.xml"),
         Result::ofText("2.0")},
        {"values before the response", getNews,
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>" +
             multiRef("s", "early") + array("a", {"s", "s"}) +
             "<ns1:getNewsResponse xmlns:ns1=\"urn:live\"><r href=\"#a\"/></ns1:getNewsResponse>"
             "</soapenv:Body></soapenv:Envelope>",
         Result::ofList({"early", "early"})},
        {"references nested in a referenced value", getNews,
         getNewsAnswer("#a", array("a", {"p"}) +
                                 multiRef("p", "<first href=\"#f\"/>-<last href=\"#l\"/>") +
                                 multiRef("f", "one") + multiRef("l", "<x href=\"#f\"/>two")),
         Result::ofList({"one-onetwo"})},
        {"a nil value", getNews,
         getNewsAnswer("#a", array("a", {"n", "s"}) + multiRef("n", "", " xsi:nil=\"true\"") +
                                 multiRef("s", "kept")),
         Result::ofList({"", "kept"})},
        {"a nil array", getNews, getNewsAnswer("#a", multiRef("a", "", " xsi:nil=\"true\"")),
         Result::none()},
        {"an empty array", getNews, getNewsAnswer("#a", array("a", {})), Result::ofList({})},
    };
    for (const auto& c : cases) {
        const auto decoded = soap::decodeResponse(*c.op, answer(c.body));
        ASSERT_TRUE(std::holds_alternative<Result>(decoded))
            << c.what << ": " << std::get<soap::Fault>(decoded).faultString;
        const auto& got = std::get<Result>(decoded);
        EXPECT_EQ(got.kind(), c.expected.kind()) << c.what;
        if (c.expected.kind() == Result::Kind::List) {
            ASSERT_EQ(got.kind(), Result::Kind::List) << c.what;
            EXPECT_EQ(got.items(), c.expected.items()) << c.what;
        }
        if (c.expected.text()) {
            ASSERT_TRUE(got.text()) << c.what;
            EXPECT_EQ(*got.text(), *c.expected.text()) << c.what;
        }
    }
}

TEST(MultiRefTest, MissingLoopingAndRunawayReferencesAreFaults) {
    const auto description = axisDescription();
    const auto* getNews = description.find("getNews");
    ASSERT_TRUE(getNews);

    // Ten references to the next level, twelve levels deep: 10^12 copies of
    // one text in an answer of a few kilobytes.
    std::string bomb = array("l0", std::vector<std::string>(10, "l1"));
    for (int level = 1; level < 12; ++level) {
        std::string inner;
        for (int i = 0; i < 10; ++i) inner += "<x href=\"#l" + std::to_string(level + 1) + "\"/>";
        bomb += multiRef("l" + std::to_string(level), inner);
    }
    bomb += multiRef("l12", "lol");

    struct Case {
        const char* what;
        std::string body;
        std::string reason;
    } cases[] = {
        {"a missing value", getNewsAnswer("#a", array("a", {"s", "gone"}) + multiRef("s", "x")),
         "the answer refers to \"#gone\", which it does not hold"},
        {"a missing array", getNewsAnswer("#nowhere", ""),
         "the answer refers to \"#nowhere\", which it does not hold"},
        {"references that loop",
         getNewsAnswer("#a", multiRef("a", "", " href=\"#b\"") + multiRef("b", "", " href=\"#a\"")),
         "the answer's references loop through \"#"},
        {"a value that refers to itself", getNewsAnswer("#a", multiRef("a", "", " href=\"#a\"")),
         "the answer's references loop through \"#a\""},
        {"a value that contains itself",
         getNewsAnswer("#a", array("a", {"p"}) + multiRef("p", "x<y href=\"#p\"/>")),
         "the answer's references loop: an element contains itself"},
        {"an id given twice",
         getNewsAnswer("#a", array("a", {"s"}) + multiRef("s", "x") + multiRef("s", "y")),
         "the answer gives the id \"s\" twice"},
        {"a reference outside the answer", getNewsAnswer("http://example.org/values#a", ""),
         "the answer refers to \"http://example.org/values#a\", outside itself"},
        {"references that multiply", getNewsAnswer("#l0", bomb),
         "the answer's references lead to more than an answer of its size may hold"},
    };
    for (const auto& c : cases) {
        const auto decoded = soap::decodeResponse(*getNews, answer(c.body));
        ASSERT_TRUE(std::holds_alternative<soap::Fault>(decoded)) << c.what;
        const auto& fault = std::get<soap::Fault>(decoded);
        EXPECT_EQ(fault.faultCode, soap::faultcode::DECODE) << c.what;
        EXPECT_NE(fault.faultString.find(c.reason), std::string::npos)
            << c.what << ": " << fault.faultString;
    }
}

// A value shared by many items is copied into each, as far as the answer's
// size allows: a thousand items sharing one text of 500 bytes decode.
TEST(MultiRefTest, SharedValuesWithinTheBudgetDecode) {
    const auto description = axisDescription();
    const auto* getNews = description.find("getNews");
    ASSERT_TRUE(getNews);
    const std::string text(500, 'z');
    const auto decoded = soap::decodeResponse(
        *getNews, answer(getNewsAnswer("#a", array("a", std::vector<std::string>(1000, "s")) +
                                                 multiRef("s", text))));
    ASSERT_TRUE(std::holds_alternative<Result>(decoded))
        << std::get<soap::Fault>(decoded).faultString;
    EXPECT_EQ(std::get<Result>(decoded).items(), std::vector<std::string>(1000, text));
}

}  // namespace
