/*
 * Pressing the button enters the step after the current one; SetState ignores a step past
 * Complete.
 */
#include "tutorial/TutorialOkButton.h"

#include "tutorial/TutorialManager.h"

void TutorialOkButton::OnClick() {
    TutorialManager* manager = TutorialManager::i;
    manager->SetState(static_cast<TutorialManager::State>(static_cast<int>(manager->GetState()) + 1));
}
