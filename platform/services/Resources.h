#pragma once
// Resources by path: a name such as "Audio/Music/Main" or "Textures/Ball/ball_0" is a file
// under the assets folder with one of a few known extensions. Names are relative paths of plain
// components; an absolute name or one that climbs out of the folder ("..") is refused.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tenpin {

class Resources {
  public:
    // The assets folder; the "assetsFolder" setting until set here.
    static void setAssetsFolder(std::string folder);
    // Forgets a folder set here, so the setting applies again.
    static void clearAssetsFolder();
    static std::string assetsFolder();

    // The path of the first existing regular file `name` + extension (extensions with their
    // dot, tried in order; an empty one means the name as it stands). A missing resource or a
    // refused name is logged with the name and the folder, and gives nothing.
    static std::optional<std::string> resolve(std::string_view name,
                                              std::initializer_list<std::string_view> extensions);

    // Whether `name` is a relative path without empty, "." or ".." components.
    static bool isSafeName(std::string_view name);
};

}  // namespace tenpin
