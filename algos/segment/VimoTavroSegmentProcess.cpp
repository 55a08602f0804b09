// Portrait segmentation: the node's process and pre-process stages, the one-shot and staged
// library runs, and where their masks go (the request's segmentation block).
#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "faceinfo/FaceGroupPhoto.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueObjects.h"
#include "segment/VimoTavroSegment.h"

namespace android {

int VimoTavroSegment::getMasterBaseFramIndex(AlgoProcessData* data) {
    int index = glue::param<int>(data, "copied_base_frame_index", 0);
    if (index < 0) index = 0;
    if (index >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "copied_base_frame_index %d past the %d slots, slot 0 used", index,
                 AlgoProcessData::kMaxBuffers);
        index = 0;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "bokehMasterFrame: %d", index);
    return index;
}

std::string tavroSegNameText(AlgoProcessData* data) {
    std::string name = data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
    if (!name.empty() && !faceinfo::safeDumpName(name)) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "picture_title names no file, time text used");
        name.clear();
    }
    if (name.empty()) {
        char text[256] = {};
        getFormatTime(text, sizeof(text));
        name = text;
    }
    if (name.size() > 255) name.resize(255);
    return name;
}

int tavroSegDumpSwitch() {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get("persist.camera.tavro.segment.dump", value, "") <= 0) return 0;
    return std::atoi(value);
}

void tavroSegReleaseGetParams(TavroSegProcess_GetParams& query) {
    if (query.pOutImage == nullptr || query.pOutImage->image == nullptr) return;
    int n = query.outImageNum;
    if (n > static_cast<int>(query.pOutImage->imageNum)) n = static_cast<int>(query.pOutImage->imageNum);
    for (int i = 0; i < n; ++i) {
        uint8_t*& data = query.pOutImage->image[i].planes[0].data;
        if (data != nullptr) DIZMemTrace::Native::free(data, dizBaseName(__FILE__), __LINE__);
        data = nullptr;
    }
}

namespace {

// Bytes of a w x h mask; 0 for a size without pixels or past the int range.
size_t maskBytes(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width * height > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<size_t>(width * height);
}

void dumpOutputs(const TavroSegProcess_GetParams& query, const std::string& name, int stage) {
    const std::string dir = DIZDump::getDumpPath() + "segmentdump/";
    for (int i = 0; i < query.outImageNum; ++i) {
        const Image& img = query.pOutImage->image[i];
        char path[512];
        if (stage == 0)
            std::snprintf(path, sizeof(path), "%s%s_segmentdump_%ux%u_%ux%u_out[%d].gray", dir.c_str(), name.c_str(),
                          img.imageWidth, img.imageHeight, img.planes[0].stride, img.planes[0].scanline, i);
        else
            std::snprintf(path, sizeof(path), "%s%s_segmentdump_%ux%u_%ux%u_stage%d_out[%d].gray", dir.c_str(),
                          name.c_str(), img.imageWidth, img.imageHeight, img.planes[0].stride, img.planes[0].scanline,
                          stage, i);
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "dump output: %s", path);
        const size_t bytes = maskBytes(img.planes[0].stride, img.planes[0].scanline);
        if (img.planes[0].data != nullptr && bytes != 0) DIZDump::dumpImage(path, img.planes[0].data, bytes);
    }
}

void dumpStageInput(const Image& master, const std::string& name, int stage) {
    char path[512];
    std::snprintf(path, sizeof(path), "%ssegmentdump/%s_segmentdump_%ux%u_%ux%u_stage%d_in.%s",
                  DIZDump::getDumpPath().c_str(), name.c_str(), master.imageWidth, master.imageHeight,
                  master.planes[0].stride, master.planes[0].scanline, stage, master.format == 9 ? "P010" : "NV21");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "dump input: %s", path);
    const uint32_t bytes = static_cast<uint32_t>(master.planes[0].stride) * static_cast<uint32_t>(master.planes[0].scanline) * 3 / 2;
    if (master.planes[0].data != nullptr) DIZDump::dumpImage(path, master.planes[0].data, bytes);
}

// The attribute list of the buffer calls: one empty entry.
const params_list_t& oneEmptyEntry() {
    static const params_list_t list(1);
    return list;
}

