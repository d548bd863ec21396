// libcurl's functions that the client calls, loaded with libcurl on the first
// call instead of when the program starts.
//
// libcurl brings some 25 libraries (TLS, Kerberos, LDAP, SSH, IDN) whose
// loading and relocation took about 12 ms before main(), before the first
// frame could show; nothing on the first frame needs them. These
// definitions stand for libcurl's own in the programs that link sorvan_net:
// the first call loads libcurl (by its soname, for the ABI curl.h is from)
// and every call goes on to the function of the same name there. A program
// that cannot load it says why and ends, as it would have at its start when
// libcurl was linked.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kLibcurl = "libcurl.so.4";

void* libcurl() {
    static void* handle = nullptr;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        handle = dlopen(kLibcurl, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "cannot load %s: %s\n", kLibcurl, dlerror());
            std::exit(1);
        }
    });
    return handle;
}

// libcurl's function `name`, looked up once.
template <typename F>
F* fn(const char* name) {
    void* f = dlsym(libcurl(), name);
    if (!f) {
        std::fprintf(stderr, "%s has no function %s\n", kLibcurl, name);
        std::exit(1);
    }
    return reinterpret_cast<F*>(f);
}

#define CURL_FN(name) static auto* const real = fn<decltype(name)>(#name)

// The one value after a setopt option, passed on as the type the option
// number says it is (libcurl reads it the same way).
template <typename Result, typename Handle, typename Option>
Result passOption(Result (*real)(Handle*, Option, ...), Handle* h, Option option, va_list& args) {
    const long n = long(option);
    if (n < CURLOPTTYPE_OBJECTPOINT) return real(h, option, va_arg(args, long));
    if (n >= CURLOPTTYPE_OFF_T && n < CURLOPTTYPE_BLOB)
        return real(h, option, va_arg(args, curl_off_t));
    return real(h, option, va_arg(args, void*));  // data, functions and blobs
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    CURL_FN(curl_global_init);
    return real(flags);
}

void curl_global_cleanup(void) {
    CURL_FN(curl_global_cleanup);
    real();
}

CURL* curl_easy_init(void) {
    CURL_FN(curl_easy_init);
    return real();
}

void curl_easy_cleanup(CURL* curl) {
    CURL_FN(curl_easy_cleanup);
    real(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    CURL_FN(curl_easy_setopt);
    va_list args;
    va_start(args, option);
    const CURLcode result = passOption(real, curl, option, args);
    va_end(args);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    CURL_FN(curl_easy_getinfo);
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);  // every kind of information goes to a pointer
    va_end(args);
    return real(curl, info, into);
}

const char* curl_easy_strerror(CURLcode code) {
    CURL_FN(curl_easy_strerror);
    return real(code);
}

void curl_free(void* p) {
    CURL_FN(curl_free);
    real(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    CURL_FN(curl_slist_append);
    return real(list, text);
}

void curl_slist_free_all(curl_slist* list) {
    CURL_FN(curl_slist_free_all);
    real(list);
}

CURLM* curl_multi_init(void) {
    CURL_FN(curl_multi_init);
    return real();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    CURL_FN(curl_multi_cleanup);
    return real(multi);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    CURL_FN(curl_multi_add_handle);
    return real(multi, curl);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    CURL_FN(curl_multi_remove_handle);
    return real(multi, curl);
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
    CURL_FN(curl_multi_setopt);
    va_list args;
    va_start(args, option);
    const CURLMcode result = passOption(real, multi, option, args);
    va_end(args);
    return result;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    CURL_FN(curl_multi_info_read);
    return real(multi, left);
}

CURLMcode curl_multi_socket_action(CURLM* multi, curl_socket_t s, int mask, int* running) {
    CURL_FN(curl_multi_socket_action);
    return real(multi, s, mask, running);
}

CURLU* curl_url(void) {
    CURL_FN(curl_url);
    return real();
}

void curl_url_cleanup(CURLU* url) {
    CURL_FN(curl_url_cleanup);
    real(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** value, unsigned int flags) {
    CURL_FN(curl_url_get);
    return real(url, part, value, flags);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* value, unsigned int flags) {
    CURL_FN(curl_url_set);
    return real(url, part, value, flags);
}

}  // extern "C"
