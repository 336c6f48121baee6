// The menu behind the corner button (and the desktop's Escape): go on, battle speed, music and effect
// volumes, full screen, vibration (where the device has it), the tutorial once more, and quitting. The menu
// pauses the game while it is open, and it asks once before anything that cannot be taken back (quitting,
// skipping the tutorial). It runs on the player's time, so it works while the game is paused.
//
// Calm motion ("움직임 줄이기") is the player's too, at platform::Device::kReduceMotionKey; until the player
// chooses, the device's wish gives its first value. So is the language (platform::Language::kSettingsKey),
// whose first value is the device's language; the menu's language entry steps through the languages offered
// and the new one shows at once.
//
// The volumes are the player's, kept in the settings store beside the battle speed ("audio.musicVolume",
// "audio.effectVolume", "audio.muted"), never among the saved progress.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class GameMenu : public platform::Component {
  public:
    // Texts of the menu and its questions.
    static constexpr const char* kMenuText = "메뉴";
    static constexpr const char* kTitle = "메뉴";
    static constexpr const char* kResume = "계속하기";
    static constexpr const char* kMusic = "음악";
    static constexpr const char* kEffects = "효과음";
    static constexpr const char* kSpeed = "전투 속도: {0}";  // "전투 속도: 2배속"
    static constexpr const char* kFullscreenOn = "전체 화면 끄기";
    static constexpr const char* kFullscreenOff = "전체 화면";
    static constexpr const char* kVibrationOn = "진동 켜짐";
    static constexpr const char* kVibrationOff = "진동 꺼짐";
    static constexpr const char* kReduceMotionOn = "움직임 줄이기 켜짐";
    static constexpr const char* kReduceMotionOff = "움직임 줄이기 꺼짐";
    static constexpr const char* kTutorialAgain = "튜토리얼 다시 하기";
    static constexpr const char* kTutorialAgainQuestion = "전투를 그만두고 튜토리얼을 다시 할까요?";
    static constexpr const char* kTutorialAgainYes = "다시 하기";
    static constexpr const char* kQuit = "게임 종료";
    static constexpr const char* kQuitQuestion = "게임을 종료할까요?";
    static constexpr const char* kQuitYes = "종료";
    static constexpr const char* kSkip = "건너뛰기";
    static constexpr const char* kSkipQuestion = "튜토리얼을 건너뛸까요?";
    static constexpr const char* kNo = "취소";
    static constexpr const char* kMuted = "{0} 꺼짐";   // "음악 꺼짐"
    static constexpr const char* kVolume = "{0} {1}%";  // "음악 70%"
    // The language entry: the current language by its own name.
    static constexpr const char* kLanguage = "언어: {0}";

    // A volume slider: a touch on its track sets the volume where it lands, in steps of 10 %, and a drag
    // along it moves the volume with the finger; the left and right keys move it when it has the focus.
    struct Slider {
        platform::Node* track = nullptr;  // the button's node; its width is the whole scale
        platform::Node* fill = nullptr;   // scaled from the left end
        platform::Node* knob = nullptr;
        platform::Text* label = nullptr;  // "음악 70%"
        float width = 0;
    };

    static GameMenu* i;
    ~GameMenu() override;

    // Set in the scene.
    platform::Node* panel = nullptr;
    platform::Node* confirm = nullptr;
    platform::Text* confirmText = nullptr;
    platform::Text* confirmYesLabel = nullptr;
    Slider music;
    Slider effects;
    platform::Text* speedLabel = nullptr;
    platform::Text* fullscreenLabel = nullptr;
    platform::Node* vibrationButton = nullptr;  // shown only where the device can vibrate
    platform::Text* vibrationLabel = nullptr;
    platform::Text* reduceMotionLabel = nullptr;
    platform::Text* languageLabel = nullptr;
    platform::Node* keysButton = nullptr;  // shown only where the device has keys to choose
    platform::Button* tutorialButton = nullptr;
    // The buttons of the right column, top to bottom, and where they stand in the panel: the ones shown
    // close up, so that a hidden entry leaves no hole.
    std::vector<platform::Node*> entries;
    float entryTop = 0;
    float entryStep = 0;
    platform::Image* tutorialButtonImage = nullptr;

    bool IsOpen() const { return panel && panel->active_self(); }
    bool IsAsking() const { return confirm && confirm->active_self(); }
    void Open();
    void Close();
    void Toggle();

    // Asks once: `yes` runs only when the player confirms.
    void Ask(const std::string& question, const std::string& yesLabel, std::function<void()> yes);
    void Answer(bool yes);

    // What the menu's entries do.
    void OnResume();
    // A touch or a drag on a slider's track sets its volume where it is; a key moves it by 10 %.
    void SetMusicAt(platform::Vec2 point);
    void SetEffectsAt(platform::Vec2 point);
    void StepMusic(int direction);
    void StepEffects(int direction);
    void OnSpeed();
    void OnFullscreen();
    void OnVibration();
    void OnReduceMotion();
    // The next language of the list, shown at once and kept.
    void OnLanguage();
    void OnKeys();
    void OnTutorialAgain();
    void OnQuit();
    // The tutorial panel's skip button.
    void OnSkipTutorial();

    // The volume a touch at `x` on a slider's track of `width` around `centre` means: 0 to 100 in steps
    // of 10.
    static int VolumeAt(float x, float centre, float width);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnInterfaceFrame() override;

  private:
    void SetLevels(int musicVolume, int effectsVolume);
    void SetMusic(int volume);
    void SetEffects(int volume);
    void Sync();
    void UpdateSlider(Slider& slider, const char* name, int volume, bool muted);
    void HoldPause();
    void LayOutEntries();
    void RetellScreens();
    static void PlayTutorialAgain();
    // Whether a combat is being fought on screen, which leaving would lose.
    static bool CombatUnderWay();

    std::function<void()> onYes;
    int shownMusic = -1;
    int shownEffects = -1;
    bool shownMuted = false;
    int shownSpeed = 0;
    int shownFullscreen = -1;
    int shownVibration = -2;  // none shown yet: -1 (no vibrator) hides the entry at the first sync
    int shownReduceMotion = -1;
    int shownLanguage = -1;  // the language's generation last shown
    int shownKeys = -1;
    bool levelsWereStored = false;
    bool reduceMotionWasStored = false;
    bool languageWasStored = false;
};
