#include "platform/System.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tandemlark::platform {

namespace {
bool g_exit = false;
std::function<bool(const std::string&)> g_opener;
int g_code = 0;

std::string withoutQuery(const std::string& url) {
    return url.substr(0, std::min(url.find('?'), url.find('#')));
}
}  // namespace

bool isWebUrl(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // No spaces or control characters anywhere.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool navigateToURL(const std::string& url) {
    if (!isWebUrl(url)) {
        std::fprintf(stderr, "refused to open a non-web address: %s\n", withoutQuery(url).c_str());
        return false;
    }
    if (g_opener) return g_opener(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::fprintf(stderr, "could not open %s: %s\n", withoutQuery(url).c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void setUrlOpener(std::function<bool(const std::string&)> opener) {
    g_opener = std::move(opener);
}

void exitApplication(int code) {
    g_exit = true;
    g_code = code;
}
bool exitRequested() {
    return g_exit;
}
int exitCode() {
    return g_code;
}
void clearExitRequest() {
    g_exit = false;
    g_code = 0;
}

}  // namespace tandemlark::platform
