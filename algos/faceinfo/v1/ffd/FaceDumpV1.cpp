/*
 * Writes frames and their parameters out under fbdump, and brings a stored frame back in place of
 * a captured one. The input dump puts the parameters into the file name; simulation parses a name,
 * sizes a buffer from it, fills the buffer and only then points the image at it. After a
 * detection, one function logs and writes the text results, and another draws into the frame's own
 * pixels and then dumps it. The entry points share one TzFaceInfoV1 object, whose simulation
 * buffer stays allocated between calls because the image planes point into it.
 */
#include "FaceDumpV1.h"

#include <android/log.h>
#include <cutils/properties.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "FaceDebugV1.h"
#include "TzFaceInfoV1.h"
#include "faceinfo/v0/utils/FaceDebugDump.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/utils/FaceSimulation.h"

namespace faceinfo {

namespace {

// Size of the local tables that applyName copies out whole. Non-null preFaceArray and preGender
// must each have room for this many entries, and those after the named faces become zero: three
// named faces leave seven zero records.
constexpr int kPreviewRecords = 10;

int32_t orientationOf(const faceinfov1::img_info* image) {
    return image->orientationPtr != nullptr ? *image->orientationPtr : 0;
}

// Copies the plane pointers, not the pixels, so drawing through the view changes the image itself.
// The view's stride and scanline can be replaced without touching the image, as dumpInputV1 does.
DebugImageView viewOf(const faceinfov1::img_info* image) {
    DebugImageView v{};
    v.width = image->width;
    v.height = image->height;
    v.stride = image->stride;
    v.scanline = image->scanline;
    v.luma = image->planeY;
    v.chroma = image->planeUV;
    return v;
}

// Name part after "IMG": the simulation name when fbdumpOut asks for it, else the call's time.
const char* nameStem(const faceinfov1::FaceInfoDebug_t* d) {
    return faceinfov1::debugSwitch(d->dumpFlag) >= 2 ? d->simulationName : d->currentTime;
}

// A group photo or a missing array gives 0, so callers can index preFaceArray up to the result
// without another check. Otherwise the count is held between 0 and kNameFaces, the size of the
// array dumpInputV1 fills; -1 becomes 0.
int32_t previewFaceCount(const faceinfov1::FaceInfoParam_t* p) {
    if (p->isGroupPhoto != 0 || p->preFaceArray == nullptr) return 0;
    return std::max(0, std::min(p->preFaceNum, kNameFaces));
}

// The name's values into the parameters and debug record; the preview faces only when the name
// carries exactly the count it names.
void applyName(TzFaceInfoV1* f, const char* name) {
    faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    faceinfov1::FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    const int32_t level = f->logLevel;
    const SimulationName s = parseSimulationName(name);
    if (!applyNameValues(s, p, d, level) || !s.facesTaken) return;
    faceinfov1::vega_face_t records[kPreviewRecords] = {};
    int32_t genders[kPreviewRecords] = {};
    for (int i = 0; i < s.faceItems; ++i) {
        const NameFace& face = s.faces[i];
        records[i].left = static_cast<float>(face.left);
        records[i].top = static_cast<float>(face.top);
        records[i].right = static_cast<float>(face.right);
        records[i].bottom = static_cast<float>(face.bottom);
        genders[i] = face.gender;
        FD_LOGD(level, "simulation: PreFace:[%d]:[%f,%f,%f,%f], preGender: %d", i, static_cast<double>(records[i].left),
                static_cast<double>(records[i].top), static_cast<double>(records[i].right),
                static_cast<double>(records[i].bottom), face.gender);
    }
    // The value is taken as a percentage: 87 gives gender 1 and probability 0.87, while 50 gives
    // gender 0 and probability 0.5, because the test is strictly above 50.
    const int32_t last = s.faces[s.faceItems - 1].gender;
    records[0].gender = last > 50 ? 1 : 0;
    records[0].genderProbability = static_cast<float>(last) / 100.0f;
    if (p->preFaceArray != nullptr) std::memcpy(p->preFaceArray, records, sizeof(records));
    if (p->preGender != nullptr) std::memcpy(p->preGender, genders, sizeof(genders));
}

// Points the frame at the simulation buffer (already filled) and gives it its hardware buffer.
void takeSimulationFrame(TzFaceInfoV1* f, int32_t stride, const char* name, int64_t bytesRead) {
    faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    faceinfov1::img_info* image = f->mImageData;
    faceinfov1::FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    // Luma takes stride x scanline bytes and chroma follows at once: with stride 1280 and scanline
    // 960, planeUV starts at offset 1228800. The cast makes the product 64-bit.
    const int64_t n = static_cast<int64_t>(stride) * p->scanline;
    image->width = p->width;
    image->height = p->height;
    image->stride = stride;
    image->scanline = p->scanline;
    image->pitchY = image->pitchUV = stride;
    image->planeY = f->mSimulateBuffer;
    image->planeUV = f->mSimulateBuffer + n;
    // The image borrows the debug record's orientation, so that record must live as long as the
    // image uses the pointer.
    image->orientationPtr = &d->deviceOrientation;
    FD_LOGI(f->logLevel, "fbSimulateBuffer:%p, read dump:%s, lengthyuv:%d", static_cast<void*>(f->mSimulateBuffer),
            name, static_cast<int>(bytesRead));
    void* buffer = simulationHardwareBuffer(f->mSimulateBuffer, p->width, stride, p->scanline);
    if (buffer == nullptr) {
        FD_LOGE(f->logLevel, "faceinfo pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!");
        return;
    }
    FD_LOGI(f->logLevel, "simulation: set hardwareBuffer -> %p, (old %p) stride:%d, scanline:%d", buffer,
            p->hardwareBuffer, stride, p->scanline);
    p->hardwareBuffer = buffer;
}

// Replaces the object's simulation buffer. The old block is freed first, so earlier pointers into
// it end here; the new one belongs to f and outlives the call. A size of zero or less still frees
// the old block and returns null. The caller must fill the new buffer before pointing the image at
// it.
uint8_t* newSimulationBuffer(TzFaceInfoV1* f, int64_t bytes) {
    if (f->mSimulateBuffer != nullptr) {
        DIZMemTrace::Native::free(f->mSimulateBuffer, __FILE__, __LINE__);
        f->mSimulateBuffer = nullptr;
    }
    if (bytes <= 0) return nullptr;
    f->mSimulateBuffer = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), __FILE__, __LINE__));
    return f->mSimulateBuffer;
}

