// Arguments written from the schema: lists as arrays or repeated elements,
// fields as structures, SOAP-encoded where the binding says so; and values
// that do not fit their parameter's type, refused with its name.

#include <gtest/gtest.h>

#include <cmath>

#include "soap/Envelope.h"
#include "soap/FixtureDescription.h"

using namespace tandemlark;
using namespace tandemlark::testing;
using soap::Argument;

namespace {

// Returns the request body, or a readable line for a missing operation or a fault, so a failed
// search prints what was actually built.
std::string bodyOf(const soap::ServiceDescription& description, const std::string& op,
                   const std::vector<Argument>& args) {
    const auto* info = description.find(op);
    if (!info) return "no operation " + op;
    // buildRequest returns either a Fault or a net::Request.
    const auto built = soap::buildRequest(description, *info, args);
    if (const auto* fault = std::get_if<soap::Fault>(&built)) return "fault: " + fault->faultString;
    return std::get<net::Request>(built).body;
}

// An rpc/encoded call writes an array as SOAP 1.1 section 5.4.2 has it: typed
// soapenc:Array, its item type and count in soapenc:arrayType, one typed
// element per item; and a structure typed by its schema type, its fields in
// schema order, a nillable field left out as nil.
TEST(ArgumentTest, EncodedCallsWriteTypedArraysAndStructures) {
    const auto description = axisDescription();
    const std::string soapenc = "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"";
    // In the int array, 5.9 must be written as 5 and the text "7" as 7. Structure fields may be
    // given in any order but are written in schema order: clubId, since, words, with '&' escaped.
    // Fields left out are written with xsi:nil.
    struct Case {
        const char* what;
        std::string op;
        std::vector<Argument> args;
        std::string written;  // the request element's content
    } cases[] = {
        {"an int array",
         "sumScores",
         {"k", Argument::List{3, 5.9, "7"}},
         "<key xsi:type=\"xsd:string\">k</key><scores xsi:type=\"soapenc:Array\" "
         "soapenc:arrayType=\"xsd:int[3]\" " +
             soapenc +
             "><item xsi:type=\"xsd:int\">3</item><item xsi:type=\"xsd:int\">5</item>"
             "<item xsi:type=\"xsd:int\">7</item></scores>"},
        {"an empty array",
         "sumScores",
         {"k", Argument::List{}},
         "<key xsi:type=\"xsd:string\">k</key><scores xsi:type=\"soapenc:Array\" "
         "soapenc:arrayType=\"xsd:int[0]\" " +
             soapenc + "></scores>"},
        {"a structure",
         "findNews",
         {"k",
          Argument::Fields{
              {"words", Argument::List{"a&b", "ج"}}, {"since", "1403/08/01"}, {"clubId", 15}}},
         "<key xsi:type=\"xsd:string\">k</key><filter xsi:type=\"t:NewsFilter\" "
         "xmlns:t=\"urn:live\"><clubId xsi:type=\"xsd:int\">15</clubId>"
         "<since xsi:type=\"xsd:string\">1403/08/01</since><words xsi:type=\"soapenc:Array\" "
         "soapenc:arrayType=\"xsd:string[2]\" " +
             soapenc +
             "><item xsi:type=\"xsd:string\">a&amp;b</item><item "
             "xsi:type=\"xsd:string\">ج</item></words></filter>"},
        {"a structure without its nillable fields",
         "findNews",
         {"k", Argument::Fields{{"clubId", 15}}},
         "<key xsi:type=\"xsd:string\">k</key><filter xsi:type=\"t:NewsFilter\" "
         "xmlns:t=\"urn:live\"><clubId xsi:type=\"xsd:int\">15</clubId>"
         "<since xsi:nil=\"true\"></since><words xsi:nil=\"true\"></words></filter>"},
    };
    for (const auto& c : cases) {
        // Every request element is tns:<operation> in the urn:live namespace and carries the SOAP
        // encoding style. The expected content must sit directly inside it.
        const std::string open =
            "<tns:" + c.op +
            " xmlns:tns=\"urn:live\" "
            "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
        // bodyOf is called a second time only to print the body when the check fails.
        EXPECT_NE(bodyOf(description, c.op, c.args).find(open + c.written + "</tns:" + c.op + ">"),
                  std::string::npos)
            << c.what << "\n"
            << bodyOf(description, c.op, c.args);
    }
}

// A parameter typed soapenc:Array itself says nothing of its items: each
// item is typed by its own value.
TEST(ArgumentTest, AnArrayOfAnyTypeTypesEachItemByItsValue) {
    std::string wsdl = readFixture("rpc-encoded/wsdl0.wsdl");
    // Retyping the scores part to plain soapenc:Array leaves its items with no declared type.
    replaceAll(wsdl, "<wsdl:part name=\"scores\" type=\"impl:ArrayOf_xsd_int\"/>",
               "<wsdl:part name=\"scores\" type=\"soapenc:Array\"/>");
    std::vector<soap::DescriptionDocument> documents;
    for (const std::string& text : {readFixture("rpc-encoded/service.wsdl"), wsdl}) {
        auto xml = std::make_unique<pugi::xml_document>();
        std::string error;
        ASSERT_TRUE(soap::xml::parse(*xml, text, error)) << error;
        documents.push_back({"http://h/", std::move(xml), {}});
    }
    const auto read = soap::readDescription(documents);
    ASSERT_TRUE(std::holds_alternative<soap::ServiceDescription>(read));
    const auto& description = std::get<soap::ServiceDescription>(read);
    // The array is written as anyType[2], and each item is typed by its value: the text as
    // xsd:string and 1.5 as xsd:double.
    EXPECT_NE(bodyOf(description, "sumScores", {"k", Argument::List{"a", 1.5}})
                  .find("<scores xsi:type=\"soapenc:Array\" soapenc:arrayType=\"xsd:anyType[2]\" "
                        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><item "
                        "xsi:type=\"xsd:string\">a</item><item xsi:type=\"xsd:double\">1.5</item>"
                        "</scores>"),
              std::string::npos)
        << bodyOf(description, "sumScores", {"k", Argument::List{"a", 1.5}});
}

TEST(ArgumentTest, ValuesThatDoNotFitTheirTypeAreRefusedByName) {
    const auto wcf = wcfDescription();
    const auto jaxws = jaxwsDescription();
    struct Case {
        // Each case holds its description by reference; wcf and jaxws outlive the case array.
        const soap::ServiceDescription& description;
        std::string op;
        std::vector<Argument> args;
        std::string fault;
    } cases[] = {
        {wcf,
         "SumScores",
         {"k", "3,5,7"},
         "argument 2 of \"SumScores\" (scores) does not fit its type: scores is a text where the "
         "schema wants an array"},
        {wcf,
         "SumScores",
         {"k", 3},
         "argument 2 of \"SumScores\" (scores) does not fit its type: scores is a number where "
         "the schema wants an array"},
        {wcf,
         "SumScores",
         {"k", Argument::Fields{{"int", 3}}},
         "scores is a structure where the schema wants an array"},
        {wcf,
         "SumScores",
         {"k", Argument::List{3, "x"}},
         "scores[1] is a text that is not an integer"},
        {wcf,
         "SumScores",
         {"k", Argument::List{3, std::nan("")}},
         "scores[1] is a number that an integer cannot hold"},
        {wcf,
         "SumScores",
         {"k", Argument::List{Argument::List{3}}},
         "scores[0] is a list where the schema wants an integer"},
        {wcf,
         "FindNews",
         {"k", Argument::Fields{{"Club", 15}}},
         "argument 2 of \"FindNews\" (filter) does not fit its type: filter has no field \"Club\""},
        {wcf,
         "FindNews",
         {"k", Argument::List{15}},
         "filter is a list where the schema wants a structure"},
        {wcf,
         "FindNews",
         {"k", Argument::Fields{{"Words", "a b"}}},
         "filter.Words is a text where the schema wants an array"},
        {jaxws,
         "FindNews",
         {"k", Argument::Fields{{"since", "1403"}}},
         "argument 2 of \"FindNews\" (filter) does not fit its type: filter.clubId is missing"},
        {jaxws,
         "SumScores",
         {"k", Argument::List{1, "2.5"}},
         "scores[1] is a text that is not an integer"},
        {wcf,
         "GetNews",
         {Argument::List{"a"}, 0, "2.0"},
         "argument 1 of \"GetNews\" (key) does not fit its type: key is a list where the schema "
         "wants a text"},
        {wcf,
         "GetNewsDetail",
         {"k", "12a", "2.0"},
         "argument 2 of \"GetNewsDetail\" (newsId) does not fit its type: newsId is a text that "
         "is not an integer"},
    };
    for (const auto& c : cases) {
        const auto* op = c.description.find(c.op);
        ASSERT_NE(op, nullptr) << c.op;
        const auto built = soap::buildRequest(c.description, *op, c.args);
        // Every case must give a fault with the argument fault code instead of a request. The
        // expected text is matched as a substring, so most cases give only the tail after the
        // prefix naming the argument and the operation.
        ASSERT_TRUE(std::holds_alternative<soap::Fault>(built)) << c.fault;
        const auto& fault = std::get<soap::Fault>(built);
        EXPECT_EQ(fault.faultCode, soap::faultcode::ARGUMENTS) << c.fault;
        EXPECT_NE(fault.faultString.find(c.fault), std::string::npos) << fault.faultString;
    }
}

// A text for a number or a boolean is taken when it reads as one in XML
// Schema's terms, and written as given.
TEST(ArgumentTest, TextsForNumbersAndBooleansMustReadAsThem) {
    using soap::ValueKind;
    // Integer refuses a point and an exponent. Decimal accepts a point at either end, but not a
    // point alone or an exponent. Double accepts exponents and INF and NaN, but only in that case.
    // Boolean takes "true" and "0" but not "yes" or "True".
    struct Case {
        ValueKind kind;
        std::string text;
        bool fits;
    } cases[] = {
        {ValueKind::Integer, "42", true},     {ValueKind::Integer, " -7 ", true},
        {ValueKind::Integer, "+0", true},     {ValueKind::Integer, "4.0", false},
        {ValueKind::Integer, "", false},      {ValueKind::Integer, "-", false},
        {ValueKind::Integer, "1e3", false},   {ValueKind::Integer, "۱۲", false},
        {ValueKind::Decimal, "2.5", true},    {ValueKind::Decimal, "-.5", true},
        {ValueKind::Decimal, "5.", true},     {ValueKind::Decimal, ".", false},
        {ValueKind::Decimal, "1e3", false},   {ValueKind::Double, "1e3", true},
        {ValueKind::Double, "-1.5E-3", true}, {ValueKind::Double, "INF", true},
        {ValueKind::Double, "NaN", true},     {ValueKind::Double, "1e", false},
        {ValueKind::Double, "inf", false},    {ValueKind::Boolean, "true", true},
        {ValueKind::Boolean, "0", true},      {ValueKind::Boolean, "yes", false},
        {ValueKind::Boolean, "True", false},
    };
    for (const auto& c : cases) {
        // Each case builds a one-slot operation by hand with an empty description, so only the
        // slot's kind decides the result.
        soap::ServiceDescription description;
        soap::OperationInfo op;
        op.name = "Set";
        op.wrapperName = "Set";
        soap::Slot slot;
        slot.name = "value";
        slot.kind = c.kind;
        op.inputs.push_back(slot);
        const auto built = soap::buildRequest(description, op, {c.text});
        EXPECT_EQ(std::holds_alternative<net::Request>(built), c.fits) << "\"" << c.text << "\"";
        if (c.fits) {
            // A fitting text is written exactly as given, spaces and sign included, so " -7 "
            // appears unchanged.
            EXPECT_NE(std::get<net::Request>(built).body.find("<value>" + c.text + "</value>"),
                      std::string::npos);
        }
    }
}

}  // namespace
