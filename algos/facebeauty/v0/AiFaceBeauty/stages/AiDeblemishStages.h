// The AI deblemish capture stages over the AI retouch libraries (Chinese and Indian models).
#pragma once

#include "ProcessDecrator.h"

namespace facebeauty {
// The Indian (india) or Chinese stage; null when it cannot be made.
ProcessDecrator* createAiDeblemishStage(bool india, const configParam_t* config);
}  // namespace facebeauty
