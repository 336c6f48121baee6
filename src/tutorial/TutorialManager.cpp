#include "tutorial/TutorialManager.h"

TutorialManager* TutorialManager::i = nullptr;

TutorialManager::~TutorialManager() {
    if (i == this) i = nullptr;
}
