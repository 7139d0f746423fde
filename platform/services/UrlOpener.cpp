/*
 * Checks a web address and hands it on, to a new tab in a browser build and otherwise to a child
 * process. open() takes its arguments from command(), so both builds apply the same refusals. The
 * program name is the only state, copied out under a mutex.
 */
#include "platform/services/UrlOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace tenpin {
namespace {

constexpr const char* kDefaultProgram = "xdg-open";

std::mutex gMutex;
std::string gProgram = kDefaultProgram;

std::string program() {
    std::lock_guard lock(gMutex);
    return gProgram;
}

// Why `url` is refused, or nullptr when it may be opened.
const char* refusal(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return "it has no scheme";
    }
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (scheme == "market") {
        return "the desktop has no app store to hand a store link to";
    }
    if (scheme != "http" && scheme != "https") {
        return "only http and https addresses are opened";
    }
    const std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') {
        return "it names no host";
    }
    for (char c : url) {
        // Where char is signed, bytes above 0x7f are negative and would count as control
        // characters; unsigned, the UTF-8 bytes of an accented letter pass.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            return "it holds a space or a control character";
        }
    }
    return nullptr;
}

}  // namespace

void UrlOpener::setProgram(std::string name) {
    std::lock_guard lock(gMutex);
    gProgram = name.empty() ? kDefaultProgram : std::move(name);
}

std::optional<std::vector<std::string>> UrlOpener::command(std::string_view url) {
    if (const char* why = refusal(url)) {
        Log::error("UrlOpener: refused to open \"" + std::string(url) + "\": " + why);
        return std::nullopt;
    }
    return std::vector<std::string>{program(), std::string(url)};
}

bool UrlOpener::open(std::string_view url) {
    const auto argv = command(url);
    if (!argv) {
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // In a browser: a new tab, which knows nothing of the game's page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, (*argv)[1].c_str());
    Log::info("UrlOpener: opening " + std::string(url));
    return true;
#else
    // These pointers refer to the strings owned by argv, which must stay alive and unchanged until
    // the spawn returns. The list needs its closing null pointer.
    std::vector<char*> args;
    for (const std::string& a : *argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno. Success means only that the
    // process started: a later failure of the opener goes unnoticed.
    const int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        Log::error("UrlOpener: cannot start " + (*argv)[0] + ": " + std::strerror(err));
        return false;
    }
    // Reaped in the background so that the opener leaves no zombie and the frame never waits.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    Log::info("UrlOpener: opening " + std::string(url));
    return true;
#endif
}

}  // namespace tenpin