// The frame's geometry changes only with a frame that has it: a failure keeps the caller's image.
void readYuvData8Bit(TzFaceInfoV1* f, const char* name, const char* path) {
    // The name goes first because it can change the stride and scanline that size the buffer
    // below.
    applyName(f, name);
    faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    const int64_t n = static_cast<int64_t>(p->stride) * p->scanline;
    if (n <= 0 || newSimulationBuffer(f, n * 3 / 2) == nullptr) {
        FD_LOGE(f->logLevel, "fbSimulateBuffer is NULL,failed!!!");
        return;
    }
    // Only a negative result stops here; a byte count from 0 upwards goes on to replace the frame.
    const int64_t got = readZeroFilled(path, f->mSimulateBuffer, static_cast<size_t>(n * 3 / 2));
    if (got < 0) {
        FD_LOGD(f->logLevel, "simulation: read fail, inputpath: %s", path);
        return;
    }
    takeSimulationFrame(f, p->stride, name, got);
}

// Simulates from a P010 file, whose samples take two bytes each, by converting it to 8-bit NV21.
// The stride is in bytes at first: 2560 with scanline 960 gives n = 3686400 bytes to read. It is
// then halved to 1280, and the NV21 frame needs n / 2 = 1843200 bytes. The P010 block is temporary
// and is freed on each path after its allocation, while the simulation buffer stays with f.
void readYuvData10Bit(TzFaceInfoV1* f, const char* name, const char* path) {
    applyName(f, name);
    faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    const int64_t n = static_cast<int64_t>(p->stride) * p->scanline * 3 / 2;
    if (n <= 0 || n > INT32_MAX) {
        FD_LOGE(f->logLevel, "simulation: Invalid buffersize calculated: %lld", static_cast<long long>(n));
        return;
    }
    p->stride /= 2;
    auto* p010 = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(n), __FILE__, __LINE__));
    if (p010 == nullptr) {
        FD_LOGE(f->logLevel, "faceinfo pBuffer2 is NULL, DIZ_MEM_MALLOC failed!!!");
        return;
    }
    if (newSimulationBuffer(f, n / 2) == nullptr) {
        FD_LOGE(f->logLevel, "faceinfo pBuffer is NULL, DIZ_MEM_MALLOC failed!!!");
        DIZMemTrace::Native::free(p010, __FILE__, __LINE__);
        return;
    }
    const int64_t got = readZeroFilled(path, p010, static_cast<size_t>(n));
    if (got < 0) {
        FD_LOGD(f->logLevel, "simulation: read fail, inputpath: %s", path);
    } else {
        // Bytes that the conversion does not write stay zero. The source stride is passed as
        // p->stride * 2 because p->stride has already been halved to the NV21 row length.
        std::memset(f->mSimulateBuffer, 0, static_cast<size_t>(n / 2));
        DIZFormatConverter::p010LSB2NV21(p010, f->mSimulateBuffer, p->width, p->height, p->stride * 2,
                                                 p->scanline, p->stride, p->scanline);
        // NV21 only with the converted frame: a failed read keeps the caller's frame and its format.
        f->mImageData->pixelFormat = 3;
        takeSimulationFrame(f, p->stride, name, got);
    }
    DIZMemTrace::Native::free(p010, __FILE__, __LINE__);
}

