#pragma once
// The music component and the two sound switches. The switches are read from the preference
// store when the component starts; until then they are 0 (off). Exactly 1 means on.
#include "platform/core/Component.h"

namespace tenpin {

class Sound : public Component {
  public:
    static int isMusicOn;
    static int isAudioOn;
    static int curBgMusicIdx;
};

}  // namespace tenpin
