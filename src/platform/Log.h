#pragma once

#include <string>

namespace tandemlark::platform {

// The name every line on standard error starts with: the program's
// ("sorvan" unless its main says otherwise). Set once, before sessions start.
void setProgramName(std::string name);
const std::string& programName();

// Writes one line to standard error: "<program>: <text>". Lines of a text
// that holds several each start with the name.
void logLine(const std::string& text);

}  // namespace tandemlark::platform
