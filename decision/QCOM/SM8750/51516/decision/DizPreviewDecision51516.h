// The preview decision of project 51516: two quick-shot sets chosen per frame, the sensitivity
// kept between frames for the moon EV list, and the previous sensor mode of a pipeline-2 camera
// kept beside the sensor-mode list, over the decision tree.
#pragma once

#include "DizPreviewTwoSetProject.h"

#define DIZ_PREVIEW_MEMBERS_51516                                                                             \
    DIZ_PREVIEW_KEEPS_SENSIVITY                                                                               \
    void debugParams(const android::decisionInput_info_t& input, decisionResult_info_t& result,               \
                     const void* metadata) override;

DIZ_PREVIEW_TWO_SET_CLASS(51516, DIZ_PREVIEW_MEMBERS_51516)
