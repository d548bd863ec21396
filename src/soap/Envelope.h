#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/HttpClient.h"
#include "soap/Argument.h"
#include "soap/Result.h"
#include "soap/Wsdl.h"

namespace tandemlark::soap {

struct Fault {
    std::string faultCode;
    std::string faultString;
    std::string faultDetail;
};

// Fault codes raised by the client itself (a fault of the service keeps the
// service's own code).
namespace faultcode {
inline constexpr const char* NO_SUCH_OPERATION = "Client.NoSuchMethod";
inline constexpr const char* ARGUMENTS = "Client.Argument";
inline constexpr const char* TRANSPORT = "Server.Error.Request";
inline constexpr const char* DECODE = "Client.CouldNotDecode";
// The service description could not be fetched or read.
inline constexpr const char* DESCRIPTION = "Client.Description";
}  // namespace faultcode

// The HTTP request that invokes an operation with positional arguments, or
// the fault that stops it, naming the argument: too many arguments, or one
// that does not fit its type. The schema decides how each is written: a list
// gives an array's items or a repeated element's occurrences, fields give a
// structure's elements in the schema's order; a text for a number or boolean
// must read as one; a number is written as the type wants it.
std::variant<net::Request, Fault> buildRequest(const ServiceDescription& service,
                                               const OperationInfo& operation,
                                               const std::vector<Argument>& args);

// The return value of an answer, or its fault: a SOAP Fault (1.1 or 1.2),
// an HTTP error, a failed transfer, or an answer that cannot be decoded.
// The body is read where it lies (it is changed as it is read): a caller
// that has no more use for it moves it in, and the answer is never copied.
std::variant<Result, Fault> decodeResponse(const OperationInfo& operation, net::Response response);

// Writes a number as a schema type wants it, with "." whatever the locale.
// Nothing when the type cannot hold it (NaN as an integer).
std::optional<std::string> formatNumber(double value, ValueKind kind);

}  // namespace tandemlark::soap
