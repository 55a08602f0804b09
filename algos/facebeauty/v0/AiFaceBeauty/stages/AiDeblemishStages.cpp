/*
 * Runs a retouch library over the output image, in one of two variants that differ in library,
 * model file and parameter record. init loads the model and the library into mDIZHandle; process
 * then checks the request, lets getParameters turn the faces into a level and boxes, and calls the
 * library. The In variant writes to a separate buffer that is copied back on success, while the Cn
 * variant works directly on the image. Boxes, genders and the level are members rewritten during
 * process, so one stage object must not process two captures at the same time.
 */
#include "AiDeblemishStages.h"

#include <cutils/properties.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v0/AiFaceBeauty/AIRetouch.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace {

// Records of the AI retouch libraries.
struct InParam {
    // Set from mLevel, which for this variant is one of 0, 0.33, 0.67 and 1.
    float level;
    int32_t reserved4;
    FbFaceBox* faces;
    // Gender of face 0 as a full integer, while gender1 takes just the low byte of face 1's value.
    int32_t gender0;
    uint8_t gender1;
    uint8_t reserved21[19];
    // Blocks of 96 bytes, one per face: eight LandmarkPoint entries of three 32-bit integers.
    void* landmarks;
    uint8_t reserved48[8];
    void* mask;
    uint8_t reserved64[8];
};
struct CnParam {
    // From 0 to 1, the same unit as in InParam but derived from the skin-soften strength.
    float level;
    int32_t reserved4;
    FbFaceBox* faces;
    uint8_t reserved16[16];
    float one;
    uint8_t reserved36[44];
};
struct MaskRecord {
    uint8_t* data;
    uint64_t size;
    int32_t width;
    int32_t height;
};
struct LandmarkPoint {
    int32_t x, y, zero;
};
struct InModel {
    uint8_t* data;
    uint64_t size;
    const char* libDir;
    const char* cachePath;
};
struct CnModel {
    const char* path;
    uint8_t* data;
    uint64_t size;
    const char* libDir;
    const char* cachePath;
};
struct InInit {
    InModel* model;
    uint8_t reserved8[8];
};
struct CnInit {
    CnModel* model;
    int32_t four;
    int32_t reserved12;
    const char* json;
    uint8_t reserved24[40];
};
// The records cross into a library loaded at run time, where neither compiler nor linker can
// compare layouts. A moved field would be read from the wrong offset, so the sizes and the key
// offsets are pinned here.
static_assert(sizeof(InParam) == 72 && offsetof(InParam, gender1) == 20 && offsetof(InParam, landmarks) == 40 &&
                  offsetof(InParam, mask) == 56,
              "In parameter record");
static_assert(sizeof(CnParam) == 80 && offsetof(CnParam, one) == 32, "Cn parameter record");
static_assert(sizeof(MaskRecord) == 24 && sizeof(LandmarkPoint) * 8 == 96, "mask and landmark records");
static_assert(sizeof(InModel) == 32 && sizeof(CnModel) == 40 && sizeof(InInit) == 16 && sizeof(CnInit) == 64 &&
                  offsetof(CnInit, json) == 16,
              "model and init records");

// Indexes into a detected face's points. Their order here is the order in which the entries are
// written to the landmark record.
constexpr int kLandmarksIn[8] = {35, 36, 37, 38, 39, 40, 72, 75};
constexpr const char* kAppCache = "/data/data/com.tavro.camera/fb_cache";
constexpr const char* kVendorCache = "/odm/etc/camera/fb_cache";

struct StageFiles {
    const char* library;
    const char* model;
    const char* cache;
};
constexpr StageFiles kIn{"/odm/lib64/libtz-ai-beauty-faceretouch-in.so",
                         "/odm/etc/camera/fb_model/big_face_retouch_indian.dla",
                         "/data/data/com.tavro.camera/fb_cache/faceretouch-in"};
constexpr StageFiles kCn{"/odm/lib64/libtz-ai-beauty-faceretouch-cn.so",
                         "/odm/etc/camera/fb_model/face_retouch_chinese.bin",
                         "/data/data/com.tavro.camera/fb_cache/faceretouch-cn"};

// Base 0 lets the property be written in decimal, hex or octal: 0x10 reads as 16 and 010 as 8. An
// unset or empty property gives def, but text that is not a number gives 0.
long debugProperty(const char* key, long def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") <= 0) return def;
    return std::strtol(value, nullptr, 0);
}

