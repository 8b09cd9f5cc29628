/*
 * Opens the shared library at run time and fills a table of function pointers, which callers use
 * in place of linked functions. The first get() runs load() and stores its outcome, good or bad,
 * in `state`; later calls only read it. There is no lock around that first call, so calls belong
 * on one thread.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {

// The library's ABI name, the same since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary api;
    bool ok = false;
    std::string error;
};

// Keeps the first failure it meets, so later missing names don't overwrite the message.
template <class F> bool symbol(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && error.empty()) error = std::string(kLibraryName) + " has no " + name;
    return out != nullptr;
}

Loaded* state = nullptr;

Loaded load() {
    Loaded l;
    // Kept open for good: transfers and the multi handle live until the process ends.
    void* h = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        l.error =
            "cannot load " + std::string(kLibraryName) + (why ? std::string(": ") + why : std::string());
        return l;
    }
    CurlLibrary& a = l.api;
    // The single & makes every lookup run even after one has failed.
    bool ok = symbol(h, "curl_global_init", a.globalInit, l.error) &
              symbol(h, "curl_easy_init", a.easyInit, l.error) &
              symbol(h, "curl_easy_cleanup", a.easyCleanup, l.error) &
              symbol(h, "curl_easy_setopt", a.easySetopt, l.error) &
              symbol(h, "curl_easy_getinfo", a.easyGetinfo, l.error) &
              symbol(h, "curl_easy_strerror", a.easyStrerror, l.error) &
              symbol(h, "curl_multi_init", a.multiInit, l.error) &
              symbol(h, "curl_multi_add_handle", a.multiAddHandle, l.error) &
              symbol(h, "curl_multi_remove_handle", a.multiRemoveHandle, l.error) &
              symbol(h, "curl_multi_perform", a.multiPerform, l.error) &
              symbol(h, "curl_multi_info_read", a.multiInfoRead, l.error) &
              symbol(h, "curl_multi_strerror", a.multiStrerror, l.error);
    if (!ok) return l;
    // Global initialisation has to precede any transfer handle, and the failure text needs
    // easyStrerror, so this waits until all symbols are found.
    if (CURLcode rc = a.globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        l.error = std::string(kLibraryName) + " did not start: " + a.easyStrerror(rc);
        return l;
    }
    l.ok = true;
    return l;
}

} // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
    // Never freed, so the table pointers that transfers keep stay valid through exit.
    if (!state) state = new Loaded(load());
    if (!state->ok) {
        error = state->error;
        return nullptr;
    }
    return &state->api;
}

// Only asks, without triggering a load; a failed load also answers false.
bool CurlLibrary::loaded() {
    return state && state->ok;
}

} // namespace engine
