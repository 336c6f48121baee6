#include "frame/GameManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "frame/SavedProgress.h"
#include "platform/engine.h"

GameManager* GameManager::i = nullptr;

GameManager::GameManager() = default;

GameManager::~GameManager() {
    if (i == this) i = nullptr;
}

void GameManager::OnCreated() {
    TakeInterfaceFrames();
    closedSquareShowing = true;
    i = this;
}

void GameManager::OnFirstFrame() {
    auto& engine = platform::Engine::Get();
    // Every run draws a different sequence: the seed is the local date and time in ticks, low 32 bits.
    seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(engine.clock().NowTicks()));
    engine.random().Seed(seed);
    engine.device().KeepScreenAwake(true);
    if (deleteAll) engine.settings().DeleteAll();

    std::string text = engine.settings().GetString(SavedProgress::kOpeningShowed, "False");
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    // Any other text leaves the flag as it was.
    if (text == "true")
        openingShowed = true;
    else if (text == "false")
        openingShowed = false;
}

void GameManager::OnInterfaceFrame() {
    // The back key quits at once; nothing is written here, the save holds what was written before.
    auto& device = platform::Engine::Get().device();
    if (device.back_key_down()) device.Quit();
}
