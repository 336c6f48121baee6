#include "frame/GameManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "frame/ProgressDigest.h"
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
    // Before any component reads or writes progress: was the save changed since the game last wrote it?
    auto& save = platform::Engine::Get().settings();
    if (!deleteAll) CheckSavedProgress(save);
    // From here every game step carries the digest of the progress it leaves.
    save.SetBeforeCommit(SavedProgress::WriteDigest);
}

void GameManager::CheckSavedProgress(platform::SettingsStore& save) {
    if (SavedProgress::CheckDigest(save) != SavedProgress::DigestCheck::Changed) return;
    progressChanged = true;
    // The file as it was found is kept; the game plays on from what it holds, and seals it again so that the
    // player is told once.
    std::string error;
    const std::string copy = save.KeepCopyAside(error);
    std::string kept = copy.empty() ? "" : "; the save as found is kept at " + copy;
    if (!error.empty()) kept = "; no copy of it could be kept (" + error + ")";
    std::fprintf(
        stderr,
        "gridfighter: the saved progress was changed outside the game (it does not match the digest the "
        "game wrote)%s; play goes on from what it holds\n",
        kept.c_str());
    platform::SettingsBatch sealed(save);
    SavedProgress::WriteDigest(save);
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