bool tenBitSimulation() {
    // With the flag off the property is not read and files are taken as 8-bit. Otherwise it is
    // read on each call, and an unset property or text that does not start with a number counts as
    // 0.
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.camera.faceinfo.simu_10bit", value, "0");
    return std::atoi(value) != 0;
}

// The dump path is joined to "fbdump" without a separator, so it has to bring its own. A 1280x960
// frame with equal stride and scanline gives a name ending in "_1280x960_1280X960_snap_out.txt".
// Names over 511 characters are cut.
std::string resultName(const TzFaceInfoV1* f, const char* suffix) {
    const faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    char name[512];
    std::snprintf(name, sizeof(name), "%sfbdump/IMG%s_%dx%d_%dX%d_%s", fbdumpDumpPath().c_str(),
                  nameStem(f->mFaceInfoDebugPtr), p->width, p->height, p->stride, p->scanline, suffix);
    return name;
}

}  // namespace

// The frame is written before anything is drawn, so the file holds no rectangles from this call. A
// failed dump returns early and leaves the frame undrawn. The parameters, image and debug record
// must be present.
void dumpInputV1(TzFaceInfoV1* f) {
    faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    faceinfov1::img_info* image = f->mImageData;
    const faceinfov1::FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    const int32_t faces = previewFaceCount(p);
    NameFace named[kNameFaces] = {};
    for (int i = 0; i < faces; ++i) {
        const faceinfov1::vega_face_t& pre = p->preFaceArray[i];
        named[i] = {static_cast<int32_t>(pre.left), static_cast<int32_t>(pre.top), static_cast<int32_t>(pre.right),
                    static_cast<int32_t>(pre.bottom), p->preGender != nullptr ? p->preGender[i] : 0};
    }
    // The luma ratio becomes a whole percentage with the fraction dropped, so 0.256 is stored as
    // 25.
    const int32_t numbers[7] = {orientationOf(image), p->iso, p->colorTemperature,
                                static_cast<int32_t>(p->faceLumaRatio * 100), p->cameraId, p->zoomRatio,
                                p->faceBeautyType};
    const std::string name =
        inputDumpName(fbdumpDumpPath(), d->currentTime, p->width, p->height, p->stride, p->scanline, numbers, 7,
                      p->isGroupPhoto != 0 ? 0 : p->preFaceNum, named);
    if (!dumpPlanesAt("saveDumpDataFD", ANDROID_LOG_DEBUG, image->planeY, image->planeUV, p->stride, p->scanline,
                      name.c_str(), "faceinfo_debug_info")) {
        FD_LOGE(f->logLevel, "pBuffer is NULL,failed!!!");
        return;
    }
    // Needs exactly 1, whereas drawDetectionV1 accepts any non-zero value; 2 therefore draws the
    // detection but not these preview rectangles.
    if (d->drawRectFlag != 1) return;
    DebugImageView view = viewOf(image);
    view.stride = p->stride;
    view.scanline = p->scanline;
    for (int i = 0; i < faces; ++i) {
        // Coordinates are capped at the stride and scanline: with stride 1280, a right edge of
        // 1400 becomes 1280. Negative values pass on unchanged.
        const DebugRect r{std::min(p->stride, named[i].left), std::min(p->scanline, named[i].top),
                          std::min(p->stride, named[i].right), std::min(p->scanline, named[i].bottom)};
        drawRectFD(&view, r, 6, {255, 0, 0});
    }
}

