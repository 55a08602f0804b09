// Face restore, second generation: the library's input record of the capture call (capture
// and preview faces, conditions, crop of the P010 copy) and the release of what it allocates.
#include "facerestore/v2/VimoFaceRestoreV2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {
namespace facerestorev2 {

namespace {

// Builds the library's input record for a capture call and later frees its arrays. The face list
// comes first: capture faces with keypoints and skin values fill the front, and preview faces are
// appended behind them at the current face count. The picture size has to be in the list header
// before either step, because boxes are clamped against it. After the faces come the candid-photo
// record, the shooting conditions and the crop of the P010 copy. The arrays come from a zeroing,
// traced allocator, and the release step relies on those zeroed pointers to cope with a partly
// filled record.
constexpr int kListFaces = 20;
// At most ten capture faces leave at least ten of the twenty list slots for preview faces.
constexpr int kCaptureFaces = 10;
constexpr int kKeypoints = 296;
constexpr const char* kPlatformFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kHalFaceTag = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kCopyP010Key = "com.tavro.diz.params.facerestore.copy.p010.enable";
// HAL face entries of the platform record: id, 4 bytes, left, top, width, height (int32).
constexpr size_t kHalEntries = 252;
// Six int32 values of 4 bytes each.
constexpr size_t kEntryBytes = 24;

// The trailing parentheses zero the elements, so pointers inside them start null and counts start
// at 0; releaseKeypoints depends on that. An allocation failure gives null instead of an
// exception, so callers must test the result.
template <typename T>
T* trackedArray(size_t n, int line) {
    T* p = new (std::nothrow) T[n]();
    if (p != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, n * sizeof(T), __FILE__, line));
    return p;
}

// Takes the pointer by reference and nulls it, which makes a second release of the same field a
// no-op. The trace entry is removed while the address still belongs to this array.
template <typename T>
void releaseArray(T*& p, int line) {
    if (p == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p, __FILE__, line));
    delete[] p;
    p = nullptr;
}

// a - b and a + b wrapping at 32 bits, as the host's own rectangle arithmetic does.
int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// The sum goes through uint32_t because signed overflow is undefined: INT32_MAX + 1 gives
// INT32_MIN here.
int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t clampTo(double v, int32_t hi) {
    const double t = std::trunc(v);
    if (!(t > 0)) return 0;
    return t >= hi ? hi : static_cast<int32_t>(t);
}

// roi from left, top, right, bottom clamped to the image.
void setRoi(sFaceRestoreFace& face, double l, double t, double r, double b, int32_t w, int32_t h) {
    // The edges are clamped first and the size is taken from them, so a box hanging over the
    // border loses the outside part: left -50 and right 200 give left 0 and width 200, not 250.
    const int32_t left = clampTo(l, w), top = clampTo(t, h), right = clampTo(r, w), bottom = clampTo(b, h);
    face.roi[0] = left;
    face.roi[1] = top;
    face.roi[2] = right - left;
    face.roi[3] = bottom - top;
}

// Walks the twenty slots rather than faceNum, so it also fits a list whose allocation stopped
// halfway; slots without keypoints hold null and are skipped.
void releaseKeypoints(sFaceRestoreProcessFaceInfo& info) {
    if (info.faces == nullptr) return;
    for (int i = 0; i < kListFaces; ++i) {
        releaseArray(info.faces[i].keypointX, __LINE__);
        releaseArray(info.faces[i].keypointY, __LINE__);
    }
}

// Landmarks left out of the capture face's box on the second platform.
bool outOfBox(int k) {
    // These are indexes into the 296 landmarks; the points are still copied to the keypoint arrays
    // and are left out of the box alone.
    static constexpr int kSkipped[] = {68, 69, 70, 173, 174, 175, 177, 178, 179, 254, 255};
    return std::find(std::begin(kSkipped), std::end(kSkipped), k) != std::end(kSkipped);
}

