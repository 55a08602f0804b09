// What both skin-detection implementations share: the model and its init records, the mask
// geometry, the image records of a frame, and the mask dump switch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"

#include "faceinfo/v0/ffd/TzFaceInfo.h"
#include "faceinfo/v1/FaceInfoV1Types.h"

class TzFaceInfoV1;

namespace faceinfo {

constexpr const char* kSkinLibraryV1 = "/odm/lib64/libtz-ai-beauty-body-detection.so";
constexpr const char* kSkinLibraryV2 = "/odm/lib64/libTZAlgoCamAIBeautyBodyDetection.so";
constexpr const char* kSkinLibraryIndian = "/odm/lib64/libtz-ai-beauty-body-detection-in.so";
constexpr const char* kSkinModel = "/odm/etc/camera/fb_model/beauty_body.bin";
constexpr const char* kSkinModelIndian = "/odm/etc/camera/fb_model/beauty_body_indian.dla";
constexpr const char* kSkinConfig = "/odm/etc/camera/BodySeg.json";
constexpr const char* kSkinCacheDevice = "/data/data/com.tavro.camera/fb_cache";
constexpr const char* kSkinCacheShipped = "/odm/etc/camera/fb_cache";
constexpr const char* kSkinCachePath = "/data/data/com.tavro.camera/fb_cache/body_detect";
constexpr const char* kSkinDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump";
constexpr int kSkinMaskWidth = 640;
constexpr int kSkinMaskHeight = 480;

// Model description (40 bytes) and init record (64 bytes) handed to the library's init.
struct SkinModelConfig {
    const char* modelPath;
    void* modelData;
    uint64_t modelSize;
    const char* libDir;
    const char* cachePath;
};
struct SkinInitParam {
    SkinModelConfig* config;
    uint64_t reserved8;
    const char* configPath;
    int32_t versionId;
    uint8_t reserved28[36];
};

struct SkinModel {
    SkinModelConfig config;
    SkinInitParam init;
    bool indian = false;
};

// Whose registration texts a step logs: generation 0's skin detection or version 3's.
enum class SkinTexts { kV0, kV3 };

// Registration steps before the library: device texts and country region (by the given rule),
// face-beauty values, the model cache copy, the model read into a tracked buffer. 0, or -1 with
// nothing held.
using CountryRegionFn = int32_t (*)(const char* version, const char* region, const char* language);
int prepareSkinModel(SkinModel* model, CountryRegionFn region = nullptr, SkinTexts texts = SkinTexts::kV0);
void releaseSkinModel(SkinModel* model);
// The library's log level: 1, or "vendor.tavro.skindetect.loglevel" when property reading is on.
int skinLibraryLogLevel();
// Whether the mask dump is asked for ("vendor.tavro.skindetect.dump" >= 1, property reading on).
bool skinMaskDumpEnabled();

// Copies a directory tree (device paths) without overwriting; 0 when every entry was copied.
int copyTree(const char* from, const char* to);

// The frame's planes and orientation, both generations' descriptors (a null orientation is 0).
inline const uint8_t* lumaOf(const img_info* f) { return f->planes[0]; }
inline const uint8_t* chromaOf(const img_info* f) { return f->planes[1]; }
inline int32_t orientationOf(const img_info* f) { return f->orientation != nullptr ? *f->orientation : 0; }
inline const uint8_t* lumaOf(const faceinfov1::img_info* f) { return f->planeY; }
inline const uint8_t* chromaOf(const faceinfov1::img_info* f) { return f->planeUV; }
inline int32_t orientationOf(const faceinfov1::img_info* f) {
    return f->orientationPtr != nullptr ? *f->orientationPtr : 0;
}

// Fills the input and output records of the adapter's image type from the object's frame and mask.
template <class Image, class Face>
bool fillSkinImages(Face* f, int32_t format, Image* in, Image* out) {
    const auto* frame = f->mImageData;
    SkinMaskData* mask = f->mSkinMask;
    if (frame == nullptr || mask == nullptr || mask->Y == nullptr) return false;
    *in = Image();
    *out = Image();
    in->imageWidth = frame->width;
    in->imageHeight = frame->height;
    in->numPlane = 2;
    in->orientation = orientationOf(frame);
    in->format = format;
    in->planes[0].width = frame->width;
    in->planes[0].height = frame->height;
    in->planes[0].stride = frame->stride;
    in->planes[0].scanline = frame->scanline;
    in->planes[0].data = const_cast<uint8_t*>(lumaOf(frame));
    in->planes[1].data = const_cast<uint8_t*>(chromaOf(frame));
    out->imageWidth = kSkinMaskWidth;
    out->imageHeight = kSkinMaskHeight;
    out->imageSize = kSkinMaskWidth * kSkinMaskHeight;
    out->numPlane = 1;
    out->orientation = in->orientation;
    out->format = 1;
    out->planes[0].width = out->planes[0].stride = kSkinMaskWidth;
    out->planes[0].height = out->planes[0].scanline = kSkinMaskHeight;
    out->planes[0].plane_size = kSkinMaskWidth * kSkinMaskHeight;
    out->planes[0].data = mask->Y;
    return true;
}

// Writes the mask geometry back, as the library left plane 0 of the output.
template <class Image>
void takeMaskGeometry(const Image& out, SkinMaskData* mask) {
    mask->width = out.planes[0].width;
    mask->height = out.planes[0].height;
    mask->stride = out.planes[0].stride;
    mask->scanline = out.planes[0].scanline;
}

// Logs the two records as the process does.
void logSkinImages(int32_t inWidth, int32_t inHeight, int32_t stride, int32_t scanline, const void* data0,
                   const void* data1, int32_t format, int32_t orientation);

// Runs write while every mask byte is multiplied by 40 (modulo 256), then restores the mask.
template <typename Write>
void dumpScaledMask(uint8_t* mask, int32_t bytes, Write write) {
    if (mask == nullptr || bytes <= 0) return;
    auto* saved = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), __FILE__, __LINE__));
    if (saved == nullptr) return;
    std::memcpy(saved, mask, static_cast<size_t>(bytes));
    for (int32_t i = 0; i < bytes; ++i) mask[i] = static_cast<uint8_t>(mask[i] * 40);
    write();
    std::memcpy(mask, saved, static_cast<size_t>(bytes));
    DIZMemTrace::Native::free(saved, __FILE__, __LINE__);
}

