// Parallel raw-to-YUV (several worker threads of one request, one process type each; every
// value shared between them lives in the request's parameter holder) and the reference-frame
// conversion session.
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "raw2yuv/qcom/VimoRtoY.h"

namespace android {

namespace {

// Becomes part of a parameter name: with process type 57 the key reads
// "support_pre_processor104357".
constexpr int kPreProcessorSubAlgo = 1043;

// Needs a base frame, algorithm type 2 and at least one of the five listed types. When this is
// false, rtoyProcessParallel converts a single slot instead of a master and slave pair.
bool bokehMultiFrame(AlgoProcessData* data, int base) {
    if (base < 0 || !isAlgoEnabled(data, AlgoType(2))) return false;
    for (int type : {23, 29, 74, 65, 69})
        if (isAlgoEnabled(data, AlgoType(type))) return true;
    return false;
}

// The slave slot of a base slot, or -1 (logged) when either lies outside the request's slots.
int slaveSlot(int base) {
    // The slave sits right after the base, so the last slot can't be a base: with 24 slots, base
    // 22 gives 23 and base 23 gives -1.
    if (base < 0 || base + 1 >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_RAW2YUV, "base frame index %d has no slave slot", base);
        return -1;
    }
    return base + 1;
}

void storeCropSize(AlgoProcessData* data, uint32_t width, uint32_t height) {
    int w = int(width), h = int(height);
    // What gets stored is the size as it stands after this call, not necessarily the one passed
    // in.
    DIZCropUtils::getImageCropWidth(data, w, h);
    data->pParamsHolder->setValue("b2y_crop_width", std::to_string(w));
    data->pParamsHolder->setValue("b2y_crop_height", std::to_string(h));
}

// Converts the base slot alone, for process type 55. A slot that isn't raw, including a base of
// -1, ends the job quietly.
void bokehMaster(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyProcessParallelBokehMaster");
    DIZParamsHolder& p = *data->pParamsHolder;
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    const int base = p.get<int>("copied_base_frame_index", -1);
    DIZ_LOGI(ALGO_RAW2YUV, "do master r2y, %d", base);
    uint32_t w = 0, h = 0;
    if (!rtoy::slotIsRaw(data, base, &w, &h)) {
        DIZ_LOGI(ALGO_RAW2YUV, "end");
        return;
    }
    // Decided once, before the conversion, because both the stored crop size and the later
    // clearing of the flag depend on it.
    const bool binned = p.get<bool>("raw_remosaic_done", false) && DIZCropUtils::isNeedQuadToBinning(data);
    const bool zoomCrop = p.get<bool>("portrait_support_zoom_crop", false);
    if (zoomCrop || isPortrait6xFallback(data->pParamsHolder))
        storeCropSize(data, binned ? w << 1 : w, binned ? h << 1 : h);
    rtoy::convert(data, base, base, base, zoomCrop, nullptr, 1);
    // Cleared after the conversion, so the flag still reads as set while convert runs.
    if (binned) p.setValue("raw_remosaic_done", "0");
    DIZ_LOGI(ALGO_RAW2YUV, "end");
}

void bokehSlave(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyProcessParallelBokehSlave");
    DIZParamsHolder& p = *data->pParamsHolder;
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    const int base = p.get<int>("copied_base_frame_index", -1);
    DIZ_LOGI(ALGO_RAW2YUV, "do slave r2y, %d", base + 1);
    const int slave = slaveSlot(base);
    uint32_t w = 0, h = 0;
    // The slave index is tested first because -1 marks a base without a slave slot.
    if (slave < 0 || !rtoy::slotIsRaw(data, slave, &w, &h)) {
        DIZ_LOGI(ALGO_RAW2YUV, "end");
        return;
    }
    // Unlike the master, the slave enters its size undoubled and leaves raw_remosaic_done alone.
    // Its conversion also passes true for the flag whether or not zoom crop is supported.
    if (p.get<bool>("portrait_support_zoom_crop", false) || isPortrait6xFallback(data->pParamsHolder))
        storeCropSize(data, w, h);
    rtoy::convert(data, slave, slave, slave, true, nullptr, 1);
    DIZ_LOGI(ALGO_RAW2YUV, "end");
}

}  // namespace

// Converts master and then slave in the calling thread. It returns -1 without a valid slot pair, 0
// when either slot isn't raw, and otherwise the slave conversion's status.
int rtoyProcessParallelAll(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyProcessParallelAll");
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RAW2YUV, "request or its parameters missing");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const int base = p.get<int>("copied_base_frame_index", -1);
    const int slave = slaveSlot(base);
    if (slave < 0) return -1;
    // Both slots are checked before either is converted, so a pair with one unusable buffer isn't
    // left half done.
    if (!rtoy::slotIsRaw(data, base) || !rtoy::slotIsRaw(data, slave)) {
        DIZ_LOGI(ALGO_RAW2YUV, "end");
        return 0;
    }
    DIZ_LOGI(ALGO_RAW2YUV, "do master r2y, %d", base);
    rtoy::convert(data, base, base, base, isPortrait3xFallback(data->pParamsHolder), nullptr, 1);
    if (p.get<bool>("raw_remosaic_done", false) && DIZCropUtils::isNeedQuadToBinning(data))
        p.setValue("raw_remosaic_done", "0");
    DIZ_LOGI(ALGO_RAW2YUV, "do slave r2y, %d", slave);
    const int status = rtoy::convert(data, slave, slave, slave, true, nullptr, 1);
    DIZ_LOGI(ALGO_RAW2YUV, "end");
    return status;
}