// The library's image record over a contiguous luma-then-chroma buffer.
Image imageOver(const FaceBeautyImage& img, uint8_t* data) {
    // Fills plane 0 alone, so the chroma position is not handed over but follows from stride times
    // scanline. The record borrows data and does not own it.
    Image out{};
    out.imageWidth = img.width;
    out.imageHeight = img.height;
    out.orientation = 270;
    out.format = img.format == 3 ? 5 : 6;
    out.planes[0].width = img.width;
    out.planes[0].height = img.height;
    out.planes[0].stride = img.stride;
    out.planes[0].scanline = img.scanline;
    out.planes[0].data = data;
    return out;
}

// The range check comes before the cast, because converting a double that does not fit an int32_t
// is undefined. The negated test also sends NaN to 0. The upper limit is inclusive and fractions
// are dropped: 12.9 becomes 12.
int32_t clampTo(double v, int32_t hi) {
    if (!(v > 0.0)) return 0;
    return v > hi ? hi : static_cast<int32_t>(v);
}

}  // namespace

namespace facebeauty {

ProcessDecrator* createAiDeblemishStage(bool india, const configParam_t* config) {
    if (india) return trackedNew<DIZAiDeblemishProcessIn>(__LINE__, config);
    return trackedNew<DIZAiDeblemishProcessCn>(__LINE__, config);
}

// Finds the two corners nearest to the point and moves the edge between them outward until the box
// is 1.25 times as long in that direction. For a box from (100, 100) to (300, 300) and the point
// (200, 280), the bottom corners are nearest at distance 120, so bottom becomes 100 + 1.25 * 200 =
// 350. Choosing the edge by the point makes this work for faces that lie sideways in the image
// too.
bool extendToNeck(FbFaceBox* box, int px, int py, int width, int height) {
    enum Corner { LT, LB, RB, RT };
    // Widened to 64 bits so that the differences below cannot overflow an int.
    const int64_t L = box->left, T = box->top, R = box->right, B = box->bottom;
    const uint32_t dL = static_cast<uint32_t>(std::llabs(px - L)), dR = static_cast<uint32_t>(std::llabs(px - R));
    const uint32_t dT = static_cast<uint32_t>(std::llabs(py - T)), dB = static_cast<uint32_t>(std::llabs(py - B));
    // Sums of the horizontal and vertical distance, indexed in the order of the Corner values; the
    // two orders must stay in step.
    const uint32_t dist[4] = {dL + dT, dL + dB, dR + dB, dR + dT};
    auto order = [&dist](Corner a, Corner b, Corner* first, Corner* second) {
        if (dist[a] <= dist[b]) {
            *first = a;
            *second = b;
        } else {
            *first = b;
            *second = a;
        }
    };
    Corner a1, b1, a2, b2, nearest, b3;
    // Both left corners share dL, so comparing dT with dB already ranks them.
    if (dT <= dB) {
        a1 = LT;
        b1 = LB;
    } else {
        a1 = LB;
        b1 = LT;
    }
    // A small knockout: the winner meets the next corner each time, and b1, b2 and b3 are the
    // three losers. The runner-up must be among them, which the next two choices settle. Ties go
    // to the first argument, so a point in the exact centre ends with the two left corners and
    // moves the left edge.
    order(a1, RB, &a2, &b2);
    order(a2, RT, &nearest, &b3);
    const Corner s = dist[b1] <= dist[b2] ? b1 : b2;
    const Corner second = dist[s] <= dist[b3] ? s : b3;
    auto is = [nearest, second](Corner x, Corner y) {
        return (nearest == x && second == y) || (nearest == y && second == x);
    };
    // The opposite edge stays fixed and the new position is measured from it, then limited to the
    // image.
    if (is(LT, LB))
        box->left = clampTo(static_cast<double>(R) - 1.25 * static_cast<double>(R - L), width);
    else if (is(LB, RB))
        box->bottom = clampTo(static_cast<double>(T) + 1.25 * static_cast<double>(B - T), height);
    else if (is(RB, RT))
        box->right = clampTo(static_cast<double>(L) + 1.25 * static_cast<double>(R - L), width);
    else if (is(LT, RT))
        box->top = clampTo(static_cast<double>(B) - 1.25 * static_cast<double>(B - T), height);
    else
        return false;
    return true;
}

}  // namespace facebeauty

DIZAiDeblemishStage::DIZAiDeblemishStage(const configParam_t* config, bool india)
    : ProcessDecrator(config), mIndia(india) {}

