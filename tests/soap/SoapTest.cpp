#include <gtest/gtest.h>

#include "soap/Wsdl.h"

using namespace tandemlark;

namespace {

TEST(WsdlTest, RefusesWhatIsNotADescription) {
    for (const char* doc : {"", "<a>", "<html><body>hi</body></html>",
                            "<!DOCTYPE d [<!ENTITY e 'x'>]><definitions "
                            "xmlns='http://schemas.xmlsoap.org/wsdl/'/>"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(soap::parseWsdl(doc))) << doc;
    }
}

}  // namespace
