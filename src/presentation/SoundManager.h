// All sound goes through one player: effects ("Sound/Effect/" + name) over everything, and music
// ("Sound/Music/" + name) that replaces the current track from its beginning. A name with no clip plays
// nothing; music with no clip stops the current track.
#pragma once

#include <string>
#include <string_view>

#include "combat/CombatEvents.h"
#include "platform/component.h"
#include "platform/sound.h"

class CombatManager;

class SoundManager : public platform::Component {
  public:
    ~SoundManager() override;

    // Taken from the engine before the manager's first frame.
    static platform::SoundPlayer* audioSource;

    static void PlayOneShot(const std::string& fileName);
    static void Play(const std::string& fileName);

    // Plays what a combat sounds like: its music at the opening and the victory, the prompt for a pick, each
    // action's cause sound (its row's "CauseSound") and its result's sound.
    void Listen(CombatManager& manager);
    // The sound of an action's result, by feature type name, from the feature's row in the registry; empty
    // for none. Attacks and bursts sound only when they have a target.
    static std::string ResultSound(std::string_view featureTypeName, bool hasTarget);

  protected:
    void OnFirstFrame() override;

  private:
    combat::CombatEvents::Subscription listening_;
};
