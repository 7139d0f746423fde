// The loaders of sounds and textures by resource path.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"
#include "services/GameUtils.h"

namespace tenpin {

void GameUtils::playSound(AudioSource* player, const std::string& fileName) {
    if (player == nullptr) {
        return;
    }
    std::shared_ptr<AudioClip> clip = loadMusicFileToVarClip(fileName);
    // A missing clip ends the call before the player is touched, so its current clip and playback
    // carry on unchanged.
    if (clip == nullptr) {
        return;
    }
    player->setClip(std::move(clip));
    player->play();
}

std::shared_ptr<AudioClip> GameUtils::loadMusicFileToVarClip(const std::string& fileName) {
    return AudioClip::load(fileName);
}

std::shared_ptr<Texture> GameUtils::loadTexture(const std::string& texturePath) {
    const auto file = Resources::resolve(texturePath, {".png", ".jpg"});
    if (!file) {
        return nullptr;
    }
    std::string error;
    const auto bitmap = loadBitmapFile(*file, &error);
    // A file that was found but could not be read is logged here with both the resource path and
    // the resolved file, since the extension was picked by the lookup.
    if (!bitmap) {
        Log::error("the texture \"" + texturePath + "\" could not be read from " + *file + ": " +
                   error);
        return nullptr;
    }
    // Only the path and the two dimensions go into the texture; the bitmap is a local and is
    // released on return.
    return std::make_shared<Texture>(texturePath, bitmap->width, bitmap->height);
}

}  // namespace tenpin