DIZAiDeblemishStage::~DIZAiDeblemishStage() {
    uninit();
    STAGE_LOG(4, "destroy %s", name());
}

void DIZAiDeblemishStage::uninit() {
    STAGE_LOG(4, "%s::uninit E", name());
    // The algorithm is shut down before its library is unloaded, and the wrapper object goes last
    // because both calls need it.
    if (mDIZHandle != nullptr) {
        mDIZHandle->uninitAlgo(nullptr);
        mDIZHandle->unLoadAlgoAPI();
        facebeauty::trackedDelete(mDIZHandle, __LINE__);
    }
    STAGE_LOG(4, "%s::uninit X", name());
}

void DIZAiDeblemishStage::init(snapshotInitParam_t* p) {
    if (p == nullptr) {
        mDIZHandle = nullptr;
        STAGE_LOG(1, "snapshot_init_param is NULL!!!");
        return;
    }
    // A repeated init keeps the loaded library and model, so the costly load is not done twice.
    if (mDIZHandle != nullptr) {
        STAGE_LOG(3, "mDIZHandle not NULL");
        return;
    }
    loadModel(p);
    STAGE_LOG(4, "%s::init X", name());
}

// Reads the model file into memory, loads the library and hands the model over. The early returns
// come before the wrapper is created and leave mDIZHandle null, in which case process logs an
// error and leaves the image alone.
void DIZAiDeblemishStage::loadModel(snapshotInitParam_t* p) {
    const StageFiles& files = mIndia ? kIn : kCn;
    // Taken before the cache copy and the file read, so the logged init time includes both.
    const int64_t start = android::getPresentTime();
    // The vendor's model cache, copied once into the application's folder (through the device root).
    if (dizfs::access(kAppCache, F_OK) != 0 && dizfs::access(kVendorCache, F_OK) == 0) {
        // The error_code overloads report failures without throwing, and a missing cache does not
        // stop the load.
        std::error_code ec;
        // Creates just the parent folders; the recursive copy then makes the cache folder itself.
        std::filesystem::create_directories(std::filesystem::path(dizfs::devicePath(kAppCache)).parent_path(), ec);
        std::filesystem::copy(dizfs::devicePath(kVendorCache), dizfs::devicePath(kAppCache),
                              std::filesystem::copy_options::recursive, ec);
        STAGE_LOG(2, "copy fb_cache");
    }
    FILE* f = dizfs::fopen(files.model, "rb");
    if (f == nullptr) {
        STAGE_LOG(1, "fopen '%s' failed!!!", files.model);
        return;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Covers an empty file as well as ftell's -1 on failure.
    if (size < 1) {
        if (mIndia)
            STAGE_LOG(1, "read file failed! bFaceModelPath:%s, bFaceFileSize: %d", files.model, static_cast<int>(size));
        else
            STAGE_LOG(1, "read file failed! modelPath: %s, fileSize: %d", files.model, static_cast<int>(size));
        std::fclose(f);
        return;
    }
    auto* model = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, static_cast<size_t>(size), __FILE__, __LINE__));
    if (model == nullptr) {
        if (mIndia)
            STAGE_LOG(1, "DIZ_MEM_MALLOC failed! bFaceFileSize: %d", static_cast<int>(size));
        else
            STAGE_LOG(1, "DIZ_MEM_MALLOC failed! fileSize: %d", static_cast<int>(size));
        std::fclose(f);
        return;
    }
    STAGE_LOG(3, "modelPath: %s, fileSize: %d", files.model, static_cast<int>(size));
    if (std::fread(model, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size))
        STAGE_LOG(1, "fread failed! length : %d", static_cast<int>(size));
    std::fclose(f);
    // Both model records point at the same buffer, and all four records are locals. Everything
    // behind these pointers is valid during initAlgo but not after this method returns.
    InModel inModel{model, static_cast<uint64_t>(size), nullptr, files.cache};
    CnModel cnModel{files.model, model, static_cast<uint64_t>(size), nullptr, files.cache};
    InInit inInit{&inModel, {}};
    CnInit cnInit{&cnModel, 4, 0, "/odm/etc/camera/AiFace.json", {}};
    STAGE_LOG(3, "modelData: %p, modelSize: %d, libDir: %s, cache_path: %s", static_cast<void*>(model),
              static_cast<int>(size), "null", files.cache);
    if (!mIndia) {
        // Defaults that the request can replace one by one through its enable flags. The ratio
        // multiplies the soften strength in getParameters, and a function value of 2 turns on the
        // neck extension there.
        aiDeblemishRatio = 4;
        aiDeblemishFunction = 1;
        STAGE_LOG(3, "snapshotInitParam aiDeblemishRatio_flag enable: %d, value: %d", p->aiDeblemishRatioFlag_enable,
                  p->aiDeblemishRatioFlag_value);
        if (p->aiDeblemishRatioFlag_enable != 0) aiDeblemishRatio = p->aiDeblemishRatioFlag_value;
        STAGE_LOG(3, "snapshotInitParam aiDeblemishFunction_flag enable: %d, value: %d",
                  p->aiDeblemishFunctionFlag_enable, p->aiDeblemishFunctionFlag_value);
        if (p->aiDeblemishFunctionFlag_enable != 0) aiDeblemishFunction = p->aiDeblemishFunctionFlag_value;
    }
    mDIZHandle = facebeauty::trackedNew<android::AIRetouch>(__LINE__);
    if (mDIZHandle != nullptr) {
        const int loaded = mDIZHandle->loadAlgoAPI(files.library, "AiDeblemish");
        if (loaded != 0) {
            STAGE_LOG(1, "loadAlgoAPI failed! ret = %d", loaded);
        } else {
            // The library's own level; the stage's lines keep the stage's level.
            const int libLevel = static_cast<int>(debugProperty("vendor.tavro.aideblemish.loglevel", 1));
            // The record type has to match the library chosen through files, and both choices hang
            // on mIndia.
            const int status = mIndia ? mDIZHandle->initAlgo(&inInit, libLevel) : mDIZHandle->initAlgo(&cnInit, libLevel);
            if (status != 0)
                STAGE_LOG(1, "initAlgo failed! ret = %d", status);
            else if (mIndia)
                STAGE_LOG(3, "DIZAiDeblemishProcessIn init time = %lld ms",
                          static_cast<long long>(android::getPresentTime() - start));
            else
                STAGE_LOG(3, "DIZAiDeblemishProcessCn init time = %lld ms",
                          static_cast<long long>(android::getPresentTime() - start));
        }
    }
    // Reached whether or not the library loaded and started, so the buffer is released on those
    // paths too.
    DIZMemTrace::Native::free(model, __FILE__, __LINE__);
}

