#include "FaceDumpV0.h"

#include <android/log.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FaceDebugDraw.h"
#include "FaceDebugDump.h"
#include "FaceDebugLog.h"
#include "FaceSimulation.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"

namespace faceinfo {

namespace {

constexpr int kPreviewRecords = 10;

fd_image_t targetOf(const img_info* image, int32_t stride, int32_t scanline) {
    fd_image_t t{};
    t.stride = stride;
    t.scanline = scanline;
    t.luma = image->planes[0];
    t.chroma = image->planes[1];
    return t;
}

int32_t orientationOf(const img_info* image) { return image->orientation != nullptr ? *image->orientation : 0; }

const char* stemOf(const FaceInfoDebug_t* d) { return d->dumpFlag > 1 ? d->simulationName : d->currentTime; }

std::string textName(const TzFaceInfo* f, const char* suffix) {
    const FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    char name[512];
    std::snprintf(name, sizeof(name), "%sfbdump/IMG%s_%dx%d_%dX%d_%s", fbdumpDumpPath().c_str(), stemOf(f->mFaceInfoDebugPtr),
                  p->width, p->height, p->stride, p->scanline, suffix);
    return name;
}

int32_t facesOf(const TzFaceInfo* f) {
    return f->mFfdResultWithFaceNum == nullptr ? 0 : std::max(0, std::min(f->mFfdResultWithFaceNum->faceNum, kFaceInfoMaxFaces));
}

// The name's values into the parameters and debug record.
void applyName(TzFaceInfo* f, const char* name) {
    FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    const int32_t level = f->mDebugLevel;
    const SimulationName s = parseSimulationName(name);
    if (!applyNameValues(s, p, d, level) || !s.facesTaken) return;
    std::vector<cv_face_t> records(kPreviewRecords);
    std::memset(records.data(), 0, records.size() * sizeof(cv_face_t));
    int32_t genders[kPreviewRecords] = {};
    for (int i = 0; i < s.faceItems; ++i) {
        const NameFace& face = s.faces[i];
        records[i].rect[0] = face.left;
        records[i].rect[1] = face.top;
        records[i].rect[2] = face.right;
        records[i].rect[3] = face.bottom;
        genders[i] = face.gender;
        FD_LOGD(level, "simulation: PreFace:[%d]:[%d,%d,%d,%d], preGender: %d", i, face.left, face.top, face.right,
                face.bottom, face.gender);
    }
    if (p->preFaceArray != nullptr) std::memcpy(p->preFaceArray, records.data(), records.size() * sizeof(cv_face_t));
    if (p->preGender != nullptr) std::memcpy(p->preGender, genders, sizeof(genders));
}

}  // namespace

void dumpInputV0(TzFaceInfo* f) {
    FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    img_info* image = f->mImageData;
    const FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    const int32_t faces =
        p->isGroupPhoto != 0 || p->preFaceArray == nullptr ? 0 : std::max(0, std::min(p->preFaceNum, kNameFaces));
    NameFace named[kNameFaces] = {};
    for (int i = 0; i < faces; ++i) {
        const cv_face_t& pre = p->preFaceArray[i];
        named[i] = {pre.rect[0], pre.rect[1], pre.rect[2], pre.rect[3], p->preGender != nullptr ? p->preGender[i] : 0};
    }
    const int32_t numbers[6] = {orientationOf(image), p->iso, p->colorTemperature,
                                static_cast<int32_t>(p->faceLumaRatio * 100), p->cameraId, p->zoomRatio};
    const std::string path = fbdumpDumpPath();
    const std::string name = inputDumpName(path, d->currentTime, p->width, p->height, p->stride, p->scanline, numbers,
                                           6, p->isGroupPhoto != 0 ? 0 : p->preFaceNum, named);
    if (!dumpPlanesAt("saveDumpData_FD", ANDROID_LOG_DEBUG, image->planes[0], image->planes[1], p->stride,
                      p->scanline, name.c_str())) {
        FD_LOGE(f->mDebugLevel, "pBuffer is NULL,failed!!!");
        return;
    }
    if (d->drawRectFlag != 1) return;
    fd_image_t target = targetOf(image, p->stride, p->scanline);
    for (int i = 0; i < faces; ++i)
        drawRect_FD(&target,
                    {std::min(p->stride, named[i].left), std::min(p->scanline, named[i].top),
                     std::min(p->stride, named[i].right), std::min(p->scanline, named[i].bottom)},
                    6, 255, 0, 0);
    char rectName[512];
    std::snprintf(rectName, sizeof(rectName), "%sfbdump/IMG%s_%dx%d_%dx%d_%d_fd-preRect-out.yuv", path.c_str(),
                  d->currentTime, p->width, p->height, p->stride, p->scanline, orientationOf(image));
    if (!dumpPlanesAt("saveDumpData_FD", ANDROID_LOG_DEBUG, image->planes[0], image->planes[1], p->stride,
                      p->scanline, rectName))
        FD_LOGE(f->mDebugLevel, "pBuffer_rect is NULL,failed!!!");
}

void simulateInputV0(TzFaceInfo* f) {
    const int32_t level = f->mDebugLevel;
    std::string entry;
    if (!findSimulationInput(&entry, [level](const char* n) { FD_LOGD(level, "d_name:%s", n); })) {
        FD_LOGE(level, "Simulation find InputYuv error, failed!!!");
        return;
    }
    const std::string path = std::string(kSimulationFolder) + entry;
    FD_LOGD(level, "inputYuvName:%s, inputpath:%s", entry.c_str(), path.c_str());
    applyName(f, entry.c_str());
    FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    const int64_t n = static_cast<int64_t>(p->stride) * p->scanline;
    if (f->fbSimulateBuffer != nullptr) {
        DIZMemTrace::Native::free(f->fbSimulateBuffer, __FILE__, __LINE__);
        f->fbSimulateBuffer = nullptr;
    }
    if (n > 0 && n <= INT32_MAX)
        f->fbSimulateBuffer =
            static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(n * 3 / 2), __FILE__, __LINE__));
    if (f->fbSimulateBuffer == nullptr) {
        FD_LOGE(level, "fbSimulateBuffer is NULL,failed!!!");
        return;
    }
    const int64_t got = readZeroFilled(path.c_str(), f->fbSimulateBuffer, static_cast<size_t>(n * 3 / 2));
    if (got < 0) {
        FD_LOGD(level, "simulation: read fail, inputpath: %s", path.c_str());
        return;
    }
    // The geometry changes together with the frame that has it.
    img_info* image = f->mImageData;
    image->width = p->width;
    image->height = p->height;
    image->stride = p->stride;
    image->scanline = p->scanline;
    image->pitches[0] = image->pitches[1] = p->stride;
    image->planes[0] = f->fbSimulateBuffer;
    image->planes[1] = f->fbSimulateBuffer + n;
    image->orientation = &f->mFaceInfoDebugPtr->deviceOrientation;
    FD_LOGI(level, "fbSimulateBuffer:%p, read dump:%s, lengthyuv:%d", static_cast<void*>(f->fbSimulateBuffer),
            entry.c_str(), static_cast<int>(got));
    void* buffer = simulationHardwareBuffer(f->fbSimulateBuffer, p->width, p->stride, p->scanline);
    if (buffer == nullptr) {
        FD_LOGE(level, "faceinfo pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!");
        return;
    }
    FD_LOGI(level, "simulation: set hardwareBuffer -> %p, (old %p) stride:%d, scanline:%d", buffer, p->hardwareBuffer,
            p->stride, p->scanline);
    p->hardwareBuffer = buffer;
}