// Takes the extent of the remaining landmarks, widens it by a sixteenth on each side and clamps it
// to the picture. Landmarks from x = 1000 to 1800 give a margin of 50, so left 950 and width 900.
void boxFromLandmarks(sFaceRestoreFace& face, const FaceLandmarks& marks, int32_t w, int32_t h) {
    // The maxima start at 0, so landmarks with negative coordinates cannot pull the right or
    // bottom edge below the picture's origin.
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
    for (int k = 0; k < kKeypoints; ++k) {
        if (outOfBox(k)) continue;
        minX = std::min(minX, marks.x[k]);
        minY = std::min(minY, marks.y[k]);
        maxX = std::max(maxX, marks.x[k]);
        maxY = std::max(maxY, marks.y[k]);
    }
    // The extents are computed in double so that far-apart coordinates cannot overflow an int32
    // subtraction.
    const double bw = static_cast<double>(maxX) - minX, bh = static_cast<double>(maxY) - minY;
    const float l = static_cast<float>(minX - 0.0625 * bw), r = static_cast<float>(maxX + 0.0625 * bw);
    const float t = static_cast<float>(minY - 0.0625 * bh), b = static_cast<float>(maxY + 0.0625 * bh);
    setRoi(face, l, t, r, b, w, h);
    // setRoi bounds the edges but not their order; a right edge left of the left one would give a
    // negative width, which becomes 0 here.
    face.roi[2] = std::min(std::max(face.roi[2], 0), w);
    face.roi[3] = std::min(std::max(face.roi[3], 0), h);
}

// Works in two passes: the keypoint arrays of the n faces are allocated first, then filled. A
// failure therefore happens before any face data is copied; the keypoints are freed and 22 is
// returned, while info.faces stays for faceRestoreReleaseInputParam.
int getCaptureFaceInfo(AlgoProcessData* data, sFaceRestoreProcessFaceInfo& info) {
    const SnapFaceInfo& block = *data->pSnapFaceInfo;
    const int count = block.snapFaceFFdData.faceNum;
    // A count of 0 or less means no faces, and a count of 14 is cut to 10.
    const int n = count < 1 ? 0 : std::min(count, kCaptureFaces);
    DIZ_LOGI(ALGO_FACERESTORE, "capture faceNum: %d", n);
    info.faceNum = n;
    // No capture face is not an error: preview faces can still fill the list from slot 0.
    if (n == 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "capture faceNum = 0, just return!");
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        sFaceRestoreFace& face = info.faces[i];
        face.keypointNum = kKeypoints;
        face.keypointX = trackedArray<int32_t>(kKeypoints, __LINE__);
        if (face.keypointX == nullptr) {
            DIZ_LOGE(ALGO_FACERESTORE, "DIZ_NEW faceInfo->faces[i].keypointX failed!");
            releaseKeypoints(info);
            return 22;
        }
        face.keypointY = trackedArray<int32_t>(kKeypoints, __LINE__);
        if (face.keypointY == nullptr) {
            DIZ_LOGE(ALGO_FACERESTORE, "DIZ_NEW faceInfo->faces[i].keypointY failed!");
            releaseKeypoints(info);
            return 22;
        }
    }
    const SnapFaceFfdData& ffd = block.snapFaceFFdData;
    const SnapFaceAttrData& attr = block.snapFaceAttrData;
    for (int i = 0; i < n; ++i) {
        sFaceRestoreFace& face = info.faces[i];
        // The ID is the slot in the list, and preview faces continue the numbering from there.
        face.faceID = i;
        // On platform 2 the box comes from the landmarks and is clamped; elsewhere the detector's
        // edges are taken as they are, with only the size derived from them.
        if (getPlatform() == 2) {
            boxFromLandmarks(face, ffd.landmarks[i], info.imageWidth, info.imageHeight);
        } else {
            const DIZFaceRect& r = ffd.rect[i];
            face.roi[0] = r.left;
            face.roi[1] = r.top;
            face.roi[2] = wrapSub(r.right, r.left);
            face.roi[3] = wrapSub(r.bottom, r.top);
            DIZ_LOGI(ALGO_FACERESTORE, "DIZ faceRect(left, top, right, bottom)[%d, %d, %d, %d]", r.left, r.top,
                     r.right, r.bottom);
        }
        face.yaw = ffd.yaw[i];
        face.roll = ffd.roll[i];
        face.pitch = ffd.pitch[i];
        // The landmarks are copied into arrays the list owns, so the release step can free them
        // without touching the detection record.
        std::memcpy(face.keypointX, ffd.landmarks[i].x, kKeypoints * sizeof(int32_t));
        std::memcpy(face.keypointY, ffd.landmarks[i].y, kKeypoints * sizeof(int32_t));
        face.skinLumaY = attr.skinLuma[i];
        face.skinLumaU = attr.skin_u[i];
        face.skinLumaV = attr.skin_v[i];
        DIZ_LOGI(ALGO_FACERESTORE,
                 "CaptureFaceInfo: [%d/%d], faceID: %d, faceRect(left, top, width, height)[%d, %d, %d, %d], (yaw, "
                 "roll, pitch)[%f, %f, %f], skinLuma(Y, U, V)[%d, %d, %d]",
                 i, n, face.faceID, face.roi[0], face.roi[1], face.roi[2], face.roi[3], static_cast<double>(face.yaw),
                 static_cast<double>(face.roll), static_cast<double>(face.pitch), face.skinLumaY, face.skinLumaU,
                 face.skinLumaV);
    }
    return 0;
}

}  // namespace

