#include "aideblur/VimoAIDeblur.h"
#include "dizcommon/DIZSaturate.h"

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZAlgoGrayImage.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZSlotZeroOutput.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

VimoAIDeblur* gAIDeblurObj = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libaideblur.so";

void destroyObject() {
    VimoAIDeblur* obj = gAIDeblurObj;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj, dizBaseName(__FILE__), __LINE__));
    delete obj;
    gAIDeblurObj = nullptr;
}

int32_t metaInt(camera_metadata* meta, uint32_t tag) {
    void* value = nullptr;
    int32_t v = 0;
    if (DIZMetadata::getMetadata(meta, int(tag), &value) == 0 && value != nullptr) std::memcpy(&v, value, sizeof(v));
    return v;
}

// The maps of the face block: at most the record's slots, none without a size or addresses.
int mapImages(const SnapFaceInfo* faces, DIZAlgoBase::MultInputImage& input) {
    if (faces == nullptr || faces->mapNum < 1) return 0;
    int count = faces->mapNum;
    if (count > SnapFaceInfo::kMaxDetectionMaps) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "mapNum %d, the record holds %d", count, SnapFaceInfo::kMaxDetectionMaps);
        count = SnapFaceInfo::kMaxDetectionMaps;
    }
    if (faces->mapWidth < 1 || faces->mapHeight < 1 || int64_t(faces->mapWidth) * faces->mapHeight > INT32_MAX) return 0;
    int used = 0;
    for (int m = 0; m < count; ++m) {
        if (faces->maps[m] == nullptr) break;
        fillGrayImage(input.images[used], faces->maps[m], faces->mapWidth, faces->mapHeight);
        ++used;
        DIZ_LOGI(ALGO_AI_DEBLUR, "[%d/%d], maps: %p, WxH: %dx%d", m + 1, count + 1, static_cast<void*>(faces->maps[m]),
                 faces->mapWidth, faces->mapHeight);
    }
    return used;
}

void tuning(deblurParam_t& p) {
    size_t count = 0;
    const int32_t* v = stepinput::jsonInts("com.tavro.diz.params.aideblur", &count);
    if (v != nullptr && count == 2) {
        p.tuning[0] = v[0];
        p.tuning[1] = v[1];
        return;
    }
    DIZ_LOGI(ALGO_AI_DEBLUR, "aideblur json para get failed, use default");
    p.tuning[0] = 1;
    p.tuning[1] = 165;
}

int run(AlgoProcessData* data, VimoAIDeblur& obj, DizBufferPlanes& in, DizBufferPlanes& outPlanes,
        deblurParam_t& param) {
    const int64_t start = getPresentTime();
    static DIZAlgoBase::MultInputImage input;
    std::memset(&input, 0, sizeof(input));
    const int maps = mapImages(data->pSnapFaceInfo, input);
    int status = obj.prepareImage(&in, &input.images[maps], 0);
    if (status != 0) return status;
    input.imageNum = maps + 1;
    DIZAlgoBase::Image output{};
    status = obj.prepareImage(&outPlanes, &output, 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "bufferPlanes: %p image: %p", static_cast<void*>(&outPlanes), static_cast<void*>(&output));
        return status;
    }
    tuning(param);
    DIZ_LOGI(ALGO_AI_DEBLUR, "deblurGetFaceInfo %d",
             deblurGetMetadata(&param, data, int(in.width), int(in.height), 0));
    status = obj.multiProcess(&input, &output, &param, nullptr, 1);
    DIZ_LOGI(ALGO_AI_DEBLUR, "deblur multiProcessImage %d", status);
    if (data->pParamsHolder != nullptr) data->pParamsHolder->set<bool>("aideblur_process_state", status == 0);
    aideblur::lastRunMs() = uint32_t(getPresentTime() - start);
    DIZ_LOGI(ALGO_AI_DEBLUR, "process_time: %llu", static_cast<unsigned long long>(aideblur::lastRunMs()));
    if (stepinput::propertyInt("persist.camera.deblur.debug", 0) != 0) {
        const std::string dir = DIZDump::getDumpPath() + "deblurdump/";
        for (int m = 0; m < input.imageNum; ++m) obj.dumpAlgoImage(dir.c_str(), &input.images[m], 0, m);
        obj.dumpAlgoImage(dir.c_str(), &output, 1, param.iso);
        deblurDizDumpParams(dir.c_str(), &param, 0);
    }
    return status;
}

}  // namespace

RunFigures& aideblur::runFigures() {
    static RunFigures figures{510};
    return figures;
}

int deblurRegister(AlgoProcessData* data) {
    DIZTraceScope trace("deblurRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "pParam is null");
        return -1;
    }
    AutoMemCalculator meter("aiDeblur");
    if (gAIDeblurObj != nullptr) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "gAIDeblurObj is not null %p", static_cast<void*>(gAIDeblurObj));
        return -1;
    }
    gAIDeblurObj = new VimoAIDeblur();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(gAIDeblurObj, sizeof(VimoAIDeblur), dizBaseName(__FILE__), __LINE__));
    int status = gAIDeblurObj->loadAlgoAPI(kLibrary, "AIDeblur");
    if (status != 0) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "loadAlgoAPI failed: %d", status);
        destroyObject();
        return status;
    }
    int32_t init[3] = {int32_t(data->capMode), 0, 2};
    status = gAIDeblurObj->initAlgo(init, 31);
    if (status != 0) {
        gAIDeblurObj->unLoadAlgoApi();
        DIZ_LOGE(ALGO_AI_DEBLUR, "initAlgo failed: %d", status);
        destroyObject();
        return status;
    }
    return 0;
}

