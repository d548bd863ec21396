#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "refservice/Records.h"
#include "soap/Xml.h"

namespace tandemlark::refservice {

// The namespace of the service's request and answer elements (the ASMX default).
inline constexpr std::string_view kServiceNamespace = "http://tempuri.org/";
inline constexpr std::string_view kSoap11Namespace = soap::xml::NS_SOAP11_ENV;
inline constexpr std::string_view kSoap12Namespace = soap::xml::NS_SOAP12_ENV;

enum class SoapVersion { V11, V12 };

struct SoapCall {
    SoapVersion version = SoapVersion::V11;
    const OperationContract* operation = nullptr;
    CallArguments arguments;
};

struct SoapError {
    SoapVersion version = SoapVersion::V11;
    Fault fault;
};

// Reads a SOAP 1.1 or 1.2 request: any prefixes, the operation element in
// the service namespace, its arguments by name (or, when none of them carries
// a known name, by position). `soapAction` is the SOAP 1.1 header, if any;
// `charset` what requestCharset() read from the Content-Type ("" for none).
// A body that is not well-formed XML 1.0, or that declares a document type,
// is the client's fault. An argument's text is all of its character data
// (CDATA sections included), so nothing in it can cut it short.
std::variant<SoapCall, SoapError> parseSoapCall(std::string_view body, std::string_view soapAction,
                                                std::string_view charset = "");

// The charset a request's Content-Type names, upper-cased ("UTF-16"); "" when
// it names none; nothing when it names one this service does not read (it
// reads UTF-8, UTF-16 with or without byte order, ISO-8859-1 and US-ASCII).
std::optional<std::string> requestCharset(std::string_view contentType);

std::string answerEnvelope(SoapVersion version, const OperationContract& operation,
                           const Answer& answer);
std::string faultEnvelope(SoapVersion version, const Fault& fault);
std::string_view contentTypeOf(SoapVersion version);

// The WSDL 1.1 description with both bindings, pointing at `serviceUrl`.
std::string wsdlDocument(const std::string& serviceUrl);

// Text made safe for XML character data and attribute values, written as the
// SOAP client writes its requests (soap::xml::appendEscaped).
std::string xmlEscape(std::string_view text);

// xs:int in its lexical form (surrounding white space allowed).
std::optional<int> parseXsInt(std::string_view text);

}  // namespace tandemlark::refservice