// Unlocks a locked slot buffer when the run ends.
struct LockedSlot {
    void* buffer = nullptr;
    DizBufferPlanes planes;
    ~LockedSlot() {
        if (buffer != nullptr) camDizBufferUnlock(buffer, DizUnlockArg(), oneEmptyEntry());
    }
};

}  // namespace

int VimoTavroSegment::tavroSegGetOutputInfo(TavroSegProcess_GetParams& query, TavroSegInputImage* input, int mode) {
    DIZTraceScope trace("tavroSegGetOutputInfo");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (input == nullptr) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "inputImage is nullptr, X");
        return -1;
    }
    AutoTimeCalculater timer("tavroSegGetOutputInfo");
    query.mode = mode;
    query.inputImage = input;
    query.outImageNum = 0;
    if (int rc = getParameters(&query); rc != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "getParameters failed! ret = %d", rc);
        query.outImageNum = 0;
        return -1;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "getParamType: %d, pOutImage: %p, mode: %d, outImageNum: %d", query.getParamType,
             static_cast<void*>(query.pOutImage), query.mode, query.outImageNum);
    const int capacity = query.pOutImage != nullptr ? static_cast<int>(query.pOutImage->imageNum) : 0;
    if (query.outImageNum < 0 || query.outImageNum > capacity) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "outImageNum %d outside the %d output images", query.outImageNum, capacity);
        query.outImageNum = query.outImageNum < 0 ? 0 : capacity;
    }
    for (int i = 0; i < query.outImageNum; ++i) {
        Image& img = query.pOutImage->image[i];
        const size_t bytes = maskBytes(img.imageWidth, img.imageHeight);
        img.planes[0].data = bytes != 0 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__)) : nullptr;
        if (img.planes[0].data == nullptr) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_MEM_MALLOC failed!");
            return -1;
        }
        img.planes[0].stride = img.imageWidth;
        img.planes[0].scanline = img.imageHeight;
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "imagewidth: %u, imageheight: %u, data: %p, format: %d", img.imageWidth,
                 img.imageHeight, static_cast<void*>(img.planes[0].data), img.format);
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegGetOutputInfo timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

int setTavrvAridoSegParams(AlgoProcessData* data, TavroSegProcess_OutputParams* out, int stage) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    SegResultInfo* seg = data != nullptr ? data->pSegResult : nullptr;
    if (seg == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pSegResult is nullptr!");
        return -1;
    }
    if (out == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "segOutputImage is nullptr!");
        return -1;
    }
    bokehSegInfo& block = seg->bokehSeg[stage - 1];
    block.doCrop = out->doCrop;
    std::memcpy(block.crop, out->crop, sizeof(block.crop));
    const uint32_t count = out->pOutImage != nullptr && out->pOutImage->image != nullptr ? out->pOutImage->imageNum : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Image& img = out->pOutImage->image[i];
        if (img.planes[0].data == nullptr) continue;
        const size_t bytes = maskBytes(img.imageWidth, img.imageHeight);
        void* copy = bytes != 0 ? DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__) : nullptr;
        if (copy == nullptr) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_MEM_MALLOC failed!");
            return -1;
        }
        std::memcpy(copy, img.planes[0].data, bytes);
        bokehSegEntry entry;
        entry.block0 = copy;
        entry.stride = static_cast<uint32_t>(img.planes[0].stride);
        entry.scanline = static_cast<uint32_t>(img.planes[0].scanline);
        entry.width = static_cast<uint32_t>(img.imageWidth);
        entry.height = static_cast<uint32_t>(img.imageHeight);
        block.entries.push_back(entry);
        ++block.count;
        DIZ_LOGI(ALGO_TAVRO_SEGMENT,
                 "pOutImage[%d/%d]: format %d stride %d scanline %d width %d height %d pData %p doCrop: %d [%d, %d, %d, %d]",
                 static_cast<int>(i), static_cast<int>(count), img.format, img.planes[0].stride, img.planes[0].scanline,
                 img.imageWidth, img.imageHeight, copy, block.doCrop, block.crop[0], block.crop[1], block.crop[2],
                 block.crop[3]);
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "segOutputImage: %p, paramsType: %d", static_cast<void*>(out), stage);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

