#pragma once

#include <string>

namespace tandemlark::platform {

// Opens an http or https address in the system browser, without a shell.
// Anything else is refused (and logged without the address's query).
bool navigateToURL(const std::string& url);
// Whether an address is an absolute http or https URL.
bool isWebUrl(const std::string& url);

// Asks the frame loop to end the application with this exit code.
void exitApplication(int code = 0);
bool exitRequested();
int exitCode();
void clearExitRequest();

}  // namespace tandemlark::platform
