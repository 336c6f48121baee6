/*
 * Builds the list of actions with their keys and keeps it in step with the device, which holds the
 * real state. Build makes the widgets under a node that starts inactive and binds their clicks to
 * a component on the holder above it. A click passes a row index or a reset to the device and then
 * calls Sync, which also runs on interface frames and copies the device's choices, waiting row and
 * message into the texts.
 */
#include "scene/KeysScreen.h"

#include "platform/engine.h"
#include "presentation/SoundManager.h"
#include "scene/ScreenWidgets.h"

KeysScreen* KeysScreen::i = nullptr;

KeysScreen::~KeysScreen() {
    // Cleared only when it still points here, so the end of an older screen does not drop a newer
    // one that has taken its place.
    if (i == this) i = nullptr;
}

KeysScreen& KeysScreen::Build(platform::Node& parent, platform::Color ink, platform::Color dim) {
    using namespace scene::widgets;
    // The component stays on an active holder, so that it is there before the screen first shows.
    auto& keys = parent.AddChild("KeysScreenHolder").AddComponent<KeysScreen>();
    platform::Node& node = keys.node().AddChild("KeysScreen");
    node.set_world_position({480, 270, 0});
    Backdrop(node, "", dim);
    AddImage(Child(node, "Panel"), "Image/UI/Panel", {920, 530}, true);
    AddText(Child(node, "KeysTitle", {0, 228, 0}), kTitle, 30, {300, 44}, platform::TextAlign::Center, ink)
        .bold = true;
    // Two columns of actions, top to bottom.
    constexpr std::size_t kPerColumn = kRows / 2;
    // Rows 0 to 6 fill the left column and 7 to 13 the right. Row 9, for example, has k % 7 = 2
    // and stands at x 215, y 170 - 52 * 2 = 66.
    for (std::size_t k = 0; k < kRows; ++k) {
        const float x = k < kPerColumn ? -215.0f : 215.0f;
        const float y = 170.0f - 52.0f * static_cast<float>(k % kPerColumn);
        auto row =
            AddButton(node, "KeyRow" + std::to_string(k), {x, y, 0}, {420, 48}, "Image/UI/Button", " ", 20);
        row.label->color = ink;
        // k is captured by value because the loop variable is gone when the click comes. The same
        // number picks the entry of the device's choices in Sync, so rows must stay in the
        // device's order.
        row.button->on_click = [&keys, k] { keys.OnRow(static_cast<int>(k)); };
        keys.rows[k] = row.node;
        keys.labels[k] = row.label;
    }
    keys.message = &AddText(Child(node, "KeysMessage", {0, -188, 0}), "", 22, {860, 32},
                            platform::TextAlign::Center, ink);
    auto reset =
        AddButton(node, "KeysResetButton", {-150, -228, 0}, {260, 48}, "Image/UI/Button", kReset, 22);
    reset.label->color = ink;
    reset.button->on_click = [&keys] { keys.OnReset(); };
    auto back = AddButton(node, "KeysBackButton", {150, -228, 0}, {260, 48}, "Image/UI/Button", kBack, 22);
    back.label->color = ink;
    back.button->on_click = [&keys] {
        SoundManager::PlayOneShot("UI/Click");
        keys.Close();
    };
    keys.screen = &node;
    node.SetActive(false);
    return keys;
}

void KeysScreen::OnCreated() {
    TakeInterfaceFrames();
    i = this;
}

bool KeysScreen::Offered() {
    return platform::Engine::Get().device().has_key_choices();
}

void KeysScreen::Open() {
    if (!screen || !Offered()) return;
    SoundManager::PlayOneShot("UI/Click");
    // The node must be active before Sync is called, since Sync returns at once while the screen
    // is closed.
    screen->SetActive(true);
    Sync();
}

void KeysScreen::Close() {
    if (!IsOpen()) return;
    // A negative index means that no row is waiting. Without this the device would still be
    // waiting for a key after the screen is hidden.
    platform::Engine::Get().device().WaitForKey(-1);
    screen->SetActive(false);
}

void KeysScreen::OnRow(int index) {
    SoundManager::PlayOneShot("UI/Click");
    platform::Engine::Get().device().WaitForKey(index);
    Sync();
}

void KeysScreen::OnReset() {
    SoundManager::PlayOneShot("UI/Click");
    platform::Engine::Get().device().ResetKeys();
    Sync();
}

void KeysScreen::OnInterfaceFrame() {
    Sync();
}

// Pulls everything from the device each time, so a key chosen between two frames shows without any
// notice from the device. Does nothing while the screen is closed.
void KeysScreen::Sync() {
    if (!IsOpen()) return;
    const platform::Device& device = platform::Engine::Get().device();
    const auto choices = device.KeyChoices();
    const int waiting = device.waiting_for_key();
    for (std::size_t k = 0; k < kRows; ++k) {
        if (!rows[k]) continue;
        // Rows past the end of the choices are hidden: with 10 choices, rows 10 to 13 go. Choices
        // beyond kRows would have no row.
        const bool shown = k < choices.size();
        if (rows[k]->active_self() != shown) rows[k]->SetActive(shown);
        if (!shown || !labels[k]) continue;
        std::string text =
            platform::Format("{0}: {1}", platform::Tr(choices[k].action),
                             waiting == static_cast<int>(k) ? platform::Tr(kWaitingKeys) : choices[k].keys);
        if (labels[k]->text != text) labels[k]->text = std::move(text);
    }
    if (message) {
        // The prompt takes the place of the device's message for as long as a row waits.
        std::string text = waiting >= 0 ? kWaiting : device.key_message();
        if (message->text != text) message->text = std::move(text);
    }
}
