/*
 * Fills the parameter block of one face analysis from the request's metadata, its holder and the
 * host's JSON values, and picks which preview faces go with it. One template, readMetaData, does
 * the work for both generations; Gen0 and Gen1 supply the face layout and coordinate type, and the
 * exported functions choose between them. Faces are gathered into two sets, one from the metadata
 * tags and one from the "face_data" string, and only at the end is one set copied to the caller's
 * arrays. That last choice also sets a flag per generation, so previewGenderAvailable describes
 * the latest run that got that far. The zoom helpers move coordinates between the full and the
 * zoomed frame and are shared with the exported functions.
 */
#include "FaceInfoMetadata.h"

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZAlgoBaseParams.h"
#include "FaceInfoCommon.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"

namespace faceinfo {

namespace {

// Slots in each preview array. The final copy in readMetaData moves all of them whatever the face
// count is, so the caller's two arrays must have at least this many entries.
constexpr int kPreviewFaces = 10;
// Size in ints of the buffer that "face_data" is unpacked into. The highest index read below is
// 1712, so the buffer must not become shorter than that.
constexpr int kFaceDataInts = 1717;
// "face_data" has room for four boxes: they start at int 1695, so the fourth ends at 1695 + 4 * 3
// + 3 = 1710, directly before the frame width at 1711. A larger limit would read the frame size as
// a box.
constexpr int kFaceDataFaces = 4;
constexpr const char* kPlatformTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kCaptureTag = "com.tavro.diz.capture.HalInputFaceROI";

// One flag per generation, indexed by kIndex. It changes only when readMetaData reaches its choice
// of source; a run that ends early with -2 leaves the value of the run before.
uint8_t gPreGenderAvailable[2] = {0, 0};

// One preview face in the form of its generation.
struct Gen0 {
    using Face = cv_face_t;
    using Coord = int32_t;
    static constexpr int kIndex = 0;
    // Age and gender are accepted and dropped, so that readMetaData can call both generations
    // alike. The memset leaves everything but the rectangle at zero.
    static void put(Face& f, Coord l, Coord t, Coord r, Coord b, int32_t, int32_t, int32_t) {
        std::memset(&f, 0, sizeof(f));
        f.rect[0] = l;
        f.rect[1] = t;
        f.rect[2] = r;
        f.rect[3] = b;
    }
    // Widened to 64 bits so that four large int32 edges cannot overflow. readMetaData takes a sum
    // of zero as a sign that the box is empty.
    static int64_t sum(const Face& f) { return int64_t{f.rect[0]} + f.rect[1] + f.rect[2] + f.rect[3]; }
    static int32_t left(const Face& f) { return f.rect[0]; }
    static int32_t right(const Face& f) { return f.rect[2]; }
    static int32_t top(const Face& f) { return f.rect[1]; }
    static int32_t bottom(const Face& f) { return f.rect[3]; }
};

// Counterpart of Gen0 for faces with float edges, which also carry age and gender. Both structs
// must offer the same names, since the templates below reach a face only through them.
struct Gen1 {
    using Face = faceinfov1::vega_face_t;
    using Coord = float;
    static constexpr int kIndex = 1;
    static void put(Face& f, Coord l, Coord t, Coord r, Coord b, int32_t age, int32_t genderClass, int32_t gender) {
        std::memset(&f, 0, sizeof(f));
        f.left = l;
        f.top = t;
        f.right = r;
        f.bottom = b;
        f.age = static_cast<float>(age);
        f.gender = genderClass;
        // The gender value is on a scale of 100, so 80 is stored as 0.8. A class that
        // previewGender turned into 100 gives 1.0.
        f.genderProbability = static_cast<float>(gender) / 100.0f;
    }
    static Coord sum(const Face& f) { return f.left + f.top + f.right + f.bottom; }
    static float left(const Face& f) { return f.left; }
    static float right(const Face& f) { return f.right; }
    static float top(const Face& f) { return f.top; }
    static float bottom(const Face& f) { return f.bottom; }
};

// Brings a computed coordinate to the type of the generation: float passes through unchanged,
// int32 goes through saturatedInt. Later edges are built on edges already converted, so in
// generation 0 the right edge inherits the conversion of the left one.
template <class G>
typename G::Coord cvt(float v) {
    if constexpr (std::is_same<typename G::Coord, float>::value)
        return v;
    else
        return saturatedInt(v);
}

// Faces, genders and count from one source. Faces and genders start zeroed, which makes it valid
// to copy all ten slots or to log slot 0 when the count is zero.
template <class G>
struct PreviewSet {
    std::vector<typename G::Face> faces = std::vector<typename G::Face>(kPreviewFaces);
    int32_t gender[kPreviewFaces] = {};
    int32_t count = 0;
};

// The index is checked before the array is touched. An index out of range gives null, the same as
// an empty slot, and readMetaData answers both with -2.
camera_metadata* requestMeta(android::AlgoProcessData* r) {
    if (r->metaIndex < 0 || r->metaIndex >= android::AlgoProcessData::kMaxBuffers) return nullptr;
    return r->logicMeta[r->metaIndex];
}

// Data and size start as null and zero, so a lookup that writes neither reads as an absent tag.
// The size is optional; faceTag asks for it to compare it with the record size in bytes.
void* tag(camera_metadata* meta, android::AlgoProcessData* r, const char* name, size_t* count = nullptr) {
    void* data = nullptr;
    size_t n = 0;
    android::DIZMetadata::getMetadata(meta, r->vendorTagMap, name, &data, &n);
    if (count != nullptr) *count = n;
    return data;
}

void* standardTag(camera_metadata* meta, int id) {
    void* data = nullptr;
    android::DIZMetadata::getMetadata(meta, id, &data);
    return data;
}

// A face tag holding the whole record, or null (logged) when it is shorter.
const PlatformFaceROIInfo* faceTag(camera_metadata* meta, android::AlgoProcessData* r, const char* name) {
    size_t bytes = 0;
    void* data = tag(meta, r, name, &bytes);
    if (data == nullptr) return nullptr;
    if (bytes < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_FACEINFO, "%s holds %zu bytes, %zu needed: not read", name, bytes, sizeof(PlatformFaceROIInfo));
        return nullptr;
    }
    return static_cast<const PlatformFaceROIInfo*>(data);
}

// ROICount is a signed count, at most 10 taken. A negative one takes no face and leaves the
// detector 0 previous faces, never a negative count.
int32_t clampedCount(uint32_t raw) {
    // The cast brings the sign back: a raw 0xFFFFFFFF becomes -1 and yields 0, while a raw 15
    // yields 10.
    const int32_t count = static_cast<int32_t>(raw);
    return count < 0 ? 0 : (count < kPreviewFaces ? count : kPreviewFaces);
}

// The rear-selfie move of a face into the mirrored and zoomed frame.
template <class G>
void rearSelfie(typename G::Coord& l, typename G::Coord& t, typename G::Coord& r, typename G::Coord& b, float wScaled,
                int32_t W, int32_t H, float z) {
    using C = typename G::Coord;
    // The integer generation halves with integer division, so a width of 1001 has its centre at
    // 500 there and at 500.5 in the float generation.
    const C halfW = std::is_same<C, float>::value ? static_cast<C>(W * 0.5f) : static_cast<C>(W / 2);
    const C halfH = std::is_same<C, float>::value ? static_cast<C>(H * 0.5f) : static_cast<C>(H / 2);
    // Mirrors the box: its old right edge, measured from the right side of the frame, becomes the
    // new left edge. With W 1000, left 100 and scaled width 200, X is 1000 - 300 = 700. At z 2 the
    // left edge then moves towards the centre, (700 - 500) / 2 + 500 = 600, and the right edge is
    // 200 / 2 + 600 = 700.
    const C X = cvt<G>(static_cast<float>(W) - (wScaled + static_cast<float>(l)));
    l = cvt<G>((static_cast<float>(X) - static_cast<float>(halfW)) / z + static_cast<float>(halfW));
    t = cvt<G>((static_cast<float>(t) - static_cast<float>(halfH)) / z + static_cast<float>(halfH));
    // Must follow the new left edge, because the width is added to the value already mirrored and
    // zoomed.
    r = cvt<G>(wScaled / z + static_cast<float>(l));
    b = cvt<G>(wScaled / z + static_cast<float>(t));
}

// Maps face edges from the full frame into its centre crop enlarged by zoom, in place. The edges
// callback hands out the address of edge 0 to 3 (left, top, right, bottom), which lets one loop
// serve both face layouts. Null pointers, a count below 1 or a zoom that is not positive leave the
// faces untouched.
template <class Face, class Coord>
void frontZoomRects(Face* faces, int count, float zoom, DizBufferPlanes* planes, Coord* (*edges)(Face&, int)) {
    if (faces == nullptr || planes == nullptr || count < 1 || zoom <= 0.0f) return;
    const float W = static_cast<float>(planes->width);
    const float H = static_cast<float>(planes->height);
    // k is the share of the frame that the zoom cuts away, half of it on each side. At zoom 2 and
    // width 1000, k is 0.5 and offX is 250.
    const float k = 1.0f - 1.0f / zoom;
    const float offX = W * k / 2.0f;
    const float offY = H * k / 2.0f;
    for (int i = 0; i < count; ++i) {
        for (int e = 0; e < 4; ++e) {
            Coord* v = edges(faces[i], e);
            const bool horizontal = e == 0 || e == 2;
            const float limit = horizontal ? W : H;
            // With width 1000 and zoom 2, an edge at 300 becomes (300 - 250) * 2 = 100. An edge at
            // 200 gives -100 and is held at 0, and one at 900 gives 1300 and is held at 999. Float
            // faces take whole numbers here too, as the value passes through an int.
            float out = static_cast<float>(saturatedInt((static_cast<float>(*v) - (horizontal ? offX : offY)) * zoom));
            if (out < 0) out = 0;
            if (out >= limit) out = limit - 1;
            *v = static_cast<Coord>(out);
        }
    }
}

// Relies on rect being stored as left, top, right, bottom, the order in which Gen0::put writes it.
int32_t* cvEdge(cv_face_t& f, int e) { return &f.rect[e]; }
// Edge numbers follow the order of cv_face_t's rect, so that even numbers are horizontal, as
// frontZoomRects expects.
float* vegaEdge(faceinfov1::vega_face_t& f, int e) {
    switch (e) {
        case 0: return &f.left;
        case 1: return &f.top;
        case 2: return &f.right;
        default: return &f.bottom;
    }
}

// Lets readMetaData ask for the zoom by generation alone; each specialisation below supplies the
// matching edge accessor.
template <class G>
void frontZoom(PreviewSet<G>& set, int count, float zoom, DizBufferPlanes* planes);
template <>
void frontZoom<Gen0>(PreviewSet<Gen0>& set, int count, float zoom, DizBufferPlanes* planes) {
    frontZoomRects<cv_face_t, int32_t>(set.faces.data(), count, zoom, planes, &cvEdge);
}
template <>
void frontZoom<Gen1>(PreviewSet<Gen1>& set, int count, float zoom, DizBufferPlanes* planes) {
    frontZoomRects<faceinfov1::vega_face_t, float>(set.faces.data(), count, zoom, planes, &vegaEdge);
}

// The metadata values both generations read, and the choice among the preview sources.
template <class G, class Param>
int readMetaData(Param* param, android::AlgoProcessData* R, DizBufferPlanes* planes) {
    // Nothing has been written to param or the request when this returns. Past the metadata check
    // below, an absent tag is only logged and its field keeps the caller's value, so param should
    // come in initialised.
    if (param == nullptr || R == nullptr || planes == nullptr) return -2;
    constexpr bool gen1 = G::kIndex == 1;
    android::DIZParamsHolder* holder = R->pParamsHolder;
    const int32_t W = static_cast<int32_t>(planes->width);
    const int32_t H = static_cast<int32_t>(planes->height);
    const int32_t rearSelfMode = holder != nullptr ? holder->get<int>("rearSelfMode", 0) : 0;
    // Stays 0 when the host has no value. The rear-selfie move needs both this and rearSelfMode to
    // be 1, so a missing value turns mirroring off.
    int32_t rearSelfMirror = 0;
    {
        const void* v = nullptr;
        size_t n = 0;
        DIZJsonParser::getJsonMetadata("com.tavro.rear.self.mirror", &v, &n, "");
        if (v != nullptr && n > 0)
            std::memcpy(&rearSelfMirror, v, sizeof(rearSelfMirror));
        else
            DIZ_LOGI(ALGO_BOKEH, "get com.tavro.rear.self.mirror fail");
    }
    camera_metadata* meta = requestMeta(R);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "metaAddr is NULL!");
        return -2;
    }
    if (void* v = standardTag(meta, ANDROID_JPEG_ORIENTATION)) {
        // Two bytes of the tag are read and then widened to the int32 field.
        int16_t o = 0;
        std::memcpy(&o, v, sizeof(o));
        param->orientation = o;
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "ANDROID_JPEG_ORIENTATION is NULL!");
    }
    // This overload takes the tag map by reference, so the pointer has to be tested before it is
    // dereferenced.
    if (R->vendorTagMap != nullptr) {
        void* v = nullptr;
        android::DIZMetadata::getMetadata(meta, *R->vendorTagMap, "com.tavro", "facebeauty.level", &v);
        if (v != nullptr)
            std::memcpy(&param->faceBeautyLevel, v, sizeof(int32_t));
        else
            DIZ_LOGE(ALGO_FACEINFO, "facebeauty.level is NULL!");
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "facebeauty.level is NULL!");
    }
    int32_t sensitivity = 0;
    // A boost of 100 is neutral: without the tag, iso equals the sensor sensitivity. Without the
    // sensitivity tag iso comes out as 0.
    int32_t boost = 100;
    if (void* v = standardTag(meta, ANDROID_SENSOR_SENSITIVITY))
        std::memcpy(&sensitivity, v, sizeof(sensitivity));
    else
        DIZ_LOGE(ALGO_FACEINFO, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    if (void* v = standardTag(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST))
        std::memcpy(&boost, v, sizeof(boost));
    else
        DIZ_LOGE(ALGO_FACEINFO, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
    // The product is formed in 64 bits because two int32 values may overflow. Sensitivity 400 with
    // boost 200 gives 800.
    param->iso = static_cast<int32_t>(static_cast<int64_t>(boost) * sensitivity / 100);
    if (void* v = tag(meta, R, "com.tavro.pf.colortemperature")) {
        std::memcpy(&param->colorTemperature, v, sizeof(int32_t));
        DIZ_LOGI(ALGO_FACEINFO, "colortemperature: %d", param->colorTemperature);
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "com.tavro.pf.colortemperature is null");
    }
    if (void* v = tag(meta, R, "com.tavro.aec.faceLumaRatio")) {
        std::memcpy(&param->faceLumaRatio, v, sizeof(float));
        DIZ_LOGI(ALGO_FACEINFO, "faceLumaRatio: %.2f", static_cast<double>(param->faceLumaRatio));
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "aec.faceLumaRatio is NULL!");
    }

    // A collects faces from the platform and capture tags, B from "face_data". Both are filled
    // first, because the choice depends on how reading B turned out.
    PreviewSet<G> A;
    PreviewSet<G> B;
    int32_t agesA[kPreviewFaces] = {};
    int32_t agesB[kPreviewFaces] = {};
    param->cameraId = R->cameraId;
    const float zoom = static_cast<float>(holder != nullptr ? holder->get<double>("zoom_ratio", 1.0) : 1.0);
    // Stored as a whole number, so a zoom of 1.5 becomes 150. Without a holder the zoom counts as
    // 1.0.
    param->zoomRatio = saturatedInt(zoom * 100);
    // Front zoom needs camera 1, a zoom clearly above 1 and a crop_stage other than 16. It is
    // applied to the platform and "face_data" faces; the capture faces are taken as they are.
    const bool frontZoomOn = R->cameraId == 1 && static_cast<double>(zoom) > 1.001 &&
                             (holder != nullptr ? holder->get<int>("crop_stage", 0) : 0) != 16;

    // Platform tag: faces in face-detection coordinates.
    const PlatformFaceROIInfo* platform = faceTag(meta, R, kPlatformTag);
    if (platform == nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
    } else if (platform->fdDimensionW <= 0 || platform->fdDimensionH <= 0) {
        // No face-detection frame size: the faces cannot be placed.
        DIZ_LOGE(ALGO_FACEINFO, "com.tavro.PlatformFaceROIInfoDIZ fdDimension %d x %d: faces dropped",
                 platform->fdDimensionW, platform->fdDimensionH);
    } else {
        A.count = clampedCount(platform->faceNum);
        // Scale from the detection frame to the analysed one. With W 4000 and a detection width of
        // 1000 it is 4, so a face at left 100 with width 50 gets the edges 400 and 600. The zero
        // check above protects this division.
        const float sW = static_cast<float>(W) / static_cast<float>(platform->fdDimensionW);
        const float sH = static_cast<float>(H) / static_cast<float>(platform->fdDimensionH);
        for (int i = 0; i < A.count; ++i) {
            const PlatformFaceROIInfo::Face& f = platform->faces[i];
            const auto l = cvt<G>(sW * static_cast<float>(f.left));
            const auto t = cvt<G>(sH * static_cast<float>(f.top));
            const auto r = cvt<G>(sW * static_cast<float>(f.width) + static_cast<float>(l));
            const auto b = cvt<G>(sH * static_cast<float>(f.height) + static_cast<float>(t));
            int32_t cls = platform->genderClass[i];
            // In generation 1 a class of 100 is read as 1. Otherwise previewGender would find no
            // score range for it and answer 100 * 100 = 10000.
            if (gen1 && cls == 100) cls = 1;
            A.gender[i] = previewGender(cls, platform->genderScore[i]);
            agesA[i] = platform->age[i];
            G::put(A.faces[i], l, t, r, b, agesA[i], cls, A.gender[i]);
            if (gen1)
                DIZ_LOGI(ALGO_FACEINFO, "com.tavro.PlatformFaceROIInfoDIZ: previewGender[%d]: gender:%d feature:%d age:%d",
                         i, A.gender[i], platform->genderScore[i], agesA[i]);
            else
                DIZ_LOGI(ALGO_LAO, "com.tavro.PlatformFaceROIInfoDIZ: previewGender[%d]: gender:%d feature:%d", i,
                         A.gender[i], platform->genderScore[i]);
        }
        if (frontZoomOn) frontZoom<G>(A, A.count, zoom, planes);
        const auto& f0 = A.faces[0];
        if (gen1)
            DIZ_LOGI(ALGO_FACEINFO,
                     "com.tavro.PlatformFaceROIInfoDIZ: previewFaceNum: %d, preFaceInfo:%p, left:%f, rgith:%f, top:%f, "
                     "bottom:%f, preGender:%d, fdDimensionW x H: %d x %d",
                     A.count, static_cast<void*>(A.faces.data()), static_cast<double>(G::left(f0)),
                     static_cast<double>(G::right(f0)), static_cast<double>(G::top(f0)),
                     static_cast<double>(G::bottom(f0)), A.gender[0], platform->fdDimensionW, platform->fdDimensionH);
        else
            DIZ_LOGI(ALGO_LAO,
                     "com.tavro.PlatformFaceROIInfoDIZ: previewFaceNum: %d, preFaceInfo:%p, left:%d, rgith:%d, top:%d, "
                     "bottom:%d, preGender:%d, fdDimensionW x H: %d x %d",
                     A.count, static_cast<void*>(A.faces.data()), static_cast<int>(G::left(f0)),
                     static_cast<int>(G::right(f0)), static_cast<int>(G::top(f0)), static_cast<int>(G::bottom(f0)),
                     A.gender[0], platform->fdDimensionW, platform->fdDimensionH);
    }

    // Capture tag: faces in pixels of the analysed frame, replacing the platform ones.
    const PlatformFaceROIInfo* capture = faceTag(meta, R, kCaptureTag);
    const bool videoSnapshot = holder != nullptr && holder->get<bool>("video_snapshot", false);
    // A readable capture record replaces the platform faces even when it holds none, since its
    // count overwrites A.count. Slots beyond the new count may still hold platform faces, so a
    // reader has to go by preFaceNum. For a video snapshot the platform faces stay.
    if (capture != nullptr && !videoSnapshot) {
        A.count = clampedCount(capture->faceNum);
        for (int i = 0; i < A.count; ++i) {
            const PlatformFaceROIInfo::Face& f = capture->captureFaces[i];
            int32_t cls = capture->genderClass[i];
            if (gen1 && cls == 100) cls = 1;
            A.gender[i] = previewGender(cls, capture->genderScore[i]);
            agesA[i] = capture->age[i];
            const auto l = static_cast<typename G::Coord>(f.left);
            const auto t = static_cast<typename G::Coord>(f.top);
            // No scaling is done, as these boxes are already in frame pixels; right and bottom are
            // just position plus size.
            G::put(A.faces[i], l, t, static_cast<typename G::Coord>(f.left + f.width),
                   static_cast<typename G::Coord>(f.top + f.height), agesA[i], cls, A.gender[i]);
            if (gen1)
                DIZ_LOGI(ALGO_FACEINFO,
                         "FaceInfo get com.tavro.diz.capture.HalInputFaceROI: [face %d/%d], left: %.2f, top: %.2f, "
                         "right: %.2f, bottom: %.2f preGender: %d feature: %d, age: %d",
                         i, A.count, static_cast<double>(G::left(A.faces[i])), static_cast<double>(G::top(A.faces[i])),
                         static_cast<double>(G::right(A.faces[i])), static_cast<double>(G::bottom(A.faces[i])),
                         A.gender[i], capture->genderScore[i], agesA[i]);
            else
                DIZ_LOGI(ALGO_FACEINFO, "[face %d], num: %d, left: %d, top: %d, W: %d, H: %d", i, A.count, f.left,
                         f.top, f.width, f.height);
        }
        DIZ_LOGI(ALGO_FACEINFO, "FaceInfo get com.tavro.diz.capture.HalInputFaceROI success");
    } else {
        DIZ_LOGI(ALGO_FACEINFO, "com.tavro.diz.capture.HalInputFaceROI is NULL!");
    }

    // "face_data": the preview's own face list.
    const std::string faceData = holder != nullptr ? holder->getValue("face_data") : std::string();
    const size_t L = faceData.size();
    // The scales stay 0 unless "face_data" brings a usable frame size. A zero scale later rules
    // out set B.
    float sW = 0.0f;
    float sH = 0.0f;
    bool allValid = true;
    auto* block = static_cast<int32_t*>(DIZMemTrace::Native::malloc(kFaceDataInts * sizeof(int32_t), __FILE__, __LINE__));
    // The length test also protects the holder: without one the string is empty, so the array read
    // below is never reached with a null holder.
    if (block != nullptr && L >= 1001) {
        // Zeroed first, so that entries the array read does not write count as zero and not as
        // leftover memory.
        std::memset(block, 0, kFaceDataInts * sizeof(int32_t));
        DIZ_LOGI(ALGO_FACEINFO, "KEY_FACE_DATA: length: %lu, data: %.100s ......", static_cast<unsigned long>(L),
                 faceData.c_str());
        holder->getArray<int>("face_data", block, kFaceDataInts);
        const int32_t fdW = block[1711];
        const int32_t fdH = block[1712];
        // A frame size outside these bounds leaves both scales at 0. The faces are still read, but
        // the choice below then falls back to set A.
        if (fdW >= 101 && fdH > 0) {
            sW = static_cast<float>(W) / static_cast<float>(fdW);
            sH = static_cast<float>(H) / static_cast<float>(fdH);
        }
        int32_t n = block[1];
        // Keeps every index below inside the block; a count of 7 is treated as 4 and a negative
        // one as 0.
        n = n < 0 ? 0 : (n > kFaceDataFaces ? kFaceDataFaces : n);
        B.count = n;
        float z = rearSelfMode == 1 && rearSelfMirror == 1 ? DIZCropUtils::getRearRealZoomRatio(R, 0) : 1.0f;
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // ratios, all of which would spoil the division in rearSelfie.
        if (!(z > 0.0f)) {
            DIZ_LOGE(ALGO_FACEINFO, "rear real zoom ratio %f: 1.0 used", static_cast<double>(z));
            z = 1.0f;
        }
        for (int i = 0; i < n; ++i) {
            // Each box is left, top, width, height. Age, class and score lie in separate runs
            // starting at 4, 8 and 1687, indexed by the same face number.
            const int32_t* box = block + 1695 + 4 * i;
            auto l = cvt<G>(sW * static_cast<float>(box[0]));
            auto r = cvt<G>(sW * static_cast<float>(box[2]) + static_cast<float>(l));
            auto t = cvt<G>(sH * static_cast<float>(box[1]));
            auto b = cvt<G>(sH * static_cast<float>(box[3]) + static_cast<float>(t));
            if (rearSelfMode == 1 && rearSelfMirror == 1)
                rearSelfie<G>(l, t, r, b, sW * static_cast<float>(box[2]), W, H, z);
            int32_t cls = block[8 + i];
            if (cls == 100) cls = 1;
            B.gender[i] = previewGender(cls, block[1687 + i]);
            agesB[i] = gen1 ? block[4 + i] : 0;
            G::put(B.faces[i], l, t, r, b, agesB[i], cls, B.gender[i]);
            // One empty box discards the whole list, not just that face. A list with no faces
            // stays valid and can be chosen, giving a preFaceNum of 0.
            if (G::sum(B.faces[i]) == 0) allValid = false;
            DIZ_LOGI(ALGO_FACEINFO, "KEY_FACE_DATA: previewGender[%d]: gender:%d feature:%d", i, B.gender[i],
                     block[1687 + i]);
        }
        if (frontZoomOn) frontZoom<G>(B, n, zoom, planes);
        const auto& f0 = B.faces[0];
        if (gen1)
            DIZ_LOGI(ALGO_FACEINFO,
                     "KEY_FACE_DATA: previewFaceNum: %d, preFaceInfo:%p, left:%f , rgith:%f, top:%f, bottom:%f, "
                     "preGender:%d, fadData->fdDimensionWxH: %d x %d",
                     n, static_cast<void*>(B.faces.data()), static_cast<double>(G::left(f0)),
                     static_cast<double>(G::right(f0)), static_cast<double>(G::top(f0)),
                     static_cast<double>(G::bottom(f0)), B.gender[0], fdW, fdH);
        else
            DIZ_LOGI(ALGO_LAO,
                     "KEY_FACE_DATA: previewFaceNum: %d, preFaceInfo:%p, left:%d , rgith:%d, top:%d, bottom:%d, "
                     "preGender:%d, fadData->fdDimensionWxH: %d x %d",
                     n, static_cast<void*>(B.faces.data()), static_cast<int>(G::left(f0)),
                     static_cast<int>(G::right(f0)), static_cast<int>(G::top(f0)), static_cast<int>(G::bottom(f0)),
                     B.gender[0], fdW, fdH);
    } else if (block != nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "KEY_FACE_DATA's length is %lu! faceDataArray is %p!", static_cast<unsigned long>(L),
                 static_cast<void*>(block));
    } else {
        DIZ_LOGI(ALGO_FACEINFO, "KEY_FACE_DATA's length is %lu! faceDataArray is NULL", static_cast<unsigned long>(L));
    }
    // Set B holds its own copies by now, so the block can go before the sources are compared.
    if (block != nullptr) DIZMemTrace::Native::free(block, __FILE__, __LINE__);

    const PreviewSet<G>* chosen = &A;
    uint8_t& available = gPreGenderAvailable[G::kIndex];
    // Three outcomes. A long enough string with positive scales and no empty box selects
    // "face_data" and its genders. A string of at least 1000 characters that fails this falls back
    // to set A and marks the genders unavailable. A shorter string also uses set A, but its
    // genders count as available.
    if (L >= 1001 && sW > 0 && sH > 0 && allValid && block != nullptr) {
        chosen = &B;
        available = 1;
        DIZ_LOGI(ALGO_FACEINFO, "Use KEY_FACE_DATA data! keyFaceData.length %lu scaleW_fad %f scaleH_fad %f",
                 static_cast<unsigned long>(L), static_cast<double>(sW), static_cast<double>(sH));
    } else if (L >= 1000) {
        available = 0;
        DIZ_LOGI(ALGO_FACEINFO,
                 "Use PlatformFaceROIInfoDIZ data, preGender is unavailable! keyFaceData.length %lu scaleW_fad %f "
                 "scaleH_fad %f",
                 static_cast<unsigned long>(L), static_cast<double>(sW), static_cast<double>(sH));
    } else {
        available = 1;
        if (gen1)
            DIZ_LOGI(ALGO_FACEINFO,
                     "Use PlatformFaceROIInfoDIZ / diz.capture.HalInputFaceROI data!keyFaceData.length %lu scaleW_fad "
                     "%f scaleH_fad %f",
                     static_cast<unsigned long>(L), static_cast<double>(sW), static_cast<double>(sH));
        else
            DIZ_LOGI(ALGO_FACEINFO, "Use com.tavro.PlatformFaceROIInfoDIZ data! keyFaceData.length %lu scaleW_fad %f "
                     "scaleH_fad %f",
                     static_cast<unsigned long>(L), static_cast<double>(sW), static_cast<double>(sH));
    }
    // Either array may be null and is then skipped, but the face count is still written.
    if (param->preFaceInfo != nullptr)
        std::memcpy(param->preFaceInfo, chosen->faces.data(), kPreviewFaces * sizeof(typename G::Face));
    if (param->preGender != nullptr) std::memcpy(param->preGender, chosen->gender, sizeof(chosen->gender));
    param->preFaceNum = chosen->count;
    R->faceInfoVersion = bindingValues(G::kIndex).faceInfoVersion;
    return 0;
}

}  // namespace