// Fills the members that process hands to the library. It relies on process having checked pImgOut
// and, for the In variant, having allocated mLandmarks beforehand.
void DIZAiDeblemishStage::getParameters(snapshotProcessParam_t* p) {
    if (p->beautyParams == nullptr) {
        STAGE_LOG(1, "beautyParams is NULL!!!");
        return;
    }
    const int n = fbFaceCount(p->ffdResult) > 0 && p->ffdResult->faces != nullptr ? fbFaceCount(p->ffdResult) : 0;
    // Slots past this capture's faces keep what an earlier capture wrote.
    mFaceCount = std::min(n, 5);
    const FaceBeautyImage& img = *p->pImgOut;
    if (mIndia) {
        const int level = p->fbConfigParam != nullptr ? p->fbConfigParam->ParamLevel : 1;
        // Levels 0, 2 and 3 map to 0, 0.67 and 1. Level 1, other values and a missing
        // configuration give 0.33.
        mLevel = level == 0 ? 0.0f : level == 2 ? 0.67f : level == 3 ? 1.0f : 0.33f;
        STAGE_LOG(3, "faceNum: %d, mLevel: %.2f", n, static_cast<double>(mLevel));
        for (int i = 0; i < mFaceCount; ++i) {
            const FfdFace& f = p->ffdResult->faces[i];
            mFaceInfo[i] = FbFaceBox{f.left, f.top, f.right, f.bottom};
            auto* entry = reinterpret_cast<LandmarkPoint*>(mLandmarks + 96 * i);
            // The null test sits in the loop condition, so a failed landmark allocation still
            // leaves the box and the gender filled in.
            for (int k = 0; k < 8 && mLandmarks != nullptr; ++k)
                entry[k] = LandmarkPoint{f.points[kLandmarksIn[k]].x, f.points[kLandmarksIn[k]].y, 0};
            mGender[i] = p->faceInfoAnalyse != nullptr ? p->faceInfoAnalyse[i].getGender() : 0;
            STAGE_LOG(3, "mFaceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d], mGender = %d", i, f.left, f.top,
                      f.right, f.bottom, mGender[i]);
        }
        return;
    }
    float m = 0.0f;
    // The record has room for one level per image, so the strongest soften value among the faces
    // decides.
    for (int i = 0; i < n; ++i) m = std::max(m, p->beautyParams[i].value[kFbSkinSoften]);
    const float v = m * static_cast<float>(aiDeblemishRatio);
    // Strengths of 10 and 18 with a ratio of 4 give 72 and so a level of 0.72; a strength of 30
    // would give 120 and is capped at 1. Without faces the level is 0.
    mLevel = std::clamp(v, 0.0f, 100.0f) / 100.0f;
    STAGE_LOG(3, "faceNum: %d, mLevel: %.2f, aiDeblemishRatio: %d, aiDeblemishFunction: %d", n,
              static_cast<double>(mLevel), aiDeblemishRatio, aiDeblemishFunction);
    const bool draw = debugProperty("vendor.tavro.aideblemish.drawRect", 0) > 0;
    for (int i = 0; i < mFaceCount; ++i) {
        const FfdFace& f = p->ffdResult->faces[i];
        // The minimum starts high and the maximum at 0, so the first counted point replaces both
        // as long as its coordinates are positive.
        int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
        for (int k = 0; k < kFaceLandmarkSlots; ++k) {
            // These slots do not count towards the box, so whatever they hold cannot stretch it.
            if ((k >= 68 && k <= 70) || (k >= 173 && k <= 175) || (k >= 177 && k <= 179) || k == 254 || k == 255)
                continue;
            minX = std::min<int64_t>(minX, f.points[k].x);
            minY = std::min<int64_t>(minY, f.points[k].y);
            maxX = std::max<int64_t>(maxX, f.points[k].x);
            maxY = std::max<int64_t>(maxY, f.points[k].y);
        }
        // Measured before clamping, so a face at the image border gets the same margin as one in
        // the middle. With x from 400 to 720 the width is 320 and the margin 20, which gives 380
        // to 740.
        const double w = static_cast<double>(maxX - minX), h = static_cast<double>(maxY - minY);
        FbFaceBox& box = mFaceInfo[i];
        box.left = clampTo(static_cast<double>(minX) - w / 16, img.width);
        box.top = clampTo(static_cast<double>(minY) - h / 16, img.height);
        box.right = clampTo(static_cast<double>(maxX) + w / 16, img.width);
        box.bottom = clampTo(static_cast<double>(maxY) + h / 16, img.height);
        STAGE_LOG(3, "mFaceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", i, box.left, box.top, box.right,
                  box.bottom);
        // Works on the box that already has its margins. A height of 320 has grown to 360 by now
        // and becomes 450, unless the image ends earlier. Landmark 18 decides which edge moves.
        if (aiDeblemishFunction == 2) {
            if (!facebeauty::extendToNeck(&box, f.points[18].x, f.points[18].y, img.width, img.height))
                STAGE_LOG(1, "fail to contain neck");
            STAGE_LOG(3, "face rect scale (down): %f", 1.25);
            STAGE_LOG(3, "mFaceInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", i, box.left, box.top,
                      box.right, box.bottom);
        }
        if (draw) {
            // The view shares the image's planes, so the rectangle is drawn into the very picture
            // the library reads next.
            DebugImageView view{img.width, img.height, img.stride, img.scanline, {}, img.planes[0], img.planes[1]};
            drawRect(&view, DebugRect{box.left, box.top, box.right, box.bottom}, 8, DebugColor{255, 255, 0});
        }
    }
}

