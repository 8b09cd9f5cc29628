/*
 * Reports facts about the running program and guards its one way out to another program. openUrl()
 * asks urlAllowed() first, then either logs the address in headless mode or starts a desktop
 * opener with it. urlAllowed() judges web addresses by their shape alone; another scheme must be
 * listed in the settings and be followed by a fixed page prefix and a package id. Platform and
 * scheme list are read from Settings at each call, so a changed setting counts at once.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/core/Log.h"

// Handed to the spawned opener so that it inherits this process's environment.
extern char** environ;

namespace engine {
namespace {
bool headlessMode = true;

// The lambda takes unsigned char because tolower() is undefined for negative values, which a plain
// char may hold.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
} // namespace

std::string Application::version() {
    return RACEGAME_VERSION;
}

RuntimePlatform Application::platform() {
    return lower(Settings::get("platform")) == "android" ? RuntimePlatform::Android
                                                         : RuntimePlatform::Desktop;
}

void Application::setHeadless(bool h) {
    headlessMode = h;
}
bool Application::headless() {
    return headlessMode;
}

namespace {
// An app market's package id, as its pages name the game: "com.example.racegame" (two or more dot-separated
// parts, each a letter followed by letters, digits or underscores).
bool packageId(std::string_view id) {
    int parts = 0;
    size_t start = 0;
    // The bound is inclusive so that a trailing dot still yields a last, empty part: in
    // "com.example." start reaches 12, the size, and the empty part is refused.
    while (start <= id.size()) {
        size_t end = id.find('.', start);
        if (end == std::string_view::npos) end = id.size();
        std::string_view part = id.substr(start, end - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
        for (unsigned char c : part)
            if (!std::isalnum(c) && c != '_') return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}

// `scheme` must already be lower case; the listed names are lowered here. Commas and spaces both
// separate, and empty pieces are skipped: "a, b" gives "a", nothing, "b".
bool schemeListed(const std::string& scheme) {
    std::string allowed = Settings::get("open_url_schemes");
    size_t start = 0;
    while (start <= allowed.size()) {
        size_t end = allowed.find_first_of(", ", start);
        if (end == std::string::npos) end = allowed.size();
        if (end > start && lower(std::string_view(allowed).substr(start, end - start)) == scheme) return true;
        start = end + 1;
    }
    return false;
}
} // namespace

bool Application::urlAllowed(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // No control characters, spaces or other blanks anywhere: the opener gets one word.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    std::string scheme = lower(address.substr(0, colon));
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return false;
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.rfind("//", 0) == 0 && rest.size() > 2 && rest[2] != '/' && rest[2] != '-';
    // A market scheme opens the game's page and nothing else: "myket://details?id=PACKAGE" (or the page
    // for comments, "myket://comment?id=PACKAGE").
    if (!schemeListed(scheme)) return false;
    // All that follows the prefix must be the package id, so an added "&x=1" is refused.
    for (std::string_view page : {"//details?id=", "//comment?id="})
        if (rest.rfind(page, 0) == 0) return packageId(rest.substr(page.size()));
    return false;
}

bool Application::openUrl(const std::string& address) {
    if (!urlAllowed(address)) {
        Log::warning("open-url refused: not an address the game opens (http, https or a market's page of a "
                     "package id)");
        return false;
    }
    if (headlessMode) {
        Log::info("open-url " + address);
        return true;
    }
    // A desktop opener gets the address as its only argument.
    std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp() returns its error number directly. Zero means the opener was started, not
    // that the page was shown.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::warning("open-url: no program to open addresses");
        return false;
    }
    return true;
}

} // namespace engine
