#pragma once
// libcurl, loaded when the first web request is made. A game that sends no request (a race, the tests, a
// menu without a news address) never maps the library and the TLS, name-lookup and compression libraries
// behind it, which would otherwise be a sixth of its memory.
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;

    // The library, loaded and globally initialised on the first call and kept until the process ends; null
    // with the reason in `error` when it cannot be loaded (every later call gives the same answer).
    static const CurlLibrary* get(std::string& error);
    // Whether the library has been loaded by this process.
    static bool loaded();
};

} // namespace engine