// Copies the record out only when the tag is present and at least as large as the structure. On
// false, out is left unwritten, so callers must not read it.
bool readPlatformFaces(AlgoProcessData* data, camera_metadata* meta, const char* tag, PlatformFaceROIInfo& out) {
    void* p = nullptr;
    size_t bytes = 0;
    DIZ_LOGI(ALGO_FACERESTORE, "use tag %s", tag);
    if (meta == nullptr || DIZMetadata::getMetadata(meta, data->vendorTagMap, tag, &p, &bytes) != 0 || p == nullptr ||
        bytes < sizeof(PlatformFaceROIInfo)) {
        DIZ_LOGE(ALGO_FACERESTORE, "%s is NULL!", tag);
        return false;
    }
    std::memcpy(&out, p, sizeof(out));
    return true;
}

// Copies entry j out of the raw record by byte offset: entry 2 starts at 252 + 24 * 2 = 300. The
// index is not checked here, so callers keep it below the held face count.
void halFaceEntry(const PlatformFaceROIInfo& record, int j, int32_t entry[6]) {
    std::memcpy(entry, reinterpret_cast<const uint8_t*>(&record) + kHalEntries + kEntryBytes * j, kEntryBytes);
}

// Scales a detection box to the picture, then widens it by 15% of its size on each side. With a
// scale of 4, left 100 and width 50 become 400..600, the margin is 30, and the result is left 370
// with width 260.
void roiFromPreviewEntry(sFaceRestoreFace& face, const FaceROIData& e, float sW, float sH, int32_t w, int32_t h) {
    const double x1 = std::trunc(static_cast<double>(sW) * e.left);
    const double y1 = std::trunc(static_cast<double>(sH) * e.top);
    const double x2 = std::trunc(static_cast<double>(sW) * e.width + x1);
    const double y2 = std::trunc(static_cast<double>(sH) * e.height + y1);
    const double mx = 0.15 * (x2 - x1), my = 0.15 * (y2 - y1);
    setRoi(face, x1 - mx, y1 - my, x2 + mx, y2 + my, w, h);
}

// Applies the same 15% margin without scaling, so the entry has to be in picture pixels already:
// left 1000 and width 200 give 970..1230 before clamping.
void roiFromHalEntry(sFaceRestoreFace& face, const int32_t entry[6], int32_t w, int32_t h) {
    const double l = entry[2], t = entry[3], ew = entry[4], eh = entry[5];
    const double mx = 0.15 * ew, my = 0.15 * eh;
    setRoi(face, l - mx, t - my, l + ew + mx, t + eh + my, w, h);
}

