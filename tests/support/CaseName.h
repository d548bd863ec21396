#pragma once

// Readable names for the cases of a parameterised test: a case type with a
// `what` text is named after it ("a lone letter is isolated" runs as
// .../a_lone_letter_is_isolated) and printed as it, not as a dump of bytes.
// A long text gives its first words and the case's number, so that a test's
// whole name stays short enough for a line of the test report.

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

// The longest case name kept whole.
inline constexpr std::size_t kMaxCaseName = 32;

// A case name of at most kMaxCaseName characters and a number: whole words
// of a longer name, then "_" and the case's index (unique in its suite).
inline std::string shortCaseName(const char* what, std::size_t index) {
    std::string name = caseName(what);
    if (name.size() <= kMaxCaseName) return name;
    name.resize(kMaxCaseName);
    if (const auto cut = name.rfind('_'); cut != std::string::npos && cut > 0) name.resize(cut);
    return name + "_" + std::to_string(index);
}

// For INSTANTIATE_TEST_SUITE_P's name generator.
struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return shortCaseName(info.param.what, info.index);
    }
};

}  // namespace tandemlark::testing
