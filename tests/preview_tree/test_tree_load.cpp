// The per-frame parse as a fresh process meets it: the last master pipeline lives for the process
// and has no reset, so the case runs in a process of its own.
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
#include "OwnProcess.h"
#include "TreeRig.h"
#include "preview_frames.h"

namespace {

// Rear bokeh in an operation mode of its own takes the last master pipeline; before any frame
// carried one, that is pipeline 0.
TEST(TreeLoad, BokehBeforeAnyPipelineTagTakesPipelineZero) {
    expectInOwnProcess([] {
        DIZJsonParser::clearJsonValues();
        TreeRig rig("params_sample.json", "config_sample.json");
        rig.init(android::DIZ_CAPMODE_REAR_BOKEH, {DIZ_ALGO_HDR, DIZ_ALGO_MFNR}, {{"operation_mode", "32816"}});
        rig.frame(defaultScene());
        int32_t pipeline = -999;
        const bool found =
            DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable<int32_t>("currentPipeline", pipeline);
        return found && pipeline == 0;
    });
}

}  // namespace
