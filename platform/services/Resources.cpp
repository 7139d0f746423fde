/*
 * Turns a resource name into the path of an existing file. A lookup takes the folder set in this
 * process, or else the setting, checks the name as plain text, then probes the disk once per
 * extension until one fits. The folder override is shared between threads behind one mutex, which
 * is released before the settings, which have their own lock, are asked.
 */
#include "platform/services/Resources.h"

#include <filesystem>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/services/Settings.h"

namespace tenpin {
namespace {

std::mutex gMutex;
std::optional<std::string> gFolder;

}  // namespace

void Resources::setAssetsFolder(std::string folder) {
    std::lock_guard lock(gMutex);
    gFolder = std::move(folder);
}

void Resources::clearAssetsFolder() {
    std::lock_guard lock(gMutex);
    gFolder.reset();
}

std::string Resources::assetsFolder() {
    {
        std::lock_guard lock(gMutex);
        if (gFolder) {
            return *gFolder;
        }
    }
    return Settings::get(Settings::kAssetsFolder);
}

bool Resources::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound is <= because a trailing slash leaves start equal to the size, and one more round
    // must see the empty last part: "a/b/" yields "a", "b" and "", and is refused.
    while (start <= name.size()) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> Resources::resolve(std::string_view name,
                                              std::initializer_list<std::string_view> extensions) {
    const std::string folder = assetsFolder();
    // This has to come before the join below: appending an absolute path with / would replace the
    // folder instead of extending it.
    if (!isSafeName(name)) {
        Log::error("Resources: refused the name \"" + std::string(name) +
                   "\" (a relative path inside the assets folder is expected)");
        return std::nullopt;
    }
    std::string tried;
    for (std::string_view ext : extensions) {
        const std::filesystem::path path =
            std::filesystem::path(folder) / (std::string(name) + std::string(ext));
        // With an error code the query reports failure as false instead of throwing, so the next
        // extension still gets its turn.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            return path.string();
        }
        tried +=
            (tried.empty() ? "" : ", ") + (ext.empty() ? std::string("(none)") : std::string(ext));
    }
    Log::error("Resources: missing \"" + std::string(name) + "\" in " + folder + " (tried " +
               (tried.empty() ? std::string("no extension") : tried) + ")");
    return std::nullopt;
}

}  // namespace tenpin
