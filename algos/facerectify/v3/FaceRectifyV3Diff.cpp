// Face rectify, staged generation: the difference step, with its faces taken from the request's
// capture face block.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

namespace {

constexpr size_t kDiffBytes = 66360;
constexpr int32_t kDiffSize = 16590;
constexpr int kMaxBlockFaces = 30;
constexpr int kPoints = 106;
constexpr float kSecondScore = 9.999565f;

int32_t clampTo(float v, int32_t hi) { return std::clamp(static_cast<int32_t>(v), 0, hi); }

}  // namespace

int VimoFaceRectifyV3::prepareFaceInfo(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p", static_cast<void*>(data));
        return -1;
    }
    if (data->pSnapFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pAlgoDetectResult is nullptr");
        return -1;
    }
    const GroupSnapFaceFfdData* group = data->pSnapFaceInfo->groupSnapFaceFFdData;
    if (group == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "groupSnapFaceFFdData is nullptr");
        return -1;
    }
    DizBufferDesc desc;
    // No size to scale the faces by: a failure, not a division by zero.
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0 || desc.width == 0 || desc.height == 0)
        return -1;
    const float sx = 1280.0f / static_cast<float>(desc.width), sy = 960.0f / static_cast<float>(desc.height);
    std::string boxes, confidences, landmarks;
    const int faces = std::clamp(group->faceNum, 0, kMaxBlockFaces);
    for (int i = 0; i < faces; ++i) {
        const DIZFaceRect& r = group->rect[i];
        const int32_t l = clampTo(sx * static_cast<float>(r.left), 1280), t = clampTo(sy * static_cast<float>(r.top), 960);
        const int32_t rt = clampTo(sx * static_cast<float>(r.right), 1280);
        const int32_t b = clampTo(sy * static_cast<float>(r.bottom), 960);
        const int32_t box[4] = {l, t, rt - l, b - t};
        float xs[kPoints], ys[kPoints];
        for (int k = 0; k < kPoints; ++k) {
            xs[k] = sx * static_cast<float>(group->landmarks[i].x[k]);
            ys[k] = sy * static_cast<float>(group->landmarks[i].y[k]);
        }
        fdcv3::appendFaceTexts(boxes, confidences, landmarks, box, group->score[i], kSecondScore, xs, ys, kPoints);
    }
    mSceneInfo.headBoxStr = boxes;
    mSceneInfo.confidencesStr = confidences;
    mSceneInfo.landmarksStr = landmarks;
    DIZ_LOGI(ALGO_RECTIFY, " headBoxStr %s, confidencesStr:%s, landmarksStr:%s", boxes.c_str(), confidences.c_str(),
             landmarks.c_str());
    return 0;
}

int VimoFaceRectifyV3::processDiff(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifyProcessDiffV3");
    AutoTimeCalculater timer("faceRectifyProcessDiffV3");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p", static_cast<void*>(data));
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "cameraId %d, debugFlag: %d", data->logicCameraId, mDumpEnable);
    const auto start = std::chrono::steady_clock::now();
    LocalHDRData* hdr = data->pLocalHDRMeta;
    if (hdr == nullptr) {
        // The difference buffer has no home: nothing to compute into.
        DIZ_LOGE(ALGO_RECTIFY, "pLocalHDRInfo is null, no difference");
        return -1;
    }
    DIZMemTrace::Native::free(hdr->faceGrid, __FILE__, __LINE__);
    hdr->faceGrid = DIZMemTrace::Native::malloc(kDiffBytes, __FILE__, __LINE__);
    if (hdr->faceGrid == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "DIZ_MEM_MALLOC failed!");
        return -1;
    }
    std::memset(hdr->faceGrid, 0, kDiffBytes);
    FDCProcessParams& p = mFDCProcessParams;
    for (int slot : {1, 2, 11}) {
        p.reseverdDataTag[slot] = nullptr;
        p.reseverdData[slot] = nullptr;
        p.reseverdDataSize[slot] = 0;
    }
    p.reseverdDataTag[10] = "fdc_diff_buffer";
    p.reseverdData[10] = hdr->faceGrid;
    p.reseverdDataSize[10] = kDiffSize;
    if (mPreProcessStatus != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "preprocess not complete, status: %d", mPreProcessStatus);
        return -1;
    }
    if (prepareFaceInfo(data) != 0) DIZ_LOGE(ALGO_RECTIFY, "prepareFaceInfo failed!");
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    fdcv3::lockedView(input, planes);
    doScreenTypeFlip(data);
    Image image{};
    const int prepared = prepareImage(&planes, &image, data, input != nullptr ? camDizBufferGetFd(input) : 0);
    if (prepared != 0) DIZ_LOGE(ALGO_RECTIFY, "prepareImage err: %d", prepared);
    if (mFaceDetectDebug && prepared == 0) {
        DIZ_LOGI(ALGO_RECTIFY, "bokeh draw facebox in ori");
        fdcv3::drawFaceRect(mSceneInfo.headBoxStr, image, true);
    }
    p.procType = 3;
    InputImage in{};
    in.image = &image;
    in.imageNum = 1;
    if (mDumpEnable != 0) {
        fdcv3::dumpProcessParams(mDumpTxtPath, &in, p, mDumpPrefix);
        if (prepared == 0 && planes.planes[0].data != nullptr)
            fdcv3::dumpPixels(fdcv3::folder() + fdcv3::imageFileName("%s_fdcdump_process_src_%ux%u_%ux%u.NV21", mDumpPrefix, image),
                              planes.planes[0].data, planes.size);
    }
    const int ret = processImage(&in, nullptr, &p, nullptr, nullptr);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "fdc process fail! ret = %d", ret);
    DIZ_LOGI(ALGO_RECTIFY, "estoc-timecost: %lld",
             static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count()));
    return ret;
}

}  // namespace android
