// The segmentation pre-processing stage of project 51327's rear and front normal captures.
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DizCapDecision51327.h"

using android::AlgoProcessData;
using dizstage::ProcPipelineC;

namespace {

// tavroSegmentProcess: segmentation (1092) process with the step's flag set, after its
// registration and the raw-to-YUV stage.
const dizstage::StageSpec kSegmentPreProcess = {
    "tavroSegmentProcess", 0, {{1092, dizstage::kProc, 0, true}}, {"tavroSegmentRegister", "raw2yuv"}};

ProcPipelineC makeSegmentRecord() {
    ProcPipelineC record;
    dizstage::writeStage(kSegmentPreProcess, record, 0);
    return record;
}

ProcPipelineC* segmentRecordFor(AlgoProcessData* pd, android::DIZCapMode mode, ProcPipelineC& record) {
    if (pd == nullptr || pd->capMode != mode || !android::isAlgoEnabled(pd, DIZ_ALGO_SEGMENT)) return nullptr;
    return &record;
}

}  // namespace

ProcPipelineC* DizCapDecisionRearNormal51327::getPreProcessorPipeline(AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionRearNormal 51327");
    static ProcPipelineC record = makeSegmentRecord();
    return segmentRecordFor(pd, android::DIZ_CAPMODE_REAR_NORMAL, record);
}

ProcPipelineC* DizCapDecisionFrontNormal51327::getPreProcessorPipeline(AlgoProcessData* pd) {
    DIZ_LOGI(ALGO_CAPTUREDECISION, "DizCapDecisionFrontNormal 51327");
    static ProcPipelineC record = makeSegmentRecord();
    return segmentRecordFor(pd, android::DIZ_CAPMODE_FRONT_NORMAL, record);
}
