/*
 * Builds the WSDL text that describes the service contract. For each operation in contract() it
 * writes a request and a response schema element, an in and an out message, a portType operation,
 * and an operation in each of two bindings, SOAP 1.1 and SOAP 1.2. It ends with a service that has
 * one port per binding at the given address. Sections follow the WSDL order of types, messages,
 * portType, binding and service, and each loops over contract() in the same order.
 */
#include "refservice/Soap.h"

namespace tandemlark::refservice {

namespace {

constexpr std::string_view kHead = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:tm="http://microsoft.com/wsdl/mime/textMatching/" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/" xmlns:mime="http://schemas.xmlsoap.org/wsdl/mime/" xmlns:tns="http://tempuri.org/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/" xmlns:http="http://schemas.xmlsoap.org/wsdl/http/" targetNamespace="http://tempuri.org/" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/">
  <wsdl:documentation xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/">Live football service. Every operation takes the access text first. Identifiers and page indexes are declared xs:int: they are whole numbers in the store, and a value that is not one (a fraction, NaN) is answered with a client fault instead of being looked up.</wsdl:documentation>
  <wsdl:types>
    <s:schema elementFormDefault="qualified" targetNamespace="http://tempuri.org/">
)";

// Int parameters are required (minOccurs 1) while string ones may be left out (minOccurs 0); for
// an operation named N the response element is NResponse, wrapping one optional NResult that is
// ArrayOfString when the operation returns a list and a plain string otherwise.
std::string schemaFor(const OperationContract& op) {
    const std::string name(op.def->name);
    std::string out = "      <s:element name=\"" + name +
                      "\">\n        <s:complexType>\n"
                      "          <s:sequence>\n";
    for (const auto& p : op.params) {
        if (p.type == ParamType::Int) {
            out += "            <s:element minOccurs=\"1\" maxOccurs=\"1\" name=\"" +
                   std::string(p.name) + "\" type=\"s:int\" />\n";
        } else {
            out += "            <s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" +
                   std::string(p.name) + "\" type=\"s:string\" />\n";
        }
    }
    out += "          </s:sequence>\n        </s:complexType>\n      </s:element>\n";
    out += "      <s:element name=\"" + name +
           "Response\">\n        <s:complexType>\n"
           "          <s:sequence>\n            <s:element minOccurs=\"0\" maxOccurs=\"1\" "
           "name=\"" +
           name + "Result\" type=\"" + (op.returnsList() ? "tns:ArrayOfString" : "s:string") +
           "\" />\n          </s:sequence>\n        </s:complexType>\n      </s:element>\n";
    return out;
}

// Both bindings point at the same portType and differ only in the element prefix; each operation's
// soapAction is the target namespace followed by its name, with document style and literal bodies.
std::string bindingFor(const std::string& prefix, const std::string& bindingName) {
    std::string out = "  <wsdl:binding name=\"" + bindingName +
                      "\" type=\"tns:LiveServiceSoap\">\n"
                      "    <" +
                      prefix + ":binding transport=\"http://schemas.xmlsoap.org/soap/http\" />\n";
    for (const auto& op : contract()) {
        const std::string name(op.def->name);
        out += "    <wsdl:operation name=\"" + name + "\">\n      <" + prefix +
               ":operation soapAction=\"http://tempuri.org/" + name +
               "\" style=\"document\" />\n      <wsdl:input>\n        <" + prefix +
               ":body use=\"literal\" />\n      </wsdl:input>\n      <wsdl:output>\n        <" +
               prefix + ":body use=\"literal\" />\n      </wsdl:output>\n    </wsdl:operation>\n";
    }
    out += "  </wsdl:binding>\n";
    return out;
}

}  // namespace

std::string wsdlDocument(const std::string& serviceUrl) {
    std::string out(kHead);
    for (const auto& op : contract()) out += schemaFor(op);
    // ArrayOfString is declared once, after all operation elements, and list results refer to it
    // by name.
    out += R"(      <s:complexType name="ArrayOfString">
        <s:sequence>
          <s:element minOccurs="0" maxOccurs="unbounded" name="string" nillable="true" type="s:string" />
        </s:sequence>
      </s:complexType>
    </s:schema>
  </wsdl:types>
)";
    // The names NSoapIn and NSoapOut must match those the portType loop below refers to.
    for (const auto& op : contract()) {
        const std::string name(op.def->name);
        out += "  <wsdl:message name=\"" + name +
               "SoapIn\">\n    <wsdl:part name=\"parameters\" "
               "element=\"tns:" +
               name + "\" />\n  </wsdl:message>\n";
        out += "  <wsdl:message name=\"" + name +
               "SoapOut\">\n    <wsdl:part name=\"parameters\" "
               "element=\"tns:" +
               name + "Response\" />\n  </wsdl:message>\n";
    }
    out += "  <wsdl:portType name=\"LiveServiceSoap\">\n";
    for (const auto& op : contract()) {
        const std::string name(op.def->name);
        out += "    <wsdl:operation name=\"" + name +
               "\">\n      <wsdl:input message=\"tns:" + name +
               "SoapIn\" />\n      <wsdl:output message=\"tns:" + name +
               "SoapOut\" />\n    </wsdl:operation>\n";
    }
    out += "  </wsdl:portType>\n";
    out += bindingFor("soap", "LiveServiceSoap");
    out += bindingFor("soap12", "LiveServiceSoap12");
    // The address is escaped once and used for both ports, so a URL containing & or quotes stays
    // valid inside the attribute.
    const std::string location = xmlEscape(serviceUrl);
    out +=
        "  <wsdl:service name=\"LiveService\">\n"
        "    <wsdl:port name=\"LiveServiceSoap\" binding=\"tns:LiveServiceSoap\">\n"
        "      <soap:address location=\"" +
        location +
        "\" />\n    </wsdl:port>\n"
        "    <wsdl:port name=\"LiveServiceSoap12\" binding=\"tns:LiveServiceSoap12\">\n"
        "      <soap12:address location=\"" +
        location +
        "\" />\n    </wsdl:port>\n"
        "  </wsdl:service>\n</wsdl:definitions>\n";
    return out;
}

}  // namespace tandemlark::refservice