namespace {

// Appends preview faces behind the capture faces. A missing record counts as success and leaves
// the capture faces as they are. The camera ID picks both the tag and the way entries are read.
int getPreviewFaceInfo(AlgoProcessData* data, sFaceRestoreProcessFaceInfo& info) {
    const bool platformTag = data->cameraId != 0;
    const char* tag = platformTag ? kPlatformFaceTag : kHalFaceTag;
    PlatformFaceROIInfo record;
    if (!readPlatformFaces(data, data->logicMeta[0], tag, record)) return 0;
    DIZ_LOGI(ALGO_FACERESTORE, "preview faceNum: %d, orientation: %d", record.ROICount, record.orientation);
    // Without usable detection dimensions the scales stay 0, which turns the boxes of the platform
    // tag into 0, 0, 0, 0; the HAL entries do not use them.
    float sW = 0, sH = 0;
    if (platformTag && record.fdDimensionW >= 1 && record.fdDimensionH >= 1) {
        sW = static_cast<float>(info.imageWidth) / static_cast<float>(record.fdDimensionW);
        sH = static_cast<float>(info.imageHeight) / static_cast<float>(record.fdDimensionH);
        DIZ_LOGI(ALGO_FACERESTORE, "fdDimensionW: %d, fdDimensionH: %d, imageWidth: %d, imageHeight: %d, scaleW: %f, scaleH: %f",
                 record.fdDimensionW, record.fdDimensionH, info.imageWidth, info.imageHeight, static_cast<double>(sW),
                 static_cast<double>(sH));
    }
    const int cc = info.faceNum;
    // The record holds ten entries, whatever count it gives.
    const int pc = dizcommon::heldFaceCount(record.ROICount, PlatformFaceROIInfo::kMaxFaces);
    // Leaves early when there is nothing to add or no slot is free, which also keeps the next
    // calculation at 1 or more.
    if (pc == 0 || cc > kListFaces - 1) return 0;
    // The smaller of the preview count and the free slots: with 4 capture faces and 10 preview
    // faces, min(9, 15) + 1 = 10 are added.
    const int n = std::min(pc - 1, kListFaces - 1 - cc) + 1;
    for (int j = 0; j < n; ++j) {
        sFaceRestoreFace& face = info.faces[cc + j];
        face.faceID = cc + j;
        // Preview faces carry no landmarks; their keypoint pointers keep the null from the zeroed
        // allocation.
        face.keypointNum = 0;
        face.yaw = record.yaw[j];
        face.roll = record.roll[j];
        face.pitch = record.pitch[j];
        if (platformTag) {
            roiFromPreviewEntry(face, record.faces[j], sW, sH, info.imageWidth, info.imageHeight);
        } else {
            int32_t entry[6] = {};
            halFaceEntry(record, j, entry);
            roiFromHalEntry(face, entry, info.imageWidth, info.imageHeight);
        }
        DIZ_LOGI(ALGO_FACERESTORE,
                 "PreviewFaceInfo: [%d/%d], faceInfoIndex: %d, faceID: %d, faceRect(left, top, width, height)[%d, %d, "
                 "%d, %d], (yaw, roll, pitch)[%f, %f, %f]",
                 j, n, cc + j, face.faceID, face.roi[0], face.roi[1], face.roi[2], face.roi[3],
                 static_cast<double>(face.yaw), static_cast<double>(face.roll), static_cast<double>(face.pitch));
    }
    info.faceNum = cc + n;
    return 0;
}

// Fills the list header before the faces, since both face steps read imageWidth and imageHeight
// from it. Code 22 reports a missing detection record, a missing list or a failed allocation.
int faceRestorePrepareFaceInfo(AlgoProcessData* data, sFaceRestoreProcessFaceInfo* info, const Image& image0) {
    DIZ_LOGI(ALGO_FACERESTORE, "E");
    if (data->pSnapFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param->pAlgoDetectResult is null!");
        return 22;
    }
    if (info == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input faceInfo is null!");
        return 22;
    }
    info->orientation = faceRestoreGetOrientation(data);
    info->imageWidth = image0.imageWidth;
    info->imageHeight = image0.imageHeight;
    DIZ_LOGI(ALGO_FACERESTORE, "orientation: %d, width: %d, height: %d", info->orientation, info->imageWidth,
             info->imageHeight);
    // The full twenty slots are allocated at once because the preview step writes behind the
    // capture faces without growing the list.
    info->faces = trackedArray<sFaceRestoreFace>(kListFaces, __LINE__);
    if (info->faces == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "DIZ_NEW faceInfo->faces failed!");
        return 22;
    }
    if (getCaptureFaceInfo(data, *info) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "getCaptureFaceInfo failed!");
        return 22;
    }
    if (getPreviewFaceInfo(data, *info) != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "getPreviewFaceInfo failed!");
        releaseKeypoints(*info);
        releaseArray(info->faces, __LINE__);
        return 22;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "X");
    return 0;
}