void writeDetectionTextV0(TzFaceInfo* f) {
    const FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    if (d == nullptr || d->snapOutFlag == 0 || f->mFaceInfoParamPtr == nullptr) return;
    writeSnapOut(textName(f, "snap_out.txt").c_str(), facesOf(f), f->mFfdResult);
}

void writeAttributeTextV0(TzFaceInfo* f) {
    const FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    if (d == nullptr || d->drawAttrFlag == 0 || f->mFaceInfoParamPtr == nullptr || facesOf(f) == 0) return;
    writeAttrText(textName(f, "snap_out_attr.txt").c_str(), facesOf(f), f->mFfdResult, f->mAttrResult);
}

void drawDetectionV0(TzFaceInfo* f) {
    const FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    img_info* image = f->mImageData;
    const FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    if (d == nullptr || image == nullptr || p == nullptr || image->planes[0] == nullptr || f->mAttrResult == nullptr)
        return;
    const int32_t n = facesOf(f);
    if (d->drawAttrFlag != 0) {
        const int32_t line = image->scanline / 50;
        const int32_t x = static_cast<int32_t>(image->stride * 0.1);
        auto print = p->isFrontCamera != 0 ? &printStringMirror_FD : &printString_FD;
        static constexpr std::array<int, 10> kSlots = {kAttrAge,   kAttrGender, kAttrSkinLuma, kAttrSkinType,
                                                       kAttrSkinU, kAttrSkinV,  kAttrYellow,   kAttrBlack,
                                                       kAttrWhite, kAttrBrown};
        static constexpr std::array<const char*, 10> kLabels = {"age",    "gender", "skinLuma", "skinType", "skin_u",
                                                                "skin_v", "yellow", "black",    "white",    "brown"};
        for (int32_t i = 0; i < n; ++i) {
            const int32_t* a = f->mAttrResult + i * kFaceAttrSlots;
            const FfdFace& r = f->mFfdResult[i];
            char text[64];
            for (int k = 0; k < 13; ++k) {
                if (k < 10)
                    std::snprintf(text, sizeof(text), "%s: %d", kLabels[k], a[kSlots[k]]);
                else
                    std::snprintf(text, sizeof(text), "%s: %f", k == 10 ? "pitch" : k == 11 ? "roll" : "yaw",
                                  static_cast<double>(k == 10 ? r.pitch : k == 11 ? r.roll : r.yaw));
                print(text, 0, 255, image->planes[0], x, (13 * i + k + 1) * line, image->stride, image->scanline);
            }
        }
    }
    if (d->drawRectFlag != 0) {
        fd_image_t target = targetOf(image, image->stride, image->scanline);
        for (int32_t i = 0; i < n; ++i) {
            const FfdFace& r = f->mFfdResult[i];
            drawRect_FD(&target, {r.left, r.top, r.right, r.bottom}, 8, 255, 255, 0);
            for (int k = 0; k < kFaceLandmarkSlots; ++k) {
                const bool clear = r.points[k].flag == 0;
                drawPoint_FD(&target, {r.points[k].x, r.points[k].y}, 6, clear ? 255 : 0, clear ? 0 : 255, 255);
            }
        }
    }
    if (d->dumpFlag >= 1) {
        char name[512];
        if (d->dumpFlag > 1)
            std::snprintf(name, sizeof(name), "%sfbdump/%s_%dx%d_%dx%d_fd-snap-out.yuv", fbdumpDumpPath().c_str(),
                          d->simulationName, p->width, p->height, p->stride, p->scanline);
        else
            std::snprintf(name, sizeof(name), "%sfbdump/IMG%s_%dx%d_%dx%d_fd-snap-out.yuv", fbdumpDumpPath().c_str(),
                          d->currentTime, p->width, p->height, p->stride, p->scanline);
        if (!dumpPlanesAt("saveDumpData_FD", ANDROID_LOG_DEBUG, image->planes[0], image->planes[1], image->stride,
                          image->scanline, name))
            FD_LOGE(f->mDebugLevel, "pBuffer is NULL!!!");
    }
}

}  // namespace faceinfo