// Entry for one worker: the process type found under processTypeKey decides which part of the
// request this call converts. Without the bokeh combination it converts one slot; with it, types 0
// and 54 do both frames, 55 the master and 56 the slave.
int rtoyProcessParallel(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyProcessParallel");
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RAW2YUV, "request or its parameters missing");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const std::string key = glue::processTypeKey();
    const int type = p.get<int>(key, 0);
    const int base = p.get<int>("copied_base_frame_index", -1);
    const bool bokeh = bokehMultiFrame(data, base);
    DIZ_LOGI(ALGO_RAW2YUV, "get processType: %s, %d, bokehMasterFrame:%d", key.c_str(), type, base);
    const std::string preKey = "support_pre_processor" + std::to_string(kPreProcessorSubAlgo) + std::to_string(type);
    const bool preProcessor = p.get<bool>(preKey, false);
    DIZ_LOGI(ALGO_RAW2YUV, "get isSupprotPreProcessor: %s, %d", preKey.c_str(), int(preProcessor));
    if (preProcessor) {
        const int job = p.get<int>("pre_proc_job_flag", 0);
        DIZ_LOGI(ALGO_RAW2YUV, "pre_proc_job:%d", job);
        // A non-zero job flag ends the call with success before any slot is looked at; it is only
        // consulted when the pre-processor key for this type is set.
        if (job != 0) return 0;
    }
    if (!bokeh) {
        // A missing base frame (-1) falls back to slot 0.
        const int slot = base > 0 ? base : 0;
        if (!rtoy::slotIsRaw(data, slot)) {
            DIZ_LOGI(ALGO_RAW2YUV, "end");
            return 0;
        }
        // Set only after the raw check, so the early return above has no format to undo. The
        // format goes back to "0" once the conversion ends, even when it failed.
        if (type == 57) p.setValue("r2y_output_format", "17");
        const int status = rtoy::convert(data, slot, slot, slot, type == 57, nullptr, 1);
        p.setValue("r2y_output_format", "0");
        return status;
    }
    // Holds for the whole switch and is reset below. An unknown type therefore sets status and
    // falls through rather than returning, which would leave "3" behind.
    p.setValue("offline_isp_feature", "3");
    int status = 0;
    switch (type) {
        case 0:
        case 54: rtoyProcessParallelAll(data); break;
        case 55: bokehMaster(data); break;
        case 56: bokehSlave(data); break;
        default:
            DIZ_LOGE(ALGO_RAW2YUV, "get processType: %s, %d, paramholder: %s", key.c_str(), type,
                     p.dumpValues().c_str());
            status = -1;
    }
    p.setValue("offline_isp_feature", "0");
    DIZ_LOGI(ALGO_RAW2YUV, "end");
    return status;
}

// Prepares the converter from parameters alone, before any frame buffer is looked at: the input
// size and format come from the buffer_input values, the output size from getRefBufferSize.
int rtoyRefPreProcess(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RAW2YUV, "request or its parameters missing");
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    const uint64_t size = uint64_t(DIZCropUtils::getRefBufferSize(data, nullptr));
    const int feature = p.get<int>("capture_feature_type", 0);
    DizBufferDesc input, output;
    input.reset();
    input.width = uint32_t(p.get<int>("buffer_input_width", 0));
    input.height = uint32_t(p.get<int>("buffer_input_height", 0));
    input.format = uint32_t(p.get<int>("buffer_input_format", 0));
    switch (feature) {
        case 56:
        case 64:
        case 65:
        case 74:
        case 76:
        case 78:
            // For these capture features the input is described at half size each way, so
            // 8000x6000 becomes 4000x3000.
            input.width >>= 1;
            input.height >>= 1;
            break;
        default: break;
    }
    output.reset();
    output.format = p.get<bool>("ultra_hdr_enable", false) ? DIZ_FMT_P010 : DIZ_FMT_YCBCR_420_888;
    // The size arrives packed in 64 bits, width in the low half and height in the high half. For
    // 4000x3000 the value is 3000 * 2^32 + 4000.
    output.width = uint32_t(size & 0xFFFFFFFFu);
    output.height = uint32_t(size >> 32);
    DIZ_LOGI(ALGO_RAW2YUV, "input size: %dx%d, output size: %dx%d", int(input.width), int(input.height),
             int(output.width), int(output.height));
    return b2yCreatorProcessor(data, 0, input, output);
}

int rtoyRefProcess(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyRefProcess");
    AutoTimeCalculater timer("rtoyRefProcess", 0, 0);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RAW2YUV, "request is null");
        return -1;
    }
    const rect_info_t& c = data->cropRect;
    // cropRect stores edges, while the converter takes a corner and a size: left 100 and right
    // 1100 give a width of 1000.
    APSRECT rect{uint32_t(c.left), uint32_t(c.top), uint32_t(c.right) - uint32_t(c.left), uint32_t(c.bottom) - uint32_t(c.top)};
    // The metadata of all frames is updated before the single conversion call that covers them.
    for (int i = 0; i < data->frameNum; ++i) b2yUpdateMetadata(data, i);
    if (b2yProcess(data, 0, 0, 0, false, &rect, data->frameNum) != 0) {
        DIZ_LOGE(ALGO_RAW2YUV, "b2yProcess failed");
        return -1;
    }
    // The dump indexes the input slots directly, so it also stops at the end of the slot array.
    for (int i = 0; i < data->frameNum && i < AlgoProcessData::kMaxBuffers; ++i)
        DIZCropUtils::dumpQuickJpegRefFrame(data, data->dizInputBuff[i].imageBuffer, i, "after_b2y");
    return 0;
}

int rtoyRefUninit(AlgoProcessData* data) { return b2yRefDestroySession(data); }

}  // namespace android
