#include "presentation/ControlModeButton.h"

#include "combat/CombatManager.h"
#include "presentation/SoundManager.h"

void ControlModeButton::OnClick() {
    CombatManager* manager = CombatManager::i;
    // The switch takes effect at the next start of a turn; a creature already waiting for a pick keeps
    // waiting.
    if (manager->GetControlMode() == CombatManager::ControlMode::Manual) {
        manager->SetControlMode(CombatManager::ControlMode::Auto);
        if (modeText) modeText->text = kAutoText;
    } else {
        manager->SetControlMode(CombatManager::ControlMode::Manual);
        if (modeText) modeText->text = kManualText;
    }
    SoundManager::PlayOneShot("UI/Click");
}
