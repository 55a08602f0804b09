/*
 * Turns detected faces and the auto-focus area from frame coordinates into the coordinates of the
 * final picture and stores them in the request's group photo record. Both public fill functions
 * run the same template and differ in the parameter type, the way they look up the output size and
 * the dump function they pass. It clears the record, reads focus, exposure and zoom, and builds
 * one Geometry, which the point, face and focus mappings then share. Each mapping applies
 * rotation, mirror, crop and scale in that order, because the mirror extent and the crop window
 * are measured on the rotated axes. The optional dump comes last, when the record is complete.
 */
#include "FaceGroupPhoto.h"

#include <cutils/properties.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "FaceInfoCommon.h"

namespace faceinfo {

// The search for ".." matches anywhere, so "a..b" is refused as well as "../a". writeRecord
// replaces an empty title with a time before it asks, so there a false result means that the title
// itself was refused.
bool safeDumpName(const std::string& title) {
    return !title.empty() && title.find('/') == std::string::npos && title.find("..") == std::string::npos;
}

namespace {

// One side of the crop window. Both mapping helpers count end() as inside: with offset 1000 and
// length 2000, the value 3000 is kept and 3001 lies beyond.
struct Axis {
    int32_t offset = 0;
    int32_t length = 0;
    int32_t end() const { return offset + length; }
};

// Set up once per fillRecord call and read-only for the mappings. W, H are the unrotated frame;
// ext, the two axes and the two scales belong to the rotated picture. The axes and z mean
// something only while crop is set.
struct Geometry {
    int32_t W = 0;
    int32_t H = 0;
    int32_t o = 0;
    int32_t ext = 0;      // mirror extent
    bool mirror = false;
    bool crop = false;
    float z = 1.0f;
    Axis horizontal;
    Axis vertical;
    int32_t sA = 0;       // output scale along the output's horizontal axis
    int32_t sB = 0;
};

// Null for an index outside the metadata array; callers treat that like a missing tag and keep
// their defaults.
camera_metadata* requestMeta(android::AlgoProcessData* r) {
    if (r->metaIndex < 0 || r->metaIndex >= android::AlgoProcessData::kMaxBuffers) return nullptr;
    return r->logicMeta[r->metaIndex];
}

// Clearing the lowest bit puts the crop offset on an even pixel: 667 becomes 666.
int32_t evenDown(int32_t v) { return v & ~1; }

// With a 4000 x 3000 frame, the point (100, 200) becomes (2800, 100) at 90 and (200, 3900) at 270.
// An angle that is not one of the four cases gives (0, 0).
void rotatePoint(const Geometry& g, int32_t x, int32_t y, int32_t* X, int32_t* Y) {
    switch (g.o) {
        case 0: *X = x; *Y = y; break;
        case 90: *X = g.H - y; *Y = x; break;
        case 180: *X = g.W - x; *Y = g.H - y; break;
        case 270: *X = y; *Y = g.W - x; break;
        default: *X = 0; *Y = 0; break;
    }
}

// A rectangle edge in the crop window: 0 before it, the window's length beyond it.
int32_t cropEdge(const Axis& a, int32_t v, float z) {
    // For a window at 1000 of length 2000 and zoom 2, 1500 gives 1000, while 3500 is held at the
    // window's end and gives 4000.
    if (v < a.offset) return 0;
    return saturatedInt(static_cast<float>(v > a.end() ? a.length : v - a.offset) * z);
}

// All slots are mapped, whatever their flag says; the flag is copied unchanged, even for a point
// that the crop drops.
void mapLandmarks(const Geometry& g, const FfdFace& face, FaceLandmarks* out) {
    for (int k = 0; k < kFaceLandmarkSlots; ++k) {
        int32_t X = 0;
        int32_t Y = 0;
        rotatePoint(g, face.points[k].x, face.points[k].y, &X, &Y);
        out->flag[k] = face.points[k].flag;
        if (g.mirror) X = g.ext - X;
        if (g.crop) {
            if (X < g.horizontal.offset || Y < g.vertical.offset || X > g.horizontal.end() || Y > g.vertical.end()) {
                // A point outside the window is dropped rather than moved to the border as a
                // rectangle edge is. The marker still goes through the scaling below, so at scale
                // 2 it is stored as -2; a reader should test for a negative value, not for -1.
                X = Y = -1;
            } else {
                X = saturatedInt(static_cast<float>(X - g.horizontal.offset) * g.z);
                Y = saturatedInt(static_cast<float>(Y - g.vertical.offset) * g.z);
            }
        }
        out->x[k] = X * g.sA;
        out->y[k] = Y * g.sB;
    }
}

// Rotates whole edges instead of corners, choosing for each case the source edges that keep left
// before right and top before bottom. At 90 with H 3000, top 200 and bottom 600 become left 2400
// and right 2800. Any other angle leaves an all-zero rectangle.
void mapRect(const Geometry& g, const FfdFace& face, int32_t out[4]) {
    const int32_t l = face.left, t = face.top, r = face.right, b = face.bottom;
    int32_t m[4] = {0, 0, 0, 0};
    switch (g.o) {
        case 0: m[0] = l; m[1] = t; m[2] = r; m[3] = b; break;
        case 90: m[0] = g.H - b; m[1] = l; m[2] = g.H - t; m[3] = r; break;
        case 180: m[0] = g.W - r; m[1] = g.H - b; m[2] = g.W - l; m[3] = g.H - t; break;
        case 270: m[0] = t; m[1] = g.W - r; m[2] = b; m[3] = g.W - l; break;
        default: break;
    }
    // Mirroring exchanges left and right, so the smaller value is taken as left again; the
    // empty-rectangle test after the crop relies on that order.
    if (g.mirror) {
        const int32_t a = g.ext - m[0];
        const int32_t c = g.ext - m[2];
        m[0] = std::min(a, c);
        m[2] = std::max(a, c);
    }
    DIZ_LOGD(ALGO_FACEINFO, "fillGroupPhotoInfo rect: [%d, %d, %d, %d], cropRect: [%d, %d, %d, %d]", m[0], m[1], m[2],
             m[3], g.horizontal.offset, g.vertical.offset, g.horizontal.length, g.vertical.length);
    if (g.crop) {
        m[0] = cropEdge(g.horizontal, m[0], g.z);
        m[2] = cropEdge(g.horizontal, m[2], g.z);
        m[1] = cropEdge(g.vertical, m[1], g.z);
        m[3] = cropEdge(g.vertical, m[3], g.z);
        // A face wholly to one side of the window has both edges clamped to the same value. Such a
        // face keeps its index in the record but gets an all-zero rectangle.
        if (m[2] <= m[0] || m[3] <= m[1]) m[0] = m[1] = m[2] = m[3] = 0;
        DIZ_LOGI(ALGO_FACEINFO, "rect after crop: [%d, %d, %d, %d]", m[0], m[1], m[2], m[3]);
    }
    out[0] = m[0] * g.sA;
    out[2] = m[2] * g.sA;
    out[1] = m[1] * g.sB;
    out[3] = m[3] * g.sB;
}

// Here the rectangle is position and size, not four edges as in mapRect. The new origin is
// therefore the corner that becomes top left after the turn, and a quarter turn swaps width and
// height.
void mapFocus(const Geometry& g, int32_t rect[4]) {
    int32_t x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    switch (g.o) {
        case 90: { const int32_t nx = g.H - (y + h), ny = x; x = nx; y = ny; std::swap(w, h); break; }
        case 180: x = g.W - (x + w); y = g.H - (y + h); break;
        case 270: { const int32_t nx = y, ny = g.W - (x + w); x = nx; y = ny; std::swap(w, h); break; }
        default: break;
    }
    // The mirrored origin is the old right edge: with extent 3000, x 200 and w 400 give 2400.
    if (g.mirror) x = g.ext - x - w;
    if (g.crop) {
        x = cropEdge(g.horizontal, x, g.z);
        y = cropEdge(g.vertical, y, g.z);
        // The size is capped at the window's length before zooming, so it cannot exceed the zoomed
        // window.
        w = saturatedInt(static_cast<float>(std::min(w, g.horizontal.length)) * g.z);
        h = saturatedInt(static_cast<float>(std::min(h, g.vertical.length)) * g.z);
    }
    rect[0] = x * g.sA;
    rect[2] = w * g.sA;
    rect[1] = y * g.sB;
    rect[3] = h * g.sB;
    DIZ_LOGI(ALGO_FACEINFO, "after focus rect:[%d, %d, %d, %d]", rect[0], rect[1], rect[2], rect[3]);
}

// Either of the two algorithm ids in the enabled list is enough to have faces marked for
// restoration.
bool restorationEnabled(const android::AlgoProcessData* r) {
    const std::vector<AlgoType>& list = r->enabledAlgoList;
    return std::find(list.begin(), list.end(), static_cast<AlgoType>(67)) != list.end() ||
           std::find(list.begin(), list.end(), static_cast<AlgoType>(60)) != list.end();
}

int32_t intParam(android::DIZParamsHolder* h, const char* key, int32_t def) { return h != nullptr ? h->get<int>(key, def) : def; }

bool dumpRequested() {
    // The property is read on each call, so a change takes effect with the next record; text that
    // is not a number counts as 0.
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.vendor.tavro.GroupInfo.dump", value, "0");
    return std::atoi(value) != 0;
}

// Both generations; outputSize gives the output width and height of the request.
template <class OutputSize>
void fillRecord(android::AlgoProcessData* R, void* facesPtr, int* attrs, std::vector<std::pair<int, int>>& ranked,
                int W, int H, int count, int32_t orientation, OutputSize outputSize, void (*dump)(android::GroupPhotoInfo*, android::AlgoProcessData*)) {
    // With any of these pointers null the record is left as it was, not cleared.
    if (R == nullptr || R->pGroupPhotoInfo == nullptr || facesPtr == nullptr || attrs == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "no group photo record to fill");
        return;
    }
    android::GroupPhotoInfo* info = R->pGroupPhotoInfo;
    const FfdFace* faces = static_cast<const FfdFace*>(facesPtr);
    android::DIZParamsHolder* h = R->pParamsHolder;
    DIZ_LOGI(ALGO_FACEINFO, "fill group photo info");
    camera_metadata* meta = requestMeta(R);
    int64_t exposure = 0;
    void* v = nullptr;
    if (meta != nullptr && android::DIZMetadata::getMetadata(meta, ANDROID_SENSOR_EXPOSURE_TIME, &v) == 0 && v != nullptr)
        std::memcpy(&exposure, v, sizeof(exposure));
    // The clear must come before the focus lookup, which writes into this record and leaves the
    // rectangle alone when no focus tag is found.
    std::memset(info, 0, sizeof(*info));
    info->version = DIZJsonParser::getJsonValue<float>("com.tavro.diz.group.photo.version", 1.0f);
    info->capMode = R->capMode;
    // The sensor tag is in nanoseconds: 20000000 becomes 0.02 seconds. Without the tag the value
    // stays 0.
    info->exposureTime = static_cast<float>(static_cast<double>(exposure) / 1e9);
    android::getAFFocusROI(R, info, W, H);
    const double zoomRatio = h != nullptr ? h->get<double>("zoom_ratio", 1.0) : 1.0;
    float z = static_cast<float>(zoomRatio);
    // Camera 1 keeps zoom_ratio. For other cameras a zoom_display_ratio of 0 or more replaces it;
    // the default of -1 stands for an absent value.
    if (R->cameraId != 1) {
        const float display = h != nullptr ? h->get<float>("zoom_display_ratio", -1.0f) : -1.0f;
        if (display >= 0.0f) z = display;
    }
    info->zoomRatio = z;
    Geometry g;
    g.W = W;
    g.H = H;
    g.mirror = intParam(h, "mirror_enable", 0) != 0;
    info->mirror = intParam(h, "mirror_enable", 0);
    // The default version of 1.0 leaves the device record untouched; it takes a configured version
    // of at least 1.5 and a device record in the request.
    if (info->version >= 1.5f && R->pGroupPhotoDeviceInfo != nullptr) {
        android::GroupPhotoDeviceInfo* device = R->pGroupPhotoDeviceInfo;
        std::memset(device, 0, sizeof(*device));
        device->version = info->version;
        device->isFront = R->cameraId == 1 ? 1 : 0;
        char model[PROPERTY_VALUE_MAX] = {};
        property_get("ro.product.model", model, "");
        std::snprintf(device->productModel, sizeof(device->productModel), "%s", model);
    }
    // With skip_rotate set, results stay in frame orientation, and the extent, scales and crop
    // axes below follow from the angle 0.
    g.o = intParam(h, "skip_rotate", 0) != 0 ? 0 : orientation;
    g.ext = g.o == 0 || g.o == 180 ? W : H;
    int32_t outW = 0;
    int32_t outH = 0;
    outputSize(&outW, &outH);
    // Whole-number scale: an output 8000 wide over a frame 4000 wide gives 2. Output width and
    // height refer to the unrotated frame, so a quarter turn swaps the two scales to match the
    // axes.
    g.sA = W != 0 ? outW / W : 0;
    g.sB = H != 0 ? outH / H : 0;
    if (g.o == 90 || g.o == 270) std::swap(g.sA, g.sB);
    // Requiring a zoom above 1 also keeps the divisions below away from zero and the window
    // smaller than the frame.
    g.crop = z > 1.0f && R->cameraId == 1;
    if (g.crop) {
        g.z = z;
        // The window is centred in the frame and then assigned to the rotated axes. For 4000 x
        // 3000 at zoom 2, x is 1000 with length 2000 and y is 750 with length 1500; at 90 the
        // horizontal axis takes the y values. The frame point (1500, 1000) then rotates to (2000,
        // 1500) and ends at (2500, 1000) before scaling.
        const Axis x{evenDown(static_cast<int32_t>((W - W / z) * 0.5f)), static_cast<int32_t>(W / z)};
        const Axis y{evenDown(static_cast<int32_t>((H - H / z) * 0.5f)), static_cast<int32_t>(H / z)};
        const bool swapped = g.o == 90 || g.o == 270;
        g.horizontal = swapped ? y : x;
        g.vertical = swapped ? x : y;
    }
    DIZ_LOGI(ALGO_FACEINFO,
             "faceNum: %d, orientation: %d, needCrop: %d, mirror: %d, width: %d, height: %d, zoomRatio: %f, exp %f",
             count, g.o, g.crop ? 1 : 0, g.mirror ? 1 : 0, W, H, static_cast<double>(z),
             static_cast<double>(info->exposureTime));
    // The record's arrays hold kMaxFaces entries, so the count is bounded before anything is
    // indexed by it.
    if (count < 0) count = 0;
    if (count > android::GroupPhotoInfo::kMaxFaces) count = android::GroupPhotoInfo::kMaxFaces;
    info->faceNum = count;
    const bool restore = restorationEnabled(R);
    for (int i = 0; i < count; ++i) {
        const FfdFace& face = faces[i];
        // Face i and its attributes are matched by position alone, so both arrays must be in the
        // same order.
        const int32_t* a = attrs + i * kFaceAttrSlots;
        info->id[i] = face.ID;
        info->age[i] = a[kAttrAge];
        info->gender[i] = a[kAttrGender];
        mapLandmarks(g, face, &info->landmarks[i]);
        info->landmarkNum = kFaceLandmarkSlots;
        mapRect(g, face, info->rect[i]);
        info->pitch[i] = face.pitch;
        info->yaw[i] = face.yaw;
        info->roll[i] = face.roll;
        info->facesEntered = 1;
    }
    if (restore) {
        // Only the first three ranked entries are considered. An index beyond the stored faces is
        // skipped but still uses up its place, so fewer than three faces may be marked.
        for (size_t j = 0; j < ranked.size() && j < 3 && static_cast<int>(j) < count; ++j) {
            const int k = ranked[j].first;
            if (k < 0 || k >= count) continue;
            info->restoreMark[k] = 1;
            info->restoreMark2[k] = 1;
        }
    }
    // Until here the focus rectangle is in frame coordinates; this has to run exactly once, and
    // before the dump.
    mapFocus(g, info->focusRect);
    if (dumpRequested()) dump(info, R);
}

void readFocus(android::AlgoProcessData* R, android::GroupPhotoInfo* info, int W, int H) {
    // The zero check protects the integer divisions by W and H below.
    if (R == nullptr || info == nullptr || W == 0 || H == 0) return;
    camera_metadata* meta = requestMeta(R);
    float rW = 1.0f;
    float rH = 1.0f;
    void* v = nullptr;
    size_t n = 0;
    if (meta != nullptr && android::DIZMetadata::getMetadata(meta, R->vendorTagMap, "com.tavro.af.rect.roi", &v, &n) == 0 &&
        v != nullptr && n >= 2) {
        // The size check comes first because the copy reads two whole integers; the focus tags
        // below follow the same pattern with five and six.
        int32_t af[2];
        std::memcpy(af, v, sizeof(af));
        rW = static_cast<float>(af[0] / W);
        rH = static_cast<float>(af[1] / H);
        DIZ_LOGI(ALGO_FACEINFO, "afRectROI:[%d,%d]", af[0], af[1]);
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "get com.tavro.af.rect.roi fail");
    }
    int32_t e[6] = {};
    bool found = false;
    if (meta != nullptr && android::DIZMetadata::getMetadata(meta, R->vendorTagMap, "com.tavro.af.focus.roi", &v, &n) == 0 &&
        v != nullptr && n >= 5) {
        int32_t roi[5];
        std::memcpy(roi, v, sizeof(roi));
        // The first element is skipped; the next four are used as left, top, right and bottom.
        e[0] = roi[1];
        e[1] = roi[2];
        e[2] = roi[3];
        e[3] = roi[4];
        found = true;
    } else if (meta != nullptr &&
               android::DIZMetadata::getMetadata(meta, R->vendorTagMap, "com.mediatek.3afeature.afroi", &v, &n) == 0 &&
               v != nullptr && n >= 6) {
        // This tag is tried only when the previous one gave nothing, and its four edges start at
        // the third element.
        int32_t roi[6];
        std::memcpy(roi, v, sizeof(roi));
        e[0] = roi[2];
        e[1] = roi[3];
        e[2] = roi[4];
        e[3] = roi[5];
        found = true;
    }
    int32_t* rect = info->focusRect;
    if (found) {
        // Edges become position and size: 100, 200, 500, 600 gives 100, 200, 400, 400. Edges in
        // reverse order give a size of 0.
        rect[0] = std::max(0, e[0]);
        rect[1] = std::max(0, e[1]);
        rect[2] = std::max(0, e[2] - e[0]);
        rect[3] = std::max(0, e[3] - e[1]);
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "get focus params fail");
    }
    // Brings the rectangle from the size reported by the first tag to the frame: 8000 over a width
    // of 4000 is a ratio of 2, so x 1000 becomes 500. If either ratio is 0, neither axis is
    // scaled; without the tag both stay 1.
    if (rW != 0.0f && rH != 0.0f) {
        rect[0] = saturatedInt(static_cast<float>(rect[0]) / rW);
        rect[2] = saturatedInt(static_cast<float>(rect[2]) / rW);
        rect[1] = saturatedInt(static_cast<float>(rect[1]) / rH);
        rect[3] = saturatedInt(static_cast<float>(rect[3]) / rH);
    }
    DIZ_LOGI(ALGO_FACEINFO, "origin focus rect:[%d, %d, %d, %d],sensorCropRatio:[%f,%f]", rect[0], rect[1], rect[2],
             rect[3], static_cast<double>(rW), static_cast<double>(rH));
}

