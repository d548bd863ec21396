#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandemlark::service {

// Where the live service lives and how the client introduces itself. The
// access text is a secret: it is sent as the first argument of every
// operation and is never written to a log line, an error text or the screen.
struct Settings {
    // The description's path on the service host.
    static constexpr std::string_view WSDL_PATH = "/uploads/dorvex/liveservice.asmx?wsdl";
    // The last argument of the versioned operations and of the login.
    static constexpr std::string_view CLIENT_VERSION = "2.0";

    std::string host;        // "name" or "name:port"; there is no default
    std::string accessText;  // secret
    std::string makerSite;   // opened in the browser by the update window

    // "http://" + host + WSDL_PATH.
    std::string wsdlUrl() const;

    // Why the host cannot be used, or nothing when it can: a host name, an
    // IPv4 address or a bracketed IPv6 address, then an optional ":port"
    // (1..65535). Anything else (a path, a query, credentials, spaces) would
    // change which address the description is fetched from.
    // Says what an address has that a host does not (a scheme, a path, a
    // user name, an unbracketed IPv6 address).
    std::optional<std::string> hostError() const;

    // "http://HOST[:PORT]" (a slash after it allowed) is the host and port
    // that it names: `given` becomes them, and a note saying so is returned.
    // Anything else is left as it is (nothing returned).
    static std::optional<std::string> hostFromAddress(std::string& given);

    // The settings for a log line, with the access text replaced by its length.
    std::string redacted() const;
};

}  // namespace tandemlark::service