// Decides which part of the P010 copy matches the picture. The record arrives zeroed and is
// written only when a crop is found, so the early returns leave isCrop at 0.
void faceRestoreGetCropAttr(AlgoProcessData* data, sFaceRestoreCropAttr& crop) {
    const void* value = nullptr;
    size_t count = 0;
    const int capMode = static_cast<int>(data->capMode);
    // The setting holds one int32 per capture mode, so the count must be greater than capMode
    // before that element can be read; otherwise the crop is left off.
    if (DIZJsonParser::getJsonMetadata(kCopyP010Key, &value, &count, "") != 0 || value == nullptr || capMode < 0 ||
        count <= static_cast<size_t>(capMode)) {
        DIZ_LOGI(ALGO_FACERESTORE, "get json data %s failed, count:%d", kCopyP010Key, static_cast<int>(count));
        return;
    }
    int32_t enable = 0;
    std::memcpy(&enable, static_cast<const int32_t*>(value) + capMode, sizeof(enable));
    DIZ_LOGI(ALGO_FACERESTORE, "frCopyP010[%d] = %d", capMode, enable);
    if (enable == 0) return;
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    const rect_info_t& dc = data->cropRect;
    DIZ_LOGI(ALGO_FACERESTORE, "diz crop ltrb: (%d, %d, %d, %d), image WH: (%u, %u)", dc.left, dc.top, dc.right,
             dc.bottom, desc.width, desc.height);
    if (desc.width == 0 || desc.height == 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "image WH error!");
        return;
    }
    DIZParamsHolder* params = data->pParamsHolder;
    // The parameter carries the address of a rectangle as a long, with 0 for absent. The rectangle
    // has to stay alive until it is read below.
    const long rectAddress = params != nullptr ? params->get<long>("face_restore_crop_rect", 0) : 0;
    const int cropStage = params != nullptr ? params->get<int>("crop_stage", 0) : 0;
    if (getPlatform() != 2 && rectAddress != 0) {
        const auto* r = reinterpret_cast<const FaceRestoreCropRect*>(rectAddress);
        // The source has left, top, width, height and the record wants edges: left 100 and width
        // 400 give right 500.
        crop = {1, r->left, r->top, wrapAdd(r->left, r->width), wrapAdd(r->top, r->height)};
    } else if (cropStage == 1) {
        // The crop's edges become a size for the evaluation call, and the rectangle read after it
        // is turned back into edges.
        APSRECT rect{static_cast<uint32_t>(dc.left), static_cast<uint32_t>(dc.top),
                     static_cast<uint32_t>(wrapSub(dc.right, dc.left)), static_cast<uint32_t>(wrapSub(dc.bottom, dc.top))};
        DIZCropUtils::getISPCropEvaluate(static_cast<int>(desc.width), static_cast<int>(desc.height), rect);
        crop = {1, static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top),
                static_cast<int32_t>(rect.left + rect.width), static_cast<int32_t>(rect.top + rect.height)};
    } else {
        DizBufferDesc p010;
        if (data->imageBufferP010 != nullptr) camDizBufferDesc(data->imageBufferP010, &p010);
        // 64-bit signed sizes let the difference below go negative for a smaller copy instead of
        // wrapping. A 4096x3072 copy of a 4000x3000 picture gives offsets 48 and 36, hence the
        // crop 48, 36, 4048, 3036.
        const int64_t pw = p010.width, ph = p010.height;
        const auto ox = static_cast<int32_t>(std::trunc((pw - desc.width) * 0.5));
        const auto oy = static_cast<int32_t>(std::trunc((ph - desc.height) * 0.5));
        // A copy smaller than the picture gives no crop.
        if ((ox != 0 || oy != 0) && ox >= 0 && oy >= 0)
            crop = {1, ox, oy, static_cast<int32_t>(pw - ox), static_cast<int32_t>(ph - oy)};
    }
    DIZ_LOGI(ALGO_FACERESTORE, "capMode: %d, isCrop: %d, crop ltrb: (%d, %d, %d, %d)", capMode, crop.isCrop, crop.left,
             crop.top, crop.right, crop.bottom);
}

}  // namespace