// Runs after init has created the handle. The checks up to the plane test return before anything
// is allocated or written, so a refused request leaves the image untouched.
void DIZAiDeblemishStage::process(snapshotProcessParam_t* p) {
    if (mDIZHandle == nullptr) {
        STAGE_LOG(1, "mDIZHandle is NULL!!!");
        return;
    }
    if (p == nullptr) {
        STAGE_LOG(1, "snapshotProcessParam is NULL!!!");
        return;
    }
    if (p->fbCommand == nullptr || p->fbCommand->aiDIZFbEnable == 0) {
        STAGE_LOG(3, "DIZFbEnable is 0, return!");
        return;
    }
    if (fbFaceCount(p->ffdResult) == 0) {
        STAGE_LOG(3, "faceNum is 0, return");
        return;
    }
    if (p->pImgOut == nullptr || p->ffdResult == nullptr) return;
    // The libraries read the luma plane and the chroma plane right after it as one buffer.
    const FaceBeautyImage& planes = *p->pImgOut;
    // imageOver passes one pointer, so a gap between the planes would make the library take
    // padding for chroma. With a stride of 4096 and a scanline of 3072, chroma has to start
    // exactly 12582912 bytes after luma.
    if (planes.planes[0] == nullptr || planes.stride <= 0 || planes.scanline <= 0 ||
        planes.planes[1] != planes.planes[0] + static_cast<size_t>(planes.stride) * static_cast<size_t>(planes.scanline)) {
        STAGE_LOG(1, "the chroma plane does not follow the luma plane, %s skipped", name());
        return;
    }
    // Held in an optional so that just the Cn variant opens a trace scope, which then lasts until
    // process returns.
    std::optional<DIZTraceScope> trace;
    if (!mIndia) trace.emplace("DIZAiDeblemishProcessCn::process");
    FaceBeautyImage& img = *p->pImgOut;
    facebeauty::stageDump(&img, p->fbCommand, p->fbCommand->aiDumpLevel, "AI", "in");
    // Full-size luma plus half as much chroma. The casts come first so that the product is
    // computed in size_t: 4096 by 3072 gives 18874368 bytes.
    const size_t frameBytes = static_cast<size_t>(std::max(img.stride, 0)) * static_cast<size_t>(std::max(img.scanline, 0)) * 3 / 2;
    uint8_t* output = nullptr;
    if (mIndia) {
        output = frameBytes >= 1 ? static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, frameBytes, __FILE__, __LINE__))
                                 : nullptr;
        if (output == nullptr) {
            STAGE_LOG(1, "outputData is NULL!!!");
            return;
        }
    }
    const int64_t start = android::getPresentTime();
    const int faces = std::max(fbFaceCount(p->ffdResult), 0);
    // Has to happen before getParameters, which writes the points into this block. It is sized for
    // all faces, though at most five entries are filled.
    if (mIndia && faces > 0)
        mLandmarks = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(static_cast<size_t>(faces), 96, __FILE__, __LINE__));
    getParameters(p);
    Image in = imageOver(img, img.planes[0]);
    // For Cn the output record is a copy of the input record with the same data pointer, so the
    // result lands directly in the image.
    Image out = mIndia ? imageOver(img, output) : in;
    InputImage input{&in, 1, 0};
    int status = 0;
    if (mIndia) {
        // A request without a skin mask hands an empty mask.
        const SkinMaskData* m = p->skinMaskData;
        // Declared outside the inner condition because param keeps its address until processImage
        // returns.
        MaskRecord mask{};
        if (m != nullptr && m->Y != nullptr && m->width > 0 && m->height > 0)
            mask = MaskRecord{m->Y, static_cast<uint64_t>(m->width) * static_cast<uint64_t>(m->height), m->width,
                              m->height};
        // Zero-initialised, so the reserved bytes reach the library as zeros and not as stack
        // contents.
        InParam param{};
        param.level = mLevel;
        param.faces = mFaceInfo;
        param.gender0 = mGender[0];
        param.gender1 = static_cast<uint8_t>(mGender[1] & 0xFF);
        param.landmarks = mLandmarks;
        param.mask = &mask;
        status = mDIZHandle->processImage(&input, &out, &param, nullptr, nullptr);
    } else {
        CnParam param{};
        param.level = mLevel;
        param.faces = mFaceInfo;
        param.one = 1.0f;
        STAGE_LOG(2, "AiDeblemish level: %.2f", static_cast<double>(mLevel));
        status = mDIZHandle->processImage(&input, &out, &param, nullptr, nullptr);
    }
    if (status != 0) STAGE_LOG(3, "processImagef failed! ret = %d", status);
    if (mIndia) {
        STAGE_LOG(3, "DIZAiDeblemishProcessIn process time = %lld ms",
                  static_cast<long long>(android::getPresentTime() - start));
        // A failed run skips the copy, and the image keeps its content from before the stage.
        if (status == 0) std::memcpy(img.planes[0], output, frameBytes);
        DIZMemTrace::Native::free(output, __FILE__, __LINE__);
        DIZMemTrace::Native::free(mLandmarks, __FILE__, __LINE__);
        // Cleared after the free because the pointer is a member: getParameters tests it, and a
        // stale address would pass that test in a later capture.
        mLandmarks = nullptr;
    } else {
        STAGE_LOG(3, "DIZAiDeblemishProcessCn process time = %lld ms",
                  static_cast<long long>(android::getPresentTime() - start));
    }
    facebeauty::stageDump(&img, p->fbCommand, p->fbCommand->aiDumpLevel, "AI", "out");
}
