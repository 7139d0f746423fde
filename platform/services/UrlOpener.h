#pragma once
// Opens web pages in the desktop's browser through xdg-open. An address is outside input: only
// http and https addresses with a host and without spaces or control characters are opened,
// and the address goes to the opener as one argument with no shell in between, so nothing in
// it is interpreted. App-store links ("market://") have no handler on the desktop: they are
// logged and nothing runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tenpin {

class UrlOpener {
  public:
    // The command that opens `url`, program first; nothing (logged with the reason) when the
    // address is refused.
    static std::optional<std::vector<std::string>> command(std::string_view url);
    // Starts the opener and returns without waiting for it. false when the address is refused
    // or the opener cannot be started (both logged).
    static bool open(std::string_view url);
    // The opener: "xdg-open", looked up in PATH, until set (tests and tools); an empty name
    // brings it back.
    static void setProgram(std::string program);
};

}  // namespace tenpin
