/*
 * Builds a soap::ServiceDescription straight from fixture files: each file is read, its
 * ENDPOINT_HOST text replaced, parsed into its own pugi document and paired with the address given
 * for it, and the list goes to soap::readDescription in the given order. Parse and read failures
 * are recorded as non-fatal gtest failures, so the calling test keeps running with what was built.
 * The three wrappers only supply address-to-file lists for the WCF, JAX-WS and Axis layouts.
 */
#pragma once

// Descriptions read straight from fixture documents, without a server.

#include <gtest/gtest.h>

#include "soap/SoapHarness.h"
#include "soap/Wsdl.h"

namespace tandemlark::testing {

// A description read from fixture documents, the WSDL asked for first, as if
// each had been fetched from its address (ENDPOINT_HOST is "h").
inline soap::ServiceDescription fixtureDescription(
    const std::vector<std::pair<std::string, std::string>>& urlsAndFiles) {
    std::vector<soap::DescriptionDocument> documents;
    for (const auto& [url, file] : urlsAndFiles) {
        std::string text = readFixture(file);
        replaceAll(text, "ENDPOINT_HOST", "h");
        auto xml = std::make_unique<pugi::xml_document>();
        std::string error;
        // EXPECT_TRUE is non-fatal, so a file that fails to parse is still pushed, and
        // readDescription sees whatever the parser left in that document.
        EXPECT_TRUE(soap::xml::parse(*xml, text, error)) << file << ": " << error;
        documents.push_back({url, std::move(xml), {}});
    }
    auto read = soap::readDescription(documents);
    if (auto* error = std::get_if<std::string>(&read)) {
        ADD_FAILURE() << *error;
        // After the failure is recorded, the caller gets a default-constructed description.
        return {};
    }
    return std::get<soap::ServiceDescription>(std::move(read));
}

inline soap::ServiceDescription wcfDescription() {
    return fixtureDescription({{"http://h/LiveService.svc?wsdl", "wcf/service.wsdl"},
                               {"http://h/LiveService.svc?xsd=xsd0", "wcf/xsd0.xsd"},
                               {"http://h/LiveService.svc?xsd=xsd2", "wcf/xsd2.xsd"},
                               {"http://h/LiveService.svc?xsd=xsd3", "wcf/xsd3.xsd"}});
}

inline soap::ServiceDescription jaxwsDescription() {
    return fixtureDescription({{"http://h/live/LiveService?wsdl", "jaxws/service.wsdl"},
                               {"http://h/live/LiveService?xsd=1", "jaxws/xsd1.xsd"}});
}

inline soap::ServiceDescription axisDescription() {
    return fixtureDescription({{"http://h/axis/services/Live?wsdl", "rpc-encoded/service.wsdl"},
                               {"http://h/axis/services/Live?wsdl=wsdl0", "rpc-encoded/wsdl0.wsdl"},
                               {"http://h/axis/services/Live?xsd=xsd0", "rpc-encoded/xsd0.xsd"}});
}

}  // namespace tandemlark::testing
