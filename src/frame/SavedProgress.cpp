/*
 * Builds the indexed settings keys; feature row 3, for instance, gives "featureLevel[3]".
 */
#include "frame/SavedProgress.h"

namespace SavedProgress {

std::string FeatureLevelKey(int featureIndex) {
    return "featureLevel[" + std::to_string(featureIndex) + "]";
}

std::string LevelStateKey(int levelIndex) {
    return "levelState[" + std::to_string(levelIndex) + "]";
}

}  // namespace SavedProgress
