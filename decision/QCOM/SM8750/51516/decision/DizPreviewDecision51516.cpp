// The preview decision of project 51516: construction, registration, init, the hooks and the
// sensor-mode list it publishes.
#include "DizPreviewDecision51516.h"

DIZ_PREVIEW_TWO_SET_DEFINITIONS(51516)

void DizPreviewDecision51516::debugParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,
                                          const void* metadata) {
    dizproject::keepPipeline2SensorMode(input, result, metadata);
}
