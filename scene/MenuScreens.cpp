#include "scene/MenuScreens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "feedback/PaceOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/services/Localization.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "presentation/LocalPoint.h"
#include "presentation/SwitchLabel.h"
#include "presentation/TextAnimation.h"
#include "presentation/UIAnimation.h"
#include "scene/UiLabel.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin::scene {

namespace {

using Align = HorizontalAlignment;

constexpr Vector2 kCentre{0.5f, 0.5f};

// The palette of the score sheet and the result screen: deep navy panels, gold accents.
constexpr Vector4 kPanelColor{0.04f, 0.07f, 0.16f, 0.94f};
constexpr Vector4 kCardColor{0.09f, 0.14f, 0.28f, 1.0f};
constexpr Vector4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vector4 kDeepGold{0.86f, 0.62f, 0.10f, 1.0f};
constexpr Vector4 kNavyText{0.05f, 0.07f, 0.16f, 1.0f};
constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kSoftWhite{0.82f, 0.86f, 0.95f, 1.0f};
constexpr Vector4 kShade{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Vector4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector4 kBlue{0.15f, 0.55f, 0.95f, 1.0f};
constexpr Vector4 kRed{0.90f, 0.28f, 0.22f, 1.0f};
constexpr Vector4 kWarning{1.0f, 0.45f, 0.25f, 1.0f};
constexpr Vector4 kSparkle{1.0f, 0.97f, 0.86f, 1.0f};
// The option switches: gold when on, a muted slate when off.
constexpr Vector4 kSwitchOn = kGold;
constexpr Vector4 kSwitchOff{0.30f, 0.34f, 0.45f, 1.0f};

constexpr float kPanelRadius = 28.0f;
constexpr float kBorder = 6.0f;

std::string tr(const char* term) {
    return Localization::translate(term);
}

GameObject& rect(Scene& scene, const std::string& name, GameObject& parent, Vector2 anchor,
                 Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject& obj = scene.createObject(name, &parent.transform());
    obj.addComponent<RectTransform>()->place(anchor, pivot, position, size);
    return obj;
}

GameObject& centred(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
                    Vector2 size) {
    return rect(scene, name, parent, kCentre, kCentre, offset, size);
}

Image& image(GameObject& obj, const Vector4& color, float radius = 0.0f) {
    auto* i = obj.addComponent<Image>();
    i->setColor(color);
    i->setCornerRadius(radius);
    return *i;
}

Text& textAt(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
             Vector2 size, const std::string& text, float fontSize, const Vector4& color = kWhite,
             Align alignment = Align::Center) {
    return label(centred(scene, name, parent, offset, size), text, fontSize, color, alignment);
}

// A shade over the whole screen (larger than any canvas shape) that also takes every press, so
// nothing under an open dialog can be clicked through it.
void shade(Scene& scene, GameObject& parent, const Vector4& color = kShade) {
    GameObject& s = centred(scene, "shade", parent, {0, 0}, {6000, 6000});
    image(s, color);
    s.addComponent<Button>();
}

// A rounded button: its own image is the fill, its label the child "Text".
Button& button(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
               Vector2 size, const std::string& text, float fontSize, const Vector4& fill,
               const Vector4& textColor = kWhite) {
    GameObject& obj = centred(scene, name, parent, offset, size);
    image(obj, fill, size.y * 0.5f);
    textAt(scene, "Text", obj, {0, 0}, {size.x - 40.0f, size.y}, text, fontSize, textColor);
    return *obj.addComponent<Button>();
}

// A gold-rimmed navy button: the rim is the object's image, the face its child "face".
Button& rimmedButton(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
                     Vector2 size, const std::string& text, float fontSize) {
    GameObject& obj = centred(scene, name, parent, offset, size);
    image(obj, kGold, size.y * 0.5f);
    GameObject& face =
        centred(scene, "face", obj, {0, 0}, {size.x - 2 * kBorder, size.y - 2 * kBorder});
    image(face, kCardColor, size.y * 0.5f - kBorder);
    textAt(scene, "Text", obj, {0, 0}, {size.x - 40.0f, size.y}, text, fontSize, kGold);
    return *obj.addComponent<Button>();
}

// A dialog: an object of `size` at the canvas centre (its children are placed from there) with
// the shade and a gold-rimmed panel of `size`, its centre `panelOffset` from the canvas centre;
// returns the dialog, inactive.
GameObject& dialog(Scene& scene, const std::string& name, GameObject& root, Vector2 size,
                   Vector2 panelOffset = {0, 0}) {
    GameObject& d = centred(scene, name, root, {0, 0}, size);
    image(d, kClear);
    shade(scene, d);
    GameObject& rim =
        centred(scene, "rim", d, panelOffset, {size.x + 2 * kBorder, size.y + 2 * kBorder});
    image(rim, kDeepGold, kPanelRadius + kBorder);
    image(centred(scene, "panel", d, panelOffset, size), kPanelColor, kPanelRadius);
    d.setActive(false);
    return d;
}

// A pulse in transparency of `picture` between its own colour and that colour at `faintAlpha`.
UIAnimation& pulse(Image& picture, float faintAlpha, float speed) {
    auto* p = picture.gameObject().addComponent<UIAnimation>();
    p->animationType = 0;
    p->imageComponent = &picture;
    p->startColor = picture.color();
    p->endColor = Vector4(Vector3(picture.color()), faintAlpha);
    p->animateSpeed = speed;
    return *p;
}

// A soft glow: a round image that fades out from its centre.
Image& glow(GameObject& obj, const Vector4& color) {
    const Vector2 size = obj.getComponent<RectTransform>()->size();
    Image& i = image(obj, color, 0.5f * std::min(size.x, size.y));
    i.setSoftness(0.5f * std::min(size.x, size.y));
    return i;
}

// A sparkle that pulses and, at the ends of its pulse, jumps now and then to one of `points`
// (its parent's rect, from its centre); it starts at the first.
void sparkle(Scene& scene, const std::string& name, GameObject& parent,
             const std::vector<Vector2>& points, float size) {
    GameObject& obj = centred(scene, name, parent, points.front(), {size, size});
    glow(obj, kSparkle);
    auto* marker = obj.addComponent<LocalPoint>();
    marker->startColor = kSparkle;
    marker->endColor = Vector4(Vector3(kSparkle), 0.0f);
    marker->animateSpeed = 3.0f;
    marker->points = points;
}

void buildTitle(Scene& scene, GameObject& root) {
    // Above the result screen's own result line, since that screen shows the title too.
    GameObject& title = centred(scene, "Title", root, {0, 805}, {900, 250});
    image(title, {0.04f, 0.07f, 0.16f, 0.78f}, 44.0f);
    textAt(scene, "Name", title, {0, 30}, {860, 160}, "TENPIN", 140, kGold);
    image(centred(scene, "rule", title, {0, -58}, {480, 6}), kDeepGold, 3.0f);
    textAt(scene, "Subtitle", title, {0, -92}, {860, 60}, tr("TEN-PIN BOWLING"), 46, kSoftWhite);
    // Glints at the tips and corners of the letters.
    sparkle(scene, "Sparkle", title,
            {{-232, 96}, {236, 92}, {-20, 98}, {128, -6}, {-148, 0}, {58, 96}}, 64.0f);
}

void buildBottomMenu(Scene& scene, GameObject& menuRoot, UICore& menu, MenuButtons& out) {
    // Held up from the bottom edge, clear of the banner strip the ads draw there.
    GameObject& bottom =
        rect(scene, "BottomMenu", menuRoot, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 230}, {1000, 300});
    image(bottom, {0.04f, 0.07f, 0.16f, 0.86f}, 40.0f);

    GameObject& coins = centred(scene, "Coins", bottom, {-250, 70}, {420, 110});
    image(coins, kCardColor, 55.0f);
    GameObject& coin = centred(scene, "coinIcon", coins, {-155, 0}, {80, 80});
    image(coin, kGold, 40.0f);
    image(centred(scene, "inner", coin, {0, 0}, {52, 52}), kDeepGold, 26.0f);
    textAt(scene, "Text", coins, {45, 0}, {300, 100}, "0", 60, kGold, Align::Left);

    // A halo behind the free-coins button that breathes, to draw the eye to it.
    GameObject& halo = centred(scene, "FreeCoinsGlow", bottom, {230, 70}, {540, 210});
    Image& haloImage = image(halo, {1.0f, 0.88f, 0.35f, 1.0f}, 105.0f);
    haloImage.setSoftness(50.0f);
    pulse(haloImage, 0.1f, 1.6f);
    out.freeCoins = &button(scene, "FreeCoinsBtn", bottom, {230, 70}, {440, 110}, tr("FREE COINS"),
                            46, kGold, kNavyText);
    out.freeCoins->addClickHandler([&menu] { menu.showRewardVideoInfoUI(); });
    out.rate = &rimmedButton(scene, "RateBtn", bottom, {-235, -70}, {440, 100}, tr("RATE US"), 42);
    out.rate->addClickHandler([&menu] { menu.linkRateGameURL(); });
    out.moreGames =
        &rimmedButton(scene, "MoreGameBtn", bottom, {235, -70}, {440, 100}, tr("MORE GAMES"), 42);
    out.moreGames->addClickHandler([&menu] { menu.showMoreGame(); });
}

void buildMainMenu(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    GameObject& main = centred(scene, "MainMenu", root, {0, 0},
                               {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    out.singleGame = &button(scene, "SingleGameBtn", main, {0, 330}, {700, 150}, tr("SINGLE GAME"),
                             64, kGold, kNavyText);
    out.singleGame->addClickHandler([&menu] { menu.startSingleGame(); });
    sparkle(scene, "Sparkle", out.singleGame->gameObject(),
            {{-300, 42}, {306, -40}, {-236, -58}, {262, 56}}, 52.0f);

    GameObject& multi = centred(scene, "MultiGameBtn", main, {0, 150}, {700, 150});
    image(multi, kBlue, 75.0f);
    textAt(scene, "Text", multi, {-85, 0}, {440, 150}, tr("MATCH GAME"), 58);
    GameObject& fee = centred(scene, "Fee", multi, {245, 0}, {180, 90});
    image(fee, kNavyText, 45.0f);
    image(centred(scene, "coinIcon", fee, {-55, 0}, {50, 50}), kGold, 25.0f);
    textAt(scene, "Text", fee, {25, 0}, {110, 80}, std::to_string(UICore::kMatchFee), 44, kGold);
    out.multiGame = multi.addComponent<Button>();
    out.multiGame->addClickHandler([&menu] { menu.startMultiGame(); });

    // Three round buttons in a row.
    const float y = -40.0f;
    out.options = &rimmedButton(scene, "OptionBtn", main, {-240, y}, {220, 110}, tr("OPTIONS"), 36);
    out.options->addClickHandler([&menu] { menu.showOptionUI(); });
    out.statistics =
        &rimmedButton(scene, "StatisticsBtn", main, {0, y}, {220, 110}, tr("STATS"), 36);
    out.statistics->addClickHandler([&menu] { menu.showStatisticsData(); });
    out.help = &rimmedButton(scene, "HelpBtn", main, {240, y}, {220, 110}, tr("HELP"), 36);
    out.help->addClickHandler([&menu] { menu.showHelpUI(); });

    // Shown by the menu controller when the player's progress cannot be saved.
    GameObject& saveNotice = centred(scene, "SaveNotice", main, {0, -250}, {900, 130});
    image(saveNotice, kPanelColor, kPanelRadius);
    textAt(scene, "Text", saveNotice, {0, 0}, {860, 120}, tr("SaveFailing"), 38, kWarning)
        .setWrap(true);
    saveNotice.setActive(false);

    buildBottomMenu(scene, main, menu, out);
}

void buildMatchUI(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    GameObject& match = centred(scene, "MatchUI", root, {0, 0},
                                {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    image(match, kClear);
    shade(scene, match, {0.0f, 0.0f, 0.0f, 0.5f});
    GameObject& card = centred(scene, "card", match, {0, 120}, {920, 620});
    image(card, kPanelColor, kPanelRadius);
    // The two sides of the match: the player and an opponent still being found.
    for (const auto& [name, x, text] :
         {std::tuple{"you", -250.0f, tr("YOU")}, std::tuple{"rival", 250.0f, std::string("?")}}) {
        GameObject& side = centred(scene, name, card, {x, 150}, {220, 220});
        Image& ring = image(side, kGold, 110.0f);
        image(centred(scene, "face", side, {0, 0}, {196, 196}), kCardColor, 98.0f);
        textAt(scene, "Text", side, {0, 0}, {200, 120}, text, 64, kGold);
        if (std::string(name) == "rival") {
            pulse(ring, 0.25f, 2.5f);  // the seat still being filled
        }
    }
    textAt(scene, "vs", card, {0, 150}, {200, 120}, "VS", 80, kWhite);

    GameObject& info = centred(scene, "Info", match, {0, -50}, {860, 200});
    Text& infoText = label(info, tr("MATCHING"), 52, kWhite);
    infoText.setWrap(true);
    auto* pulse = info.addComponent<TextAnimation>();
    pulse->startColor = kWhite;
    pulse->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    pulse->warningColor = kWarning;
    pulse->animateSpeed = 2.0f;

    // While the rival is searched for, a spinner turns where the warning icon shows when the
    // network is off (the menu controller shows one or the other).
    GameObject& spinner = centred(scene, "Spinner", match, {0, 110}, {100, 100});
    for (int k = 0; k < 8; ++k) {
        // The leading dot brightest, the trail fading behind it (the spin is clockwise).
        const float a = (90.0f + 45.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        GameObject& dot = centred(scene, "dot_" + std::to_string(k + 1), spinner,
                                  {36.0f * std::cos(a), 36.0f * std::sin(a)}, {20, 20});
        image(dot, Vector4(Vector3(kGold), 1.0f - 0.11f * static_cast<float>(k)), 10.0f);
    }
    auto* spin = spinner.addComponent<UIAnimation>();
    spin->animationType = 1;
    spin->animateSpeed = 5.0f;  // degrees per physics step: 250 a second

    GameObject& warning = centred(scene, "warningIcon", match, {0, 110}, {100, 100});
    image(warning, kWarning, 55.0f);
    textAt(scene, "Text", warning, {0, 0}, {100, 100}, "!", 80, kNavyText);
    warning.setActive(false);

    out.matchBack = &rimmedButton(scene, "BackBtn", match, {0, -340}, {440, 120}, tr("BACK"), 52);
    out.matchBack->addClickHandler([&menu] { menu.backToMain(false); });
    match.setActive(false);
}

// A close button at the bottom of a dialog that hides the dialog.
Button& closeButton(Scene& scene, GameObject& d, float y, const std::string& text) {
    Button& b = button(scene, "CloseBtn", d, {0, y}, {400, 120}, text, 52, kGold, kNavyText);
    b.addClickHandler([&d] { d.setActive(false); });
    return b;
}

// The face of a switch says its state: its text child reads "NAME: ON" or "NAME: OFF".
SwitchLabel& switchFace(Button& b, const std::string& name, std::function<bool()> isOn) {
    auto* face = b.gameObject().addComponent<SwitchLabel>();
    if (Transform* t = b.transform().find("Text")) {
        face->label = t->gameObject().getComponent<Text>();
    }
    face->name = name;
    face->onText = tr("SwitchOn");
    face->offText = tr("SwitchOff");
    face->isOn = std::move(isOn);
    return *face;
}

// A stored switch of the pace additions: the press turns it over, its colour and face follow.
Button& paceSwitch(Scene& scene, GameObject& d, const char* name, float y, const char* term,
                   const feedback::PaceOptions::Key& key) {
    Button& b = button(scene, name, d, {0, y}, {680, 120}, tr(term), 46, kSwitchOn, kNavyText);
    b.addClickHandler([key] { feedback::PaceOptions::toggle(key); });
    SwitchLabel& face = switchFace(b, tr(term), [key] { return feedback::PaceOptions::isOn(key); });
    face.image = b.gameObject().getComponent<Image>();
    face.onColor = kSwitchOn;
    face.offColor = kSwitchOff;
    return b;
}

void buildOptions(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    GameObject& d = dialog(scene, "OptionDialog", root, {860, 1240});
    textAt(scene, "Heading", d, {0, 520}, {760, 100}, tr("OPTIONS"), 76, kGold);
    // Each switch is a wide pill whose colour is its state; the menu controller tints the two
    // sound switches, the pace switches tint themselves.
    out.musicSwitch = &button(scene, "MusicSwitchBtn", d, {0, 360}, {680, 120}, tr("MUSIC"), 50,
                              kSwitchOn, kNavyText);
    out.musicSwitch->addClickHandler([&menu] { menu.setMusic(); });
    switchFace(*out.musicSwitch, tr("MUSIC"), [] { return Sound::isMusicOn == 1; });
    out.audioSwitch = &button(scene, "AudioSwitchBtn", d, {0, 220}, {680, 120}, tr("SOUND"), 50,
                              kSwitchOn, kNavyText);
    out.audioSwitch->addClickHandler([&menu] { menu.setAudio(); });
    switchFace(*out.audioSwitch, tr("SOUND"), [] { return Sound::isAudioOn == 1; });
    using P = feedback::PaceOptions;
    out.fastPinsetterSwitch =
        &paceSwitch(scene, d, "FastPinsetterBtn", 80, "FAST PINSETTER", P::fastPinsetterKey);
    out.replaySwitch =
        &paceSwitch(scene, d, "StrikeReplayBtn", -60, "STRIKE REPLAY", P::strikeReplayKey);
    out.celebrationsSwitch =
        &paceSwitch(scene, d, "CelebrationsBtn", -200, "CELEBRATIONS", P::celebrationsKey);
    out.readoutSwitch =
        &paceSwitch(scene, d, "ShotReadoutBtn", -340, "SHOT READOUT", P::shotReadoutKey);
    out.optionsClose = &closeButton(scene, d, -510, tr("CLOSE"));
}

void buildStatistics(Scene& scene, GameObject& root, MenuButtons& out) {
    GameObject& d = dialog(scene, "StatisticsUI", root, {880, 1080});
    textAt(scene, "Heading", d, {0, 430}, {780, 100}, tr("STATISTICS"), 76, kGold);
    const char* rows[][2] = {{"BestScore", "BEST SCORE"},
                             {"TotalStrike", "TotalStrike"},
                             {"Turkey", "BowlingTurkey"},
                             {"Average", "AverageScore"},
                             {"WinRate", "WinRate"}};
    float y = 260.0f;
    for (const auto& row : rows) {
        GameObject& card = centred(scene, std::string(row[0]) + "Row", d, {0, y}, {760, 112});
        image(card, kCardColor, 24.0f);
        // The text objects sit directly under the screen; the menu controller writes them.
        textAt(scene, row[0], d, {0, y}, {700, 112}, tr(row[1]) + ": 0", 48, kWhite, Align::Left);
        y -= 132.0f;
    }
    // The win rate until a matched game has been played.
    d.transform().find("WinRate")->gameObject().getComponent<Text>()->setText(tr("WinRate") +
                                                                              ": -");
    out.statisticsClose = &closeButton(scene, d, -440, tr("CLOSE"));
}

void buildCoinsDialog(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    GameObject& d = dialog(scene, "InfoDialog", root, {920, 590}, {0, 65});
    textAt(scene, "Heading", d, {0, 285}, {820, 100}, tr("FREE COINS"), 72, kGold);
    // The message grows downward from under the heading; the menu controller places the two
    // buttons under it.
    GameObject& content =
        rect(scene, "InfoContent", d, {0.5f, 0.5f}, {0.5f, 1.0f}, {0, 220}, {800, 0});
    auto* layout = content.addComponent<VerticalLayoutGroup>();
    layout->setPadding({0.0f, 0.0f, 10.0f, 10.0f});
    layout->setChildForceExpandWidth(true);
    GameObject& text = rect(scene, "Text", content, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {800, 0});
    Text& message = label(text, tr("CoinsInfo"), 48, kSoftWhite);
    message.setWrap(true);

    out.coinsBack = &rimmedButton(scene, "BackToMain", d, {-215, -96}, {390, 130}, tr("BACK"), 52);
    out.coinsBack->addClickHandler([&menu] { menu.backToMain(false); });
    out.rewardVideo = &button(scene, "RewardVideoBtn", d, {215, -96}, {390, 130}, tr("WATCH VIDEO"),
                              46, kGold, kNavyText);
    out.rewardVideo->addClickHandler([&menu, &d] {
        d.setActive(false);
        menu.showRewardVideo();
    });
}

void buildQuitDialog(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    GameObject& d = dialog(scene, "CommonInfoDialog", root, {900, 620});
    textAt(scene, "Heading", d, {0, 220}, {800, 100}, tr("PAUSED"), 72, kGold);
    Text& content =
        textAt(scene, "InfoContent", d, {0, 50}, {780, 200}, tr("QuitInfo"), 48, kSoftWhite);
    content.setWrap(true);
    out.quit = &button(scene, "QuitBtn", d, {-210, -190}, {380, 130}, tr("QUIT"), 54, kRed);
    out.quit->addClickHandler([&menu] { menu.quitGameToMain(); });
    out.resume =
        &button(scene, "ResumeBtn", d, {210, -190}, {380, 130}, tr("RESUME"), 54, kGold, kNavyText);
    out.resume->addClickHandler([&menu] { menu.resumeGame(); });
}

void buildGeneralInfo(Scene& scene, GameObject& root, MenuButtons& out) {
    GameObject& d = dialog(scene, "GeneralInfoDialog", root, {860, 520});
    textAt(scene, "Heading", d, {0, 170}, {760, 100}, tr("SORRY"), 72, kGold);
    Text& t = textAt(scene, "Text", d, {0, 10}, {740, 180}, tr("NoVideoInfo"), 48, kSoftWhite);
    t.setWrap(true);
    Button& ok = button(scene, "OkBtn", d, {0, -160}, {360, 120}, tr("OK"), 56, kGold, kNavyText);
    ok.addClickHandler([&d] { d.setActive(false); });
    out.generalOk = &ok;
}

void buildExitButton(Scene& scene, GameObject& root, UICore& menu, MenuButtons& out) {
    // Top right, under the place where the score sheet slides in.
    GameObject& exit =
        rect(scene, "ExitBtn", root, {1.0f, 1.0f}, {1.0f, 1.0f}, {-30, -520}, {120, 120});
    image(exit, kGold, 60.0f);
    image(centred(scene, "face", exit, {0, 0}, {108, 108}), kPanelColor, 54.0f);
    // A pause sign: two bars.
    image(centred(scene, "barLeft", exit, {-14, 0}, {16, 50}), kGold, 4.0f);
    image(centred(scene, "barRight", exit, {14, 0}, {16, 50}), kGold, 4.0f);
    out.exit = exit.addComponent<Button>();
    out.exit->addClickHandler([&menu] { menu.exitGame(); });
    exit.setActive(false);
}

}  // namespace

MenuButtons buildMenuScreens(Scene& scene, GameObject& uiCanvas, UICore& menu) {
    menu.activeBtnColor = kSwitchOn;
    menu.disableBtnColor = kSwitchOff;
    MenuButtons out;
    buildTitle(scene, uiCanvas);
    buildMainMenu(scene, uiCanvas, menu, out);
    buildMatchUI(scene, uiCanvas, menu, out);
    buildExitButton(scene, uiCanvas, menu, out);
    buildStatistics(scene, uiCanvas, out);
    buildOptions(scene, uiCanvas, menu, out);
    buildCoinsDialog(scene, uiCanvas, menu, out);
    buildGeneralInfo(scene, uiCanvas, out);
    buildQuitDialog(scene, uiCanvas, menu, out);
    return out;
}

}  // namespace tenpin::scene