void simulateInputV1(TzFaceInfoV1* f) {
    const int32_t level = f->logLevel;
    std::string entry;
    const bool found = findSimulationInput(&entry, [level](const char* n) { FD_LOGD(level, "d_name:%s", n); });
    if (!found) {
        FD_LOGE(level, "Simulation find InputYuv error, failed!!!");
        return;
    }
    const std::string path = std::string(kSimulationFolder) + entry;
    FD_LOGD(level, "inputYuvName:%s, inputpath:%s", entry.c_str(), path.c_str());
    // The property alone chooses the reader; neither the file's name nor its content is consulted
    // for the sample depth.
    if (tenBitSimulation())
        readYuvData10Bit(f, entry.c_str(), path.c_str());
    else
        readYuvData8Bit(f, entry.c_str(), path.c_str());
}

// Relies on the result buffers being present; detectFaces checks the object and calls this only
// after a successful detection. The log lines need no debug record, but the files do.
void logAndWriteResultsV1(TzFaceInfoV1* f, int32_t level) {
    const int32_t n = std::max(0, std::min(f->mFfdResultWithFaceNum->faceNum, kFaceInfoMaxFaces));
    const faceinfov1::img_info* image = f->mImageData;
    for (int32_t i = 0; i < n; ++i) {
        const FfdFace& r = f->mFfdResult[i];
        const int32_t* a = f->mAttrResult + i * kFaceAttrSlots;
        const int32_t w = r.right - r.left;
        const int32_t h = r.bottom - r.top;
        // Whole-number ratio of frame to face size: a frame 4000 wide and a face 500 wide give 8.
        // A zero-sized face or a missing image gives 0 instead of a division by zero or a null
        // access.
        FD_LOGD(level, "Face[%d]/[%d] scale = [%d %d]", i, n, w != 0 && image != nullptr ? image->width / w : 0,
                h != 0 && image != nullptr ? image->height / h : 0);
        FD_LOGD(level, "[%d]G%dA%dL%dT%dY%dB%dW%dB%d", i, a[kAttrGender], a[kAttrAge], a[kAttrSkinLuma],
                a[kAttrSkinType], a[kAttrYellow], a[kAttrBlack], a[kAttrWhite], a[kAttrBrown]);
    }
    const faceinfov1::FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    if (d == nullptr || f->mFaceInfoParamPtr == nullptr) return;
    // The attribute file needs at least one face, while the snap-out writer is also called with a
    // count of 0.
    if (d->drawAttrFlag != 0 && n > 0)
        writeAttrText(resultName(f, "snap_out_attr.txt").c_str(), n, f->mFfdResult, f->mAttrResult);
    if (d->snapOutFlag != 0) writeSnapOut(resultName(f, "snap_out.txt").c_str(), n, f->mFfdResult);
}