int deblurUnregister(AlgoProcessData*) {
    DIZTraceScope trace("deblurUnregister");
    if (gAIDeblurObj != nullptr) {
        gAIDeblurObj->uninitAlog(nullptr);
        gAIDeblurObj->unLoadAlgoApi();
        destroyObject();
    }
    return 0;
}

int deblurCancel(AlgoProcessData* data) { return data != nullptr ? -1 : 0; }

int deblurGetInfo(AlgoInfoData* info) { return fillRunInfo(info, aideblur::runFigures()); }

int deblurGetMetadata(deblurParam_t* param, AlgoProcessData* data, int width, int height, int frame) {
    if (param == nullptr || data == nullptr || frame < 0 || frame >= AlgoProcessData::kMaxBuffers) return -1;
    camera_metadata* meta = data->logicMeta[frame];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "metaAddr: %p, meta is NULL, return", static_cast<void*>(meta));
        return -1;
    }
    void* value = nullptr;
    size_t count = 0;
    int found = -1;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &value, &count) == 0 &&
        value != nullptr && count >= sizeof(PlatformFaceROIInfo)) {
        PlatformFaceROIInfo info;
        std::memcpy(&info, value, sizeof(info));
        param->faceNum = int32_t(std::min<uint32_t>(info.faceNum, deblurParam_t::kMaxFaces));
        float sx = 1.0f, sy = 1.0f;
        if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
            sx = float(width) / float(info.fdDimensionW);
            sy = float(height) / float(info.fdDimensionH);
        }
        param->orientation = info.orientation;
        for (int f = 0; f < param->faceNum; ++f) {
            const PlatformFaceROIInfo::Face& r = info.faces[f];
            deblurParam_t::Face& o = param->faces[f];
            o.left = dizcommon::saturatedInt32(float(r.left) * sx);
            o.top = dizcommon::saturatedInt32(float(r.top) * sy);
            o.width = dizcommon::saturatedInt32(float(r.width) * sx);
            o.height = dizcommon::saturatedInt32(float(r.height) * sy);
            o.yaw = info.yaw[f];
            o.roll = info.roll[f];
            o.pitch = info.pitch[f];
            DIZ_LOGI(ALGO_AI_DEBLUR, "face %d (%d, %d, %d, %d) in %dx%d, orientation %d", f, o.left, o.top, o.width,
                     o.height, info.fdDimensionW, info.fdDimensionH, info.orientation);
        }
        found = 0;
    } else {
        DIZ_LOGE(ALGO_AI_DEBLUR, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    const int64_t product = int64_t(metaInt(meta, ANDROID_SENSOR_SENSITIVITY)) *
                            metaInt(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST);
    const int mode = int(data->capMode);
    if (mode == 7 || mode == 13 || mode == 33)
        param->iso = dizcommon::saturatedInt32(std::floor(double(float(product) / 10000.0f + 0.5f)) * 100.0);
    else
        param->iso = dizcommon::saturatedInt32(double(product / 100));
    DIZ_LOGI(ALGO_AI_DEBLUR, "get iso value: %d", param->iso);
    return found;
}

int deblurDizDumpParams(const char* path, deblurParam_t* param, int) {
    if (path == nullptr || param == nullptr) return -1;
    std::string text = "iso:" + std::to_string(param->iso) + "\n\norientation:" + std::to_string(param->orientation) +
                       "\n\n";
    char line[256];
    for (int i = 0; i < param->faceNum && i < deblurParam_t::kMaxFaces; ++i) {
        const deblurParam_t::Face& f = param->faces[i];
        std::snprintf(line, sizeof(line),
                      "face index: %d\ndegrees([yaw, roll, pitch]): [%f, %f, %f]\nfaceROI([left, top, width, height]): "
                      "[%d, %d, %d, %d]\n\n",
                      i, double(f.yaw), double(f.roll), double(f.pitch), f.left, f.top, f.width, f.height);
        text += line;
    }
    DIZDump::dumpParam("_AIDeblur_Params.txt", text, "deblurdump");
    return 0;
}

int deblurProcess(AlgoProcessData* data) {
    DIZTraceScope trace("deblurProcess");
    VimoAIDeblur* obj = gAIDeblurObj;
    if (data == nullptr || obj == nullptr) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "param: %p, gAIDeblurObj: %p; param is NULL return", static_cast<void*>(data),
                 static_cast<void*>(obj));
        return -1;
    }
    SlotZeroOutput out(data);
    if (!out.ok()) {
        DIZ_LOGE(ALGO_AI_DEBLUR, "outputBuffer error, camDizBufferAllocate failed");
        return -1;
    }
    void* frame0 = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    in.reset();
    const bool locked = camDizBufferLockPlanes(frame0, in, 51, -1, stepinput::oneEmptyEntry()) == 0;
    DIZ_LOGI(ALGO_AI_DEBLUR, "inputYBuffers: %p, inputUVBuffers: %p", in.planes[0].data, in.planes[1].data);
    static deblurParam_t param;
    std::memset(&param, 0, sizeof(param));
    int status = -1;
    if (in.planes[0].data == nullptr || in.planes[1].data == nullptr)
        DIZ_LOGE(ALGO_AI_DEBLUR, "input buff is null");
    else
        status = run(data, *obj, in, out.planes(), param);
    // An accepted lock is undone also when a plane lacks its address: a lock left held would
    // outlive the request's frame.
    if (locked) camDizBufferUnlock(frame0, 0, stepinput::oneEmptyEntry());
    if (status == 0) out.commit();
    DIZ_LOGI(ALGO_AI_DEBLUR, "deblurProcess X");
    return status;
}

}  // namespace android
