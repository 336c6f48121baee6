/*
 * Defines the shared interface pointer, null until a UI component is created.
 */
#include "frame/UI.h"

UI* UI::i = nullptr;
