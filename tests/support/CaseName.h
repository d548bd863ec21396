#pragma once

// Readable names for the cases of a parameterised test: a case type with a
// `what` text is named after it ("a lone letter is isolated" runs as
// .../a_lone_letter_is_isolated) and printed as it, not as a dump of bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace tandemlark::testing {

// The `what` of a case as a test name: letters and digits, words joined by '_'.
inline std::string caseName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "case" : name;
}

// For INSTANTIATE_TEST_SUITE_P's name generator.
struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};

}  // namespace tandemlark::testing
