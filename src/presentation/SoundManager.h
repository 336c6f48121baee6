// All sound goes through one player: effects ("Sound/Effect/" + name) over everything, and music
// ("Sound/Music/" + name) that replaces the current track from its beginning. A name with no clip plays
// nothing; music with no clip stops the current track.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/sound.h"

class SoundManager : public platform::Component {
  public:
    ~SoundManager() override;

    // Taken from the engine before the manager's first frame.
    static platform::SoundPlayer* audioSource;

    static void PlayOneShot(const std::string& fileName);
    static void Play(const std::string& fileName);

  protected:
    void OnFirstFrame() override;
};