// Fills the record step by step and stops at the first failure. What was allocated until then
// stays in the record, so the caller has to run faceRestoreReleaseInputParam after an error too.
// The face list header must be supplied in in.faceInfo; null there ends in code 22.
int faceRestorePrepareInputParam(AlgoProcessData* data, sFaceRestoreInputParam& in, const Image& image0) {
    DIZ_LOGI(ALGO_FACERESTORE, "E");
    int ret = faceRestorePrepareFaceInfo(data, in.faceInfo, image0);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestorePrepareFaceInfo failed!");
        return ret;
    }
    // A single element, but allocated as an array so that the delete[] in releaseArray matches it.
    in.candidPhotoParam = trackedArray<sFaceRestoreCandidPhotoParam>(1, __LINE__);
    if (in.candidPhotoParam == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "sFaceRestoreCandidPhotoParam DIZ_NEW failed!");
        return -1;
    }
    ret = faceRestoreSetCandidPhotoParam(data, in.candidPhotoParam);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "faceRestoreSetCandidPhotoParam failed!");
        return ret;
    }
    DIZParamsHolder* params = data->pParamsHolder;
    in.zoomValue = params != nullptr ? params->get<float>("zoom_ratio", 1.0f) : 1.0f;
    DIZ_LOGI(ALGO_FACERESTORE, "zoomValue: %f", static_cast<double>(in.zoomValue));
    in.isoValue = faceRestoreGetISO(data);
    in.rawBaseMode = faceRestoreGetRawBaseMode(data);
    in.isGroupPhoto = params != nullptr && params->get<int>("group_photo_on_off", 0) != 0;
    // Tells only whether a depth mask with a Y plane came with the call; the mask itself is not
    // read.
    in.accessMask = data->dofMaskData != nullptr && data->dofMaskData->Y != nullptr;
    DIZ_LOGI(ALGO_FACERESTORE, "zoomValue: %f, isoValue: %d, rawBaseMode: %d, isGroupPhoto: %d",
             static_cast<double>(in.zoomValue), in.isoValue, in.rawBaseMode, in.isGroupPhoto ? 1 : 0);
    in.cropAttr = trackedArray<sFaceRestoreCropAttr>(1, __LINE__);
    if (in.cropAttr == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "sFaceRestoreCropAttr DIZ_NEW failed!");
        return -1;
    }
    faceRestoreGetCropAttr(data, *in.cropAttr);
    in.luxindex = getLuxIndex(data);
    in.isShutter = isShutter(data);
    // An unknown thermal level becomes -1, which is below any limit of 0 or more and so does not
    // count as limited.
    const int level = params != nullptr ? params->get<int>("capture_thermal_level", -1) : -1;
    in.isThermalLimit = level >= getThermalLimit();
    DIZ_LOGI(ALGO_FACERESTORE, "isThermalLimit: %d", in.isThermalLimit ? 1 : 0);
    DIZ_LOGI(ALGO_FACERESTORE, "X");
    return 0;
}

// Keypoints go first because they are reached through the face array. Null fields are skipped, so
// a partly filled record is accepted. The list header behind in.faceInfo is not deleted here.
void faceRestoreReleaseInputParam(sFaceRestoreInputParam& in) {
    if (in.faceInfo != nullptr) {
        releaseKeypoints(*in.faceInfo);
        releaseArray(in.faceInfo->faces, __LINE__);
    }
    releaseArray(in.cropAttr, __LINE__);
    releaseArray(in.candidPhotoParam, __LINE__);
}

}  // namespace facerestorev2
}  // namespace android
