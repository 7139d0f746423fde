#pragma once
// The loading scene, number 0, which the app opens first: a dark screen with the game's title,
// the progress text "LOADING 0.0%" and a bar that fills, driven by SplashLoader on the canvas
// "SplashCanvas" until the game scene (number 1) replaces it.
namespace tenpin {

class GameObject;
class Image;
class Runtime;
class Scene;
class SplashLoader;
class Text;

namespace scene {

constexpr int kSplashSceneIndex = 0;

struct SplashSceneObjects {
    GameObject* canvas = nullptr;
    SplashLoader* loader = nullptr;
    Text* progressText = nullptr;
    Image* bar = nullptr;
};

SplashSceneObjects buildSplashScene(Scene& scene);
// Registers the loading scene under its number.
void registerSplashScene(Runtime& runtime);

}  // namespace scene
}  // namespace tenpin