// Writes the (scaled) mask under "<folder>/IMG<time>_<w>x<h>_<stride>x<scanline>.gray", or with
// the simulation name when the debug record asks for it (dumpFlag 2 or more, read unsigned in
// generation 1); no debug record, no dump.
template <class Face, class Image>
void dumpSkinMask(const Face* f, const Image* out) {
    const FaceInfoDebug_t* debug = f->mFaceInfoDebugPtr;
    if (debug == nullptr) return;
    char name[512];
    const auto& p = out->planes[0];
    const bool simulationNamed = std::is_same_v<Face, TzFaceInfoV1> ? faceinfov1::debugSwitch(debug->dumpFlag) >= 2
                                                                     : debug->dumpFlag >= 2;
    if (simulationNamed) {
        std::snprintf(name, sizeof(name), "%s/%s_%ux%u_%ux%u.gray", kSkinDumpFolder, debug->simulationName,
                      out->imageWidth, out->imageHeight, p.stride, p.scanline);
    } else {
        char time[128];
        android::getFormatTime(time, sizeof(time));
        std::snprintf(name, sizeof(name), "%s/IMG%s_%ux%u_%ux%u.gray", kSkinDumpFolder, time, out->imageWidth,
                      out->imageHeight, p.stride, p.scanline);
    }
    android::DIZDump::dumpImage(name, p.data, static_cast<size_t>(out->imageWidth) * out->imageHeight);
}

}  // namespace faceinfo