int32_t previewGender(int32_t genderClass, int32_t score) {
    // As unsigned, a negative score becomes a huge number and fails both ranges. The score is
    // returned only when it agrees with the class: class 0 with 30 gives 30 and class 1 with 80
    // gives 80. Otherwise the class decides: class 1 with 30 gives 100, class 0 with 70 gives 0.
    const uint32_t f = static_cast<uint32_t>(score);
    if (f >= 1 && f <= 50 && genderClass == 0) return score;
    if (f >= 51 && f <= 100 && genderClass == 1) return score;
    // 100 x class, held within int32 for a class the host wrote out of range.
    const int64_t byClass = int64_t{100} * genderClass;
    // A class of 30000000 would give 3000000000 and is held at 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(byClass, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Any generation other than 1 reads the flag of generation 0, so the index stays in range.
uint8_t previewGenderAvailable(int generation) { return gPreGenderAvailable[generation == 1 ? 1 : 0]; }

}  // namespace faceinfo

namespace android {

int getAlgoMetaData(faceInfo_processParam_t* param, AlgoProcessData* request, DizBufferPlanes* planes) {
    return faceinfo::readMetaData<faceinfo::Gen0>(param, request, planes);
}

int getAlgoMetaDataV1(faceinfov1::faceInfo_processParam_t* param, AlgoProcessData* request, DizBufferPlanes* planes) {
    // The beauty type is set before readMetaData makes its checks, so it is filled in even when
    // the call returns -2. Values other than 1 and 2 become 0; without a holder the field is left
    // alone.
    if (param != nullptr && request != nullptr && request->pParamsHolder != nullptr) {
        int32_t type = request->pParamsHolder->get<int>("face_beauty_type", 0);
        if (type != 1 && type != 2) type = 0;
        param->faceBeautyType = type;
        DIZ_LOGI(ALGO_FACEINFO, "KEY_FACE_BEAUTY_TYPE face_beauty_Type: %d", type);
    }
    return faceinfo::readMetaData<faceinfo::Gen1>(param, request, planes);
}

// Returns 0 also when frontZoomRects declines the input and changes nothing.
int faceInfoFrontZoom(cv_face_t* faces, int count, float zoom, DizBufferPlanes* planes) {
    faceinfo::frontZoomRects<cv_face_t, int32_t>(faces, count, zoom, planes, &faceinfo::cvEdge);
    return 0;
}

int faceInfoFrontZoomV1(faceinfov1::vega_face_t* faces, int count, float zoom, DizBufferPlanes* planes) {
    faceinfo::frontZoomRects<faceinfov1::vega_face_t, float>(faces, count, zoom, planes, &faceinfo::vegaEdge);
    return 0;
}

// Runs opposite to the front zoom around the same centre: with centre 500 and zoom 2, a value of
// 100 goes back to 300. The variable is changed in place and returned by reference. The zoom must
// not be zero, as it is a divisor.
int& centerTransformValueForZoom(int& value, int centre, float zoom) {
    value = faceinfo::saturatedInt((static_cast<float>(value) - static_cast<float>(centre)) / zoom +
                                   static_cast<float>(centre));
    return value;
}

// Keeps the fraction, whereas the int form passes its result through saturatedInt.
float& centerTransformValueForZoomV1(float& value, float centre, float zoom) {
    value = (value - centre) / zoom + centre;
    return value;
}

}  // namespace android