void writeRecord(android::GroupPhotoInfo* info, android::AlgoProcessData* R) {
    if (info == nullptr) return;
    // A missing request, holder or title all end in an empty name, which is replaced by the
    // current time.
    std::string name = R != nullptr && R->pParamsHolder != nullptr ? R->pParamsHolder->getValue("picture_title") : "";
    if (name.empty()) {
        char time[128];
        android::getFormatTime(time, sizeof(time));
        name = time;
    } else if (!safeDumpName(name)) {
        // The title names a file inside the dump folder, never a path.
        DIZ_LOGE(ALGO_FACEBEAUTY, "picture_title \"%s\" is not a file name: no group info dump", name.c_str());
        return;
    }
    char path[512];
    std::snprintf(path, sizeof(path), "%sfaceinfo/GroupInfo_%s.bin", android::DIZDump::getDumpPath().c_str(), name.c_str());
    DIZ_LOGD(ALGO_FACEBEAUTY, "saveParametes buf:%s", path);
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "open file fail :%s", path);
        return;
    }
    // The record is written as raw memory, so its struct layout is the file format, and a reader
    // must use the same definition.
    std::fwrite(info, sizeof(*info), 1, f);
    std::fclose(f);
}

}  // namespace

}  // namespace faceinfo

namespace android {

// Output keys that are absent default to the frame size, which gives scale 1. A null param means
// orientation 0; a null request is turned away in fillRecord.
void fillGroupPhotoInfo(AlgoProcessData* request, void* faces, int* attrs, std::vector<std::pair<int, int>>& ranked,
                        int width, int height, int count, faceInfo_processParam_t* param) {
    DIZParamsHolder* h = request != nullptr ? request->pParamsHolder : nullptr;
    faceinfo::fillRecord(
        request, faces, attrs, ranked, width, height, count, param != nullptr ? param->orientation : 0,
        [&](int32_t* w, int32_t* hgt) {
            *w = faceinfo::intParam(h, "output_width", width);
            *hgt = faceinfo::intParam(h, "output_height", height);
        },
        &dumpGroupInfo);
}

// Here the output size has no fallback to the frame: an absent key gives 0, hence scale 0 and
// coordinates of 0, so callers must supply the keys.
void fillGroupPhotoInfoV1(AlgoProcessData* request, void* faces, int* attrs, std::vector<std::pair<int, int>>& ranked,
                          int width, int height, int count, faceinfov1::faceInfo_processParam_t* param) {
    DIZParamsHolder* h = request != nullptr ? request->pParamsHolder : nullptr;
    faceinfo::fillRecord(
        request, faces, attrs, ranked, width, height, count, param != nullptr ? param->orientation : 0,
        [&](int32_t* w, int32_t* hgt) {
            // The pref_ keys replace the plain ones only when both the capture feature type and
            // the open flag match.
            const bool pref = faceinfo::intParam(h, "capture_feature_type", 0) == 77 && h != nullptr &&
                              h->get<bool>("full_bining_qbc_open", false);
            *w = faceinfo::intParam(h, pref ? "pref_output_width" : "output_width", 0);
            *hgt = faceinfo::intParam(h, pref ? "pref_output_height" : "output_height", 0);
        },
        &dumpGroupInfoV1);
}

void getAFFocusROI(AlgoProcessData* request, GroupPhotoInfo* info, int width, int height) {
    faceinfo::readFocus(request, info, width, height);
}

// Same code as getAFFocusROI, which fillRecord calls for both generations; a change meant for one
// of them needs its own path.
void getAFFocusROIV1(AlgoProcessData* request, GroupPhotoInfo* info, int width, int height) {
    faceinfo::readFocus(request, info, width, height);
}

void dumpGroupInfo(GroupPhotoInfo* info, AlgoProcessData* request) { faceinfo::writeRecord(info, request); }

void dumpGroupInfoV1(GroupPhotoInfo* info, AlgoProcessData* request) { faceinfo::writeRecord(info, request); }

}  // namespace android