int tavroSegDeliverParams(AlgoProcessData* data, TavroSegProcess_GetParams& query, const int* list, size_t count) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    SegResultInfo* seg = data != nullptr ? data->pSegResult : nullptr;
    if (seg == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_NEW failed!");
        return -1;
    }
    if (count < 3) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "indexList size: %lu < 3!", static_cast<unsigned long>(count));
        return -1;
    }
    if (query.pOutImage != nullptr && query.pOutImage->image != nullptr && query.outImageNum >= 3) {
        SegMask* masks[3] = {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg};
        const char* names[3] = {"portraitSeg", "hairSeg", "petSeg"};
        for (int k = 0; k < 3; ++k) {
            const int i = list[k];
            if (i < 0 || i >= query.outImageNum) continue;
            Image& img = query.pOutImage->image[i];
            if (img.planes[0].data == nullptr) continue;
            // A mask of an earlier run of this request is replaced, not leaked.
            dizrec::freeNative(masks[k]->data, __LINE__);
            masks[k]->data = img.planes[0].data;
            img.planes[0].data = nullptr;
            masks[k]->width = static_cast<uint32_t>(img.imageWidth);
            masks[k]->height = static_cast<uint32_t>(img.imageHeight);
            masks[k]->stride = static_cast<uint32_t>(img.planes[0].stride);
            masks[k]->scanline = static_cast<uint32_t>(img.planes[0].scanline);
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "%s: %p", names[k], masks[k]->data);
        }
    }
    if (tavroSegHandToPreProcessor(data) != 0) return -1;
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

int VimoTavroSegment::runLibrary(AlgoProcessData* data, int slot, int mode, int stage, const char* fn) {
    const int dump = tavroSegDumpSwitch();
    const std::string name = tavroSegNameText(data);
    LockedSlot locked;
    void* buffer = data->dizInputBuff[slot].imageBuffer;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &locked.planes, 0x33, -1, oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "%s: no buffer to lock in slot %d", fn, slot);
        return -1;
    }
    // The library reads the planes: the buffer stays locked until the run ends.
    locked.buffer = buffer;
    Image master;
    Image outputs[kTavroSegOutputs];
    TavroSegInputImage lists;
    lists.input = {&master, 1, 0};
    lists.output = {outputs, kTavroSegOutputs, 0};
    TavroSegProcess_GetParams query;
    query.pOutImage = &lists.output;
    int result = 0;
    if (prepareImage(&locked.planes, &master, data, 0) != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "prepareImage failed!");
        result = -1;
    } else {
        printfImage(&master);
        if (tavroSegGetOutputInfo(query, &lists, mode) != 0) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "tavroSegGetOutputInfo failed! ret = %d", -1);
            result = -1;
        }
    }
    if (result == 0) {
        RearPortraitParams portrait;
        tavroSegPrepareInputParam(data, portrait, slot);
        TavroSegProcess_InputParams in;
        in.mode = mode;
        in.pPortraitParams = &portrait;
        in.pName = name.c_str();
        TavroSegProcess_OutputParams out;
        out.pOutImage = &lists.output;
        if (stage != 0) out.pName = name.c_str();
        if (dump != 0) {
            if (stage != 0) dumpStageInput(master, name, stage);
            if (stage == 0 || stage == 1) segmentDumpParameters(master, in, name.c_str());
        }
        if (int rc = processImage(reinterpret_cast<InputImage*>(&lists), nullptr, &in, &out, nullptr); rc != 0) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "processImage failed! ret = %d", rc);
            result = -1;
        } else {
            if (dump != 0) dumpOutputs(query, name, stage);
            if (stage != 0 && setTavrvAridoSegParams(data, &out, stage) != 0) {
                DIZ_LOGE(ALGO_TAVRO_SEGMENT, "setTavrvAridoSegParams failed! ret = %d", -1);
                result = -1;
            }
            if (result == 0 && (stage == 0 || stage == 1)) {
                const int oneShot[3] = {0, 1, 2};
                const int firstStage[3] = {1, 2, 3};
                if (tavroSegDeliverParams(data, query, stage == 0 ? oneShot : firstStage, 3) != 0) {
                    DIZ_LOGE(ALGO_TAVRO_SEGMENT, "tavroSegDeliverParams failed! ret = %d", -1);
                    result = -1;
                }
            }
        }
    }
    tavroSegReleaseGetParams(query);
    return result;
}

