#include "services/Sound.h"

namespace tenpin {

int Sound::isMusicOn = 0;
int Sound::isAudioOn = 0;
int Sound::curBgMusicIdx = 0;

}  // namespace tenpin
