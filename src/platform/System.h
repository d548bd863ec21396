#pragma once

#include <functional>
#include <string>

namespace tandemlark::platform {

// Opens an http or https address in the system browser, without a shell.
// Anything else is refused (and logged without the address's query).
bool navigateToURL(const std::string& url);
// Replaces how a checked address is opened (tests record it instead of
// starting a browser); an empty function restores the system browser.
void setUrlOpener(std::function<bool(const std::string&)> opener);
// Whether an address is an absolute http or https URL.
bool isWebUrl(const std::string& url);

// Asks the frame loop to end the application with this exit code.
void exitApplication(int code = 0);
bool exitRequested();
int exitCode();
void clearExitRequest();

}  // namespace tandemlark::platform
