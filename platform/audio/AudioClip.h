#pragma once
// A sound as the game refers to it: a name and a length, and the file that holds it when it
// came from one. Clips are shared between the scene's fields and the sources that play them
// (std::shared_ptr<AudioClip>); a device keeps a clip alive while one of its voices plays it.
// A clip made from a name alone is found by that name under the assets folder when a sound
// device plays it.
#include <memory>
#include <string>
#include <string_view>

namespace tenpin {

class AudioClip {
  public:
    // The file extensions a clip's resource name is looked up with, in order.
    static constexpr std::string_view kOgg = ".ogg";
    static constexpr std::string_view kWav = ".wav";

    // A length that is negative or not finite is refused (logged) and taken as 0.
    AudioClip(std::string name, float lengthSeconds, std::string path = {});

    // The clip stored at resource `name` ("Audio/Sound/roll_1", "Audio/Music/Main"), with the
    // length read from the file. A missing or unreadable file is logged with its name or path
    // and gives nullptr.
    static std::shared_ptr<AudioClip> load(std::string_view name);

    const std::string& name() const { return name_; }
    // Seconds one pass of the clip lasts.
    float length() const { return length_; }
    // The file the clip was loaded from; empty for a clip made from a name and a length.
    const std::string& path() const { return path_; }

  private:
    std::string name_;
    float length_;
    std::string path_;
};

}  // namespace tenpin
