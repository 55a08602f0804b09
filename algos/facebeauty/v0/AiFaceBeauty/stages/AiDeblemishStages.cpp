#include "AiDeblemishStages.h"

namespace facebeauty {

ProcessDecrator* createAiDeblemishStage(bool india, const configParam_t* config) {
    const char* tag = config != nullptr ? config->logTag : nullptr;
    cameraLog::logPrint(tag, LOG_LEVEL_ERROR, "[%s][%d]: %s is not available, the strategy runs without it", __func__,
                        __LINE__, india ? "DIZAiDeblemishProcessIn" : "DIZAiDeblemishProcessCn");
    return nullptr;
}

}  // namespace facebeauty