int VimoTavroSegment::segmentProcess(AlgoProcessData* data) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "segmentProcess bypass");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("segmentProcess");
    AutoTimeCalculater timer("segmentProcess");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    const int result = runLibrary(data, getMasterBaseFramIndex(data), 256, 0, "segmentProcess");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "segmentProcess timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::segmentProcessPortrait(AlgoProcessData* data, TavroSegProcessStage stage) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "segmentProcessPortrait bypass");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("segmentProcessPortrait");
    AutoTimeCalculater timer("segmentProcessPortrait");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (stage < TAVRO_SEG_STAGE_ONE || stage > TAVRO_SEG_STAGE_THREE) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "stage: %d, currentMode: %d", static_cast<int>(stage), -1);
        return -1;
    }
    const int mode = 128 + static_cast<int>(stage);
    const int slot = stage == TAVRO_SEG_STAGE_THREE ? 0 : getMasterBaseFramIndex(data);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "currentTime: %s, stage: %d, currentMode: %d, frameIndex: %d",
             tavroSegNameText(data).c_str(), static_cast<int>(stage), mode, slot);
    const int result = runLibrary(data, slot, mode, static_cast<int>(stage), "segmentProcessPortrait");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "segmentProcessPortrait timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::tavroSegmentProcess(AlgoProcessData* data) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentProcess bypass");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("tavroSegmentProcess");
    AutoTimeCalculater timer("tavroSegmentProcess");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (data->pSegResult == nullptr) {
        data->pSegResult = glue::newTracked<SegResultInfo>(__FILE__, __LINE__);
        if (data->pSegResult == nullptr) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_NEW failed!");
            return -1;
        }
    }
    const std::string key = glue::processTypeKey();
    const int type = glue::param<int>(data, key, 0);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "get processType: %s, %d", key.c_str(), type);
    const std::string preKey = "support_pre_processor1092" + std::to_string(type);
    if (glue::param<bool>(data, preKey, false) && glue::param<int>(data, "pre_proc_job_flag", 0) != 0) {
        const int rc = tavroSegLoadPreProcessorResult(data);
        return rc != 0 ? rc : 0;
    }
    std::lock_guard<std::mutex> lock(mProcessMutex);
    int result = tavroSegmentReInit(data);
    if (result != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "tavroSegmentReInit failed! ret = %d", result);
        return result;
    }
    if (GetInitState() != ALGO_INIT_DONE) waitForInitDone();
    switch (type) {
        case PROCESS_TAVRO_SEG_STAGE_ONE:
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "PROCESS_TAVRO_SEG_STAGE_ONE");
            result = segmentProcessPortrait(data, TAVRO_SEG_STAGE_ONE);
            break;
        case PROCESS_TAVRO_SEG_STAGE_TWO:
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "PROCESS_TAVRO_SEG_STAGE_TWO");
            result = segmentProcessPortrait(data, TAVRO_SEG_STAGE_TWO);
            break;
        case PROCESS_TAVRO_SEG_STAGE_THREE:
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "PROCESS_TAVRO_SEG_STAGE_THREE");
            result = segmentProcessPortrait(data, TAVRO_SEG_STAGE_THREE);
            break;
        default:
            DIZ_LOGI(ALGO_TAVRO_SEGMENT, "default");
            result = segmentProcess(data);
            break;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentProcess timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::tavroSegmentPreProcess(AlgoProcessData* data) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentPreProcess bypass");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    // A re-initialisation that starts after the wait cannot release the handle under the call.
    std::shared_lock<std::shared_mutex> handle(mHandleMutex);
    if (GetInitState() != ALGO_INIT_DONE) waitForInitDone();
    DIZTraceScope trace("tavroSegmentPreProcess");
    AutoTimeCalculater timer("tavroSegmentPreProcess");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    const std::string name = tavroSegNameText(data);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "currentTime: %s", name.c_str());
    RearPortraitParams portrait;
    tavroSegPrepareInputParam(data, portrait, 0);
    TavroSegProcess_InputParams in;
    in.mode = 0;
    in.pPortraitParams = &portrait;
    in.preProcessFlag = 1;
    in.pName = name.c_str();
    Image zero;
    TavroSegInputImage lists;
    lists.input = {&zero, 0, 0};
    TavroSegProcess_OutputParams out;
    out.pOutImage = &lists.input;
    int result = 0;
    if (int rc = processImage(reinterpret_cast<InputImage*>(&lists), &zero, &in, &out, nullptr); rc != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "processImage failed! ret = %d", rc);
        result = -1;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentPreProcess timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

}  // namespace android
