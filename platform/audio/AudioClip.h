#pragma once
// A sound as the game refers to it: a name and a length. Clips are shared between the scene's
// fields and the sources that play them (std::shared_ptr<AudioClip>); a device keeps a clip
// alive while one of its voices plays it.
#include <string>

namespace tenpin {

class AudioClip {
  public:
    // A length that is negative or not finite is refused (logged) and taken as 0.
    AudioClip(std::string name, float lengthSeconds);

    const std::string& name() const { return name_; }
    // Seconds one pass of the clip lasts.
    float length() const { return length_; }

  private:
    std::string name_;
    float length_;
};

}  // namespace tenpin
