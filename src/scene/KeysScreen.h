// The key screen of the menu ("키 설정"), where the device has keys the player may choose (the desktop):
// every action with the keys and gamepad buttons that do it now. Touching an action waits for the next key
// or button, which becomes the action's; one that another action has is refused, and the line under the
// list says so (the device decides and keeps the choice). "처음 키로" brings every default back; "뒤로", or
// the menu key, goes back to the menu. The labels follow the keys chosen.
#pragma once

#include <array>
#include <string>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class KeysScreen : public platform::Component {
  public:
    static constexpr const char* kEntry = "키 설정";
    static constexpr const char* kTitle = "키 설정";
    static constexpr const char* kWaiting = "새 키나 패드 버튼을 누르세요 (Esc: 그대로 두기)";
    static constexpr const char* kWaitingKeys = "…";
    static constexpr const char* kReset = "처음 키로";
    static constexpr const char* kBack = "뒤로";
    static constexpr std::size_t kRows = 14;  // two columns of seven: as many actions as the desktop has

    static KeysScreen* i;
    ~KeysScreen() override;

    // Builds the screen, hidden, under `parent` (over the menu's panel), in the menu's look.
    static KeysScreen& Build(platform::Node& parent, platform::Color ink, platform::Color dim);

    // Set in the scene.
    platform::Node* screen = nullptr;
    std::array<platform::Node*, kRows> rows{};
    std::array<platform::Text*, kRows> labels{};
    platform::Text* message = nullptr;

    // Whether the device has keys to choose (else the menu offers no key screen).
    static bool Offered();
    bool IsOpen() const { return screen && screen->active_self(); }
    void Open();
    void Close();
    void OnRow(int index);
    void OnReset();

  protected:
    void OnCreated() override;
    void OnInterfaceFrame() override;

  private:
    void Sync();
};