void drawDetectionV1(TzFaceInfoV1* f, int32_t level) {
    const faceinfov1::FaceInfoDebug_t* d = f->mFaceInfoDebugPtr;
    faceinfov1::img_info* image = f->mImageData;
    const faceinfov1::FaceInfoParam_t* p = f->mFaceInfoParamPtr;
    if (d == nullptr || image == nullptr || p == nullptr || image->planeY == nullptr) return;
    const int32_t n = std::max(0, std::min(f->mFfdResultWithFaceNum->faceNum, kFaceInfoMaxFaces));
    // The texts need both switches, the rectangles and points only drawRectFlag. Texts are drawn
    // first, so the shapes lie over them.
    if (d->drawAttrFlag != 0 && d->drawRectFlag != 0) {
        // The texts go into the luma rows as laid out, stride x scanline.
        const int32_t line = image->scanline / 50;
        auto print = p->isFrontCamera != 0 ? &printStringMirrorFD : &printStringFD;
        for (int32_t i = 0; i < n; ++i) {
            const FfdFace& r = f->mFfdResult[i];
            const int32_t* a = f->mAttrResult + i * kFaceAttrSlots;
            char text[13][64];
            // Slots and labels are paired by index, so an attribute added to one list must be
            // added to the other at the same place, and the fixed counts below must follow.
            const int ints[10] = {kAttrAge,    kAttrGender, kAttrSkinLuma, kAttrSkinType, kAttrSkinU,
                                  kAttrSkinV,  kAttrYellow, kAttrBlack,    kAttrWhite,    kAttrBrown};
            const char* labels[10] = {"age", "gender", "skinLuma", "skinType", "skin_u",
                                      "skin_v", "yellow", "black", "white", "brown"};
            for (int k = 0; k < 10; ++k) std::snprintf(text[k], sizeof(text[k]), "%s: %d", labels[k], a[ints[k]]);
            std::snprintf(text[10], sizeof(text[10]), "pitch: %f", static_cast<double>(r.pitch));
            std::snprintf(text[11], sizeof(text[11]), "roll: %f", static_cast<double>(r.roll));
            std::snprintf(text[12], sizeof(text[12]), "yaw: %f", static_cast<double>(r.yaw));
            // With scanline 960 a line is 19 rows (960 / 50), so the thirteen texts sit from top +
            // 19 to top + 247, starting 19 pixels left of the face.
            for (int k = 0; k < 13; ++k)
                print(text[k], 0, 255, image->planeY, r.left - line, r.top + (k + 1) * line, image->stride,
                      image->scanline);
        }
    }
    if (d->drawRectFlag != 0) {
        DebugImageView view = viewOf(image);
        for (int32_t i = 0; i < n; ++i) {
            const FfdFace& r = f->mFfdResult[i];
            FD_LOGE(level, "drawRectFD  start!!!!");
            drawRectFD(&view, {r.left, r.top, r.right, r.bottom}, 8, {255, 255, 0});
            for (int k = 0; k < kFaceLandmarkSlots; ++k)
                drawPointFD(&view, {r.points[k].x, r.points[k].y}, 6,
                            r.points[k].flag == 0 ? DebugColor{255, 0, 255} : DebugColor{0, 255, 255});
        }
    }
    // The dump comes last so that the file shows the drawings, and it is written even when both
    // drawing switches are off. At 1 the name begins with "IMG" and the call's time, from 2
    // upwards with the simulation name alone.
    if (faceinfov1::debugSwitch(d->dumpFlag) >= 1) {
        char name[512];
        if (faceinfov1::debugSwitch(d->dumpFlag) >= 2)
            std::snprintf(name, sizeof(name), "%sfbdump/%s_%dx%d_%dx%d_fd-snap-out.yuv", fbdumpDumpPath().c_str(),
                          d->simulationName, p->width, p->height, p->stride, p->scanline);
        else
            std::snprintf(name, sizeof(name), "%sfbdump/IMG%s_%dx%d_%dx%d_fd-snap-out.yuv", fbdumpDumpPath().c_str(),
                          d->currentTime, p->width, p->height, p->stride, p->scanline);
        if (!dumpPlanesAt("saveDumpDataFD", ANDROID_LOG_DEBUG, image->planeY, image->planeUV, image->stride,
                          image->scanline, name, "faceinfo_debug_info"))
            FD_LOGE(level, "pBuffer is NULL!!!");
    }
}

}  // namespace faceinfo
