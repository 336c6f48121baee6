/*
 * Binds the name SetState invokes after each step's delay to showing the button.
 */
#include "tutorial/TutorialUI.h"

#include "platform/node.h"

TutorialUI::TutorialUI() {
    DefineCall(kShowOkButtonCall, [this] { ShowOkButton(); });
}

void TutorialUI::ShowOkButton() {
    if (okButton) okButton->node().SetActive(true);
}
