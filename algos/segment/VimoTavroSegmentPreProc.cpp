// Portrait segmentation and the host's pre-processing store: a pre-processing job hands its
// result over, the capture that follows takes it without running the library.
#include "DIZInterfaceLog.h"
#include "DIZPreProcessorResult.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "segment/VimoTavroSegment.h"

namespace android {

namespace {
constexpr int kSegNodeType = 0;
}  // namespace

int tavroSegHandToPreProcessor(AlgoProcessData* data) {
    if (data == nullptr || data->pPreProcessorResult == nullptr || data->pSegResult == nullptr) return 0;
    auto* io = new (std::nothrow) SegResultIOFormat(data->pSegResult);
    if (io == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_NEW failed!");
        return -1;
    }
    data->pPreProcessorResult->setNodeResult(kSegNodeType, io);
    // The masks went with the hand-over object; the stage blocks' own copies go with the record.
    for (bokehSegInfo& block : data->pSegResult->bokehSeg) block.release();
    dizrec::deleteTracked(data->pSegResult, __LINE__);
    return 0;
}

int VimoTavroSegment::tavroSegLoadPreProcessorResult(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    DIZTraceScope trace("tavroSegLoadPreProcessorResult");
    // The callback comes from a request parameter: only an object the host registered is called.
    const long address = glue::param<long>(data, "pre_proc_job_res_cb_ptr", 0L);
    if (address == 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "preResCbPtr NULL!");
        return 22;
    }
    DIZPreProcJobCallback* callback = DIZPreProcJobCallback::registered(reinterpret_cast<const void*>(address));
    if (callback == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "preResCbPtr %#llx is no registered callback!", static_cast<unsigned long long>(address));
        return 22;
    }
    const long identity = glue::param<long>(data, "identity", 0L);
    callback->onJobResultRequest(identity, data);
    if (data->pPreProcessorResult == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pPreProcessResult NULL!");
        return 22;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "mMaxPreResTime %d", mMaxPreResTime);
    SegResultIOFormat* result = data->pPreProcessorResult->getNodeResult(kSegNodeType, mMaxPreResTime);
    if (result == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pRes NULL!");
        return 22;
    }
    result->GetSegResultFromIOFormat(data->pSegResult);
    if (tavroSegDumpSwitch() != 0) result->dump(tavroSegNameText(data));
    const SegMask& p = data->pSegResult->portraitSeg;
    const SegMask& h = data->pSegResult->hairSeg;
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "identity:%lld portraitSeg: %p [%d %d %d %d] hairMask: %p [%d %d %d %d]",
             static_cast<long long>(identity), p.data, p.width, p.height, p.stride, p.scanline, h.data, h.width, h.height,
             h.stride, h.scanline);
    delete result;
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

}  // namespace android
