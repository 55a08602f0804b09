// Face restore, second generation: the faces of the pre-process call, from the platform's
// preview detection mapped into the capture picture (through the snapshot crop on the rear).
#include "facerestore/v2/VimoFaceRestoreV2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "DIZApsManager.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {
namespace facerestorev2 {

namespace {

// Fills the face list of the pre-process call from the preview detection stored in frame metadata.
// Sizes come from the base frame's buffer, while faces and zoom data come from the metadata of the
// frame after it, when there is one. With a non-zero camera ID the boxes are just scaled from
// detection size to crop size. For camera 0 a crop rectangle is first read from platform-specific
// zoom bytes and trimmed to the output's aspect ratio, then the boxes are shifted and scaled
// through it. The faces live in the bound object's own array, so nothing is allocated here.
constexpr const char* kZoomTag = "com.tavro.InputMetadataOpticalZoomDIZ";
constexpr const char* kMtkZoomTag = "com.tavro.diz.optical.zoom.param";
constexpr const char* kFrameDimensionTag = "com.tavro.diz.sat.snapshot.frameDimension";
// A byte offset, not a number of entries: the first zoom entry starts at 20 and the second at 20 +
// 13896 = 13916.
constexpr size_t kZoomEntries = 20;
constexpr size_t kZoomEntryBytes = 13896;
// The byte offset of input 0, whose first value is its camera ID.
constexpr size_t kMtkInputs = 12;
constexpr size_t kMtkInputBytes = 136;
// The last value read is the int32 at offset 104, so 108 bytes must be there.
constexpr size_t kMtkInputBytesRead = 108;  // of input 0: up to its active array size

struct Rect {
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

// The tag's bytes in meta, or null (with *bytes 0).
// The tag's bytes: its value count times the size of one value (an int32 pair is 8 bytes).
const uint8_t* tagBytes(AlgoProcessData* data, camera_metadata* meta, const char* tag, size_t* bytes) {
    // Callers compare the byte size with what they need before reading, because the returned
    // pointer carries no length. An element size of 0 is treated as 1, which takes the count as
    // bytes.
    void* p = nullptr;
    size_t count = 0, elementSize = 0;
    *bytes = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, tag, &p, &count, &elementSize) != 0 || p == nullptr)
        return nullptr;
    *bytes = count * (elementSize > 0 ? elementSize : 1);
    return static_cast<const uint8_t*>(p);
}

// Reads a value by copying, since tag bytes promise no alignment for T. There is no bounds check;
// the size test is the caller's.
template <typename T>
T at(const uint8_t* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof(v));
    return v;
}

// An index outside the buffer table, such as frameNum - 1 with no frames, gives null, which the
// users of this helper treat as missing metadata.
camera_metadata* metaOf(AlgoProcessData* data, int frame) {
    return frame >= 0 && frame < AlgoProcessData::kMaxBuffers ? data->logicMeta[frame] : nullptr;
}

// Reads the buffer's description under the manager's buffer lock when a manager address is among
// the parameters, and without a lock otherwise. The frame index is used unchecked, so it has to be
// a valid one.
DizBufferDesc describe(AlgoProcessData* data, int frame) {
    DizBufferDesc desc;
    auto* manager = reinterpret_cast<DIZApsManager*>(
        data->pParamsHolder != nullptr ? data->pParamsHolder->get<long>("apsmanager_ptr", 0) : 0);
    if (manager != nullptr) pthread_mutex_lock(&manager->bufferLock);
    camDizBufferDesc(data->dizInputBuff[frame].imageBuffer, &desc);
    if (manager != nullptr) pthread_mutex_unlock(&manager->bufferLock);
    return desc;
}

// Writes the two sizes only on success, so values the caller already holds survive a missing or
// short tag.
bool frameDimension(AlgoProcessData* data, camera_metadata* meta, uint32_t* w, uint32_t* h) {
    size_t bytes = 0;
    const uint8_t* p = tagBytes(data, meta, kFrameDimensionTag, &bytes);
    if (p == nullptr || bytes < 8) {
        DIZ_LOGI(ALGO_FACERESTORE, "com.tavro.diz.sat.snapshot.frameDimension is NULL  ");
        return false;
    }
    *w = at<uint32_t>(p, 0);
    *h = at<uint32_t>(p, 4);
    DIZ_LOGI(ALGO_FACERESTORE, "frameDimension (%d, %d)", *w, *h);
    return true;
}

// Converting a double outside the uint32_t range is undefined, so negative, too large and NaN
// values become 0 instead.
uint32_t toUnsigned(double v) { return v > 0 && v < 4294967296.0 ? static_cast<uint32_t>(v) : 0; }
// A zero divisor gives 0 rather than infinity, so missing sizes lead to empty rectangles.
float ratio(double a, double b) { return b != 0 ? static_cast<float>(a / b) : 0.0f; }

// The output shift of the base frame; false when there is none.
bool shiftOf(AlgoProcessData* data, int m, float* sx, float* sy) {
    // Two sources are tried: a list of 16 pairs in the last frame's metadata, indexed by the base
    // frame, and then a single pair in frame m's metadata. On false the outputs are not written
    // and the caller derives a shift from the zoom bytes.
    const int n = data->frameNum;
    camera_metadata* last = metaOf(data, n - 1);
    if (last == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "The input pMetadata is nullptr");
        return false;
    }
    size_t bytes = 0;
    // Sixteen pairs of two int32 values need 128 bytes; a shorter list is ignored and the single
    // pair is tried.
    if (const uint8_t* list = tagBytes(data, last, "com.tavro.snapshot.outputshift.list", &bytes);
        list != nullptr && bytes >= 16 * 8) {
        for (int i = 0; i < 16; ++i)
            DIZ_LOGI(ALGO_FACERESTORE, "snapshot.outputshift.list %d: %d, %d", i, at<int32_t>(list, 8 * i),
                     at<int32_t>(list, 8 * i + 4));
        // Each pair takes 8 bytes, so base frame 3 reads its horizontal value at 24 and its
        // vertical one at 28.
        const int base = data->baseFrameIndex;
        if (base < 0 || base >= 16) return false;  // past the list: no shift
        *sx = static_cast<float>(at<int32_t>(list, 8 * base));
        *sy = static_cast<float>(at<int32_t>(list, 8 * base + 4));
        return true;
    }
    // The single pair is not used when the base frame is the last one.
    if (data->baseFrameIndex == n - 1) return false;
    const uint8_t* pair = tagBytes(data, metaOf(data, m), "com.tavro.snapshot.outputshift", &bytes);
    if (pair == nullptr || bytes < 8) return false;
    *sx = static_cast<float>(at<int32_t>(pair, 0));
    *sy = static_cast<float>(at<int32_t>(pair, 4));
    DIZ_LOGI(ALGO_FACERESTORE, "get snapshot outputshift baseframe outputShifData %d, %d", at<int32_t>(pair, 0),
             at<int32_t>(pair, 4));
    return true;
}

// Computes the crop in pixels of the reference buffer, whose size is RW x RH. The zoom entry gives
// it in active-array units, so position and size are scaled by buffer size over array size.
void qcomCropRect(AlgoProcessData* data, int m, int ref, Rect& K, uint32_t RW, uint32_t RH) {
    camera_metadata* meta = metaOf(data, m);
    size_t bytes = 0;
    const uint8_t* zoom = tagBytes(data, meta, kZoomTag, &bytes);
    // The tag must hold four whole entries, 20 + 4 * 13896 = 55604 bytes. Otherwise the crop
    // helpers work from the rectangle passed in, and the second helper's result is taken only when
    // it returns 0.
    if (zoom == nullptr || bytes < kZoomEntries + 4 * kZoomEntryBytes) {
        APSRECT region{K.left, K.top, K.width, K.height};
        DIZCropUtils::getCropRegionHR(data, region, ref);
        APSRECT out;
        if (DIZCropUtils::getInputCropRegion(data, region, out, ref) == 0) region = out;
        K = {region.left, region.top, region.width, region.height};
        DIZ_LOGI(ALGO_FACERESTORE, "cropRegion: left:%d,top:%d,width:%d,height:%d", K.left, K.top, K.width, K.height);
        return;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "get meta com.tavro.InputMetadataOpticalZoomDIZ success");
    // Entry 0 remains the choice when no entry matches below.
    size_t k = 0;
    uint32_t dw = 0, dh = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t* e = zoom + kZoomEntries + kZoomEntryBytes * i;
        // Picks the entry whose own camera ID equals the master camera ID stored beside it; the
        // loop ends at the first match.
        if (at<int32_t>(e, 0) != at<int32_t>(e, 4)) continue;
        k = i;
        dw = at<uint32_t>(e, 164);
        dh = at<uint32_t>(e, 168);
        DIZ_LOGI(ALGO_FACERESTORE, "i:%d, cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d",
                 static_cast<int>(i), at<int32_t>(e, 0), data->dizInputBuff[ref].role, at<int32_t>(e, 4), dw, dh);
        DIZ_LOGI(ALGO_FACERESTORE, "snapshotCropRegion: left_%d, top_%d, width_%d, height_%d.", at<uint32_t>(e, 376),
                 at<uint32_t>(e, 380), at<uint32_t>(e, 384), at<uint32_t>(e, 388));
        DIZ_LOGI(ALGO_FACERESTORE, "pipelineCropRegion: left_%d, top_%d, width_%d, height_%d.", at<int32_t>(e, 24),
                 at<int32_t>(e, 28), at<int32_t>(e, 32), at<int32_t>(e, 36));
        DIZ_LOGI(ALGO_FACERESTORE, "userCropRegion: left_%d, top_%d, width_%d, height_%d.", at<int32_t>(e, 8),
                 at<int32_t>(e, 12), at<int32_t>(e, 16), at<int32_t>(e, 20));
        DIZ_LOGI(ALGO_FACERESTORE, "outputShiftSnapshot: horizonalShift_%d, verticalShift_%d.", at<int32_t>(zoom, 8),
                 at<int32_t>(zoom, 12));
        break;
    }
    // The frame dimension replaces the active-array size when its tag exists; otherwise the size
    // from the matching entry stays.
    frameDimension(data, meta, &dw, &dh);
    const uint8_t* e = zoom + kZoomEntries + kZoomEntryBytes * k;
    const double aw = at<uint32_t>(e, 164), ah = at<uint32_t>(e, 168);
    float sx = 0, sy = 0;
    const bool shifted = shiftOf(data, m, &sx, &sy);
    if (!shifted) {
        // The shift stored in the zoom tag is in active-array units and is converted to frame
        // units: a shift of 100 with dw = 4000 and aw = 8000 becomes 50.
        sx = ratio(static_cast<double>(dw) * at<int32_t>(zoom, 8), aw);
        sy = ratio(static_cast<double>(dh) * at<int32_t>(zoom, 12), ah);
    }
    DIZ_LOGI(ALGO_FACERESTORE, "[outputshiftEnable: %d],[verticalShift=%f] [horizonalShift=%f] ", shifted ? 1 : 0,
             static_cast<double>(sy), static_cast<double>(sx));
    const float rw = ratio(RW, aw), rh = ratio(RH, ah);
    DIZ_LOGI(ALGO_FACERESTORE, "[widthRatio=%f][heightRatio=%f]", static_cast<double>(rw), static_cast<double>(rh));
    const double sl = at<uint32_t>(e, 376), st = at<uint32_t>(e, 380), sw = at<uint32_t>(e, 384), sh = at<uint32_t>(e, 388);
    // A shift found by shiftOf is added before scaling, while the fallback is already scaled and
    // is added afterwards. With rw = 0.5, sl = 1000 and sx = 40, the first gives 520 and the
    // second 540. A negative result becomes 0.
    K.left = toUnsigned(shifted ? rw * (sx + sl) : sx + rw * sl);
    K.top = toUnsigned(shifted ? rh * (sy + st) : sy + rh * st);
    K.width = toUnsigned(rw * sw);
    K.height = toUnsigned(rh * sh);
    const int32_t id = at<int32_t>(e, 0);
    const char* name = id == 0 ? "main" : id == 2 ? "wide" : id == 3 ? "tele" : "unknown";
    DIZ_LOGI(ALGO_FACERESTORE, "%s cropRegion: left:%d,top:%d,width:%d,height:%d", name, K.left, K.top, K.width,
             K.height);
}

// Takes the pipeline crop of the master camera's input and, when a display shift is present,
// places it anew around the centre of the active array.
void mtkCropRect(AlgoProcessData* data, int m, Rect& K) {
    camera_metadata* meta = metaOf(data, m);
    size_t bytes = 0;
    const uint8_t* zoom = tagBytes(data, meta, kMtkZoomTag, &bytes);
    // The rectangle is emptied first, so the early returns leave a zero size. rearFaces then gets
    // a scale of 0, which collapses the boxes it maps.
    K = {};
    if (zoom == nullptr || bytes < kMtkInputBytesRead) return;
    // Inputs beyond the tag's bytes are not read.
    const size_t inputs = std::min<size_t>(at<uint8_t>(zoom, 4), (bytes - kMtkInputBytesRead) / kMtkInputBytes + 1);
    // The count byte is limited to inputs whose bytes are present: 380 bytes hold (380 - 108) /
    // 136 + 1 = 3. A value equal to inputs means no match was found.
    size_t found = inputs;
    for (size_t i = 0; i < inputs; ++i)
        if (at<int32_t>(zoom, kMtkInputs + kMtkInputBytes * i) == at<int32_t>(zoom, 20 + kMtkInputBytes * i)) {
            found = i;
            break;
        }
    if (found == inputs) return;
    // Advances by whole inputs from the start of the tag, not from offset 12, so the offsets used
    // below include those first 12 bytes.
    const uint8_t* in = zoom + kMtkInputBytes * found;
    DIZ_LOGI(ALGO_FACERESTORE,
             "frameId: %d, numInputs: %d, cameraId: %d, masterCameraId: %d userCropRegion(%d %d %d %d) "
             "pipelineCropRegion(%d %d %d %d) fovRectIFE(%d %d %d %d) activeArraySize(%d %d %d %d)",
             at<int32_t>(zoom, 0), at<uint8_t>(zoom, 4), at<int32_t>(in, 12), at<int32_t>(in, 20), at<int32_t>(in, 24),
             at<int32_t>(in, 28), at<int32_t>(in, 32), at<int32_t>(in, 36), at<int32_t>(in, 40), at<int32_t>(in, 44),
             at<int32_t>(in, 48), at<int32_t>(in, 52), at<int32_t>(in, 56), at<int32_t>(in, 60), at<int32_t>(in, 64),
             at<int32_t>(in, 68), at<int32_t>(in, 92), at<int32_t>(in, 96), at<int32_t>(in, 100), at<int32_t>(in, 104));
    K = {at<uint32_t>(in, 40), at<uint32_t>(in, 44), at<uint32_t>(in, 48), at<uint32_t>(in, 52)};
    const uint8_t* eis = tagBytes(data, meta, "com.tavro.display.eis.shift", &bytes);
    if (eis == nullptr || bytes < 8) {
        DIZ_LOGE(ALGO_FACERESTORE, "com.tavro.display.eis.shift is NULL");
    } else {
        // Centres the crop in the active array and adds the shift: an array width of 4000, a crop
        // width of 2000 and a shift of 10 give left 1010. The unsigned sum wraps, so a shift of
        // -10 correctly gives 990.
        const uint32_t aw = at<uint32_t>(in, 100), ah = at<uint32_t>(in, 104);
        K.left = at<uint32_t>(eis, 0) + ((aw - K.width) >> 1);
        K.top = at<uint32_t>(eis, 4) + ((ah - K.height) >> 1);
        DIZ_LOGI(ALGO_FACERESTORE,
                 "adjust cropRegion with shift: [%d, %d], cropRegion after adjust: [%d, %d, %d, %d], activeArray: [%d, "
                 "%d], pipepineCropRegion: [%d, %d]",
                 at<uint32_t>(eis, 0), at<uint32_t>(eis, 4), K.left, K.top, K.width, K.height, aw, ah, K.width, K.height);
    }
    DIZ_LOGI(ALGO_FACERESTORE, "mtk cropRegion: left:%d,top:%d,width:%d,height:%d", K.left, K.top, K.width, K.height);
}

// Chooses the platform's way of reading the crop. Without metadata the rectangle keeps what the
// caller put in, which is the whole picture.
void frGetMetaCropRect(AlgoProcessData* data, int m, Rect& K) {
    if (metaOf(data, m) == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "The input pMetadata is nullptr");
        return;
    }
    // An absent or negative reference index becomes frame 0, and one past the end becomes the last
    // frame, because describe does not check it.
    int ref = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ref_frame_index", -1) : -1;
    if (ref < 0) ref = 0;
    if (ref >= data->frameNum) ref = data->frameNum - 1;
    DIZ_LOGI(ALGO_FACERESTORE, "ref frame index: %d", ref);
    const DizBufferDesc refDesc = describe(data, ref);
    if (getPlatform() == 2)
        mtkCropRect(data, m, K);
    else
        qcomCropRect(data, m, ref, K, refDesc.width, refDesc.height);
}

// Trims one side of the rectangle, evenly at both ends, until its aspect ratio equals that of the
// requested crop. It never enlarges the rectangle.
void frAdjustCropRect(AlgoProcessData* data, Rect& K) {
    DIZParamsHolder* params = data->pParamsHolder;
    // Without parameters the rectangle's own size is the default, so both ratios are equal and
    // nothing is trimmed.
    const unsigned cw = params != nullptr ? params->get<unsigned int>("crop_width", K.width) : K.width;
    const unsigned ch = params != nullptr ? params->get<unsigned int>("crop_height", K.height) : K.height;
    DIZ_LOGI(ALGO_FACERESTORE, "crop width: %d, height: %d", cw, ch);
    // Both heights are divisors below.
    if (ch == 0 || K.height == 0) return;
    const float target = static_cast<float>(cw) / static_cast<float>(ch);
    const float current = static_cast<float>(K.width) / static_cast<float>(K.height);
    // Too narrow for the target, so height is cut: 4000x3000 with a target of 2 becomes 2000 high
    // and top moves down by 500.
    if (current < target) {
        const uint32_t h = toUnsigned(K.width / target);
        K.top += (K.height - h) >> 1;
        K.height = h;
    } else if (target < current) {
        // Too wide for the target, so width is cut: 4000x3000 with a target of 1 becomes 3000 wide
        // and left moves by 500.
        const uint32_t w = toUnsigned(target * K.height);
        K.left += (K.width - w) >> 1;
        K.width = w;
    }
}

void logFace(int j, int n, const sFaceRestoreFace& f) {
    DIZ_LOGI(ALGO_FACERESTORE,
             "PreviewFaceInfo: index: %d, faceNum: %d, faceID: %d, faceRect(left, top, width, height)[%d, %d, %d, %d]", j,
             n, f.faceID, f.roi[0], f.roi[1], f.roi[2], f.roi[3]);
}

// Maps detection boxes straight to the requested crop size, with the buffer size as the default.
// When the record is missing, info keeps the face count of 0 set by getFaceInfoForPreprocess.
void frontFaces(AlgoProcessData* data, camera_metadata* meta, uint32_t W, uint32_t H, sFaceRestoreProcessFaceInfo& info) {
    PlatformFaceROIInfo record;
    if (!readPlatformFaces(data, meta, "com.tavro.PlatformFaceROIInfoDIZ", record)) return;
    DIZ_LOGI(ALGO_FACERESTORE, "preview faceNum: %d, orientation: %d", record.ROICount, record.orientation);
    const int n = dizcommon::heldFaceCount(record.ROICount, kPreviewFaces);
    DIZParamsHolder* params = data->pParamsHolder;
    const int cw = params != nullptr ? params->get<int>("crop_width", static_cast<int>(W)) : static_cast<int>(W);
    const int ch = params != nullptr ? params->get<int>("crop_height", static_cast<int>(H)) : static_cast<int>(H);
    DIZ_LOGI(ALGO_FACERESTORE, "crop width: %d, height: %d", cw, ch);
    // Scales of 0 stay when the detection dimensions are unusable; the faces are still counted,
    // but with empty boxes.
    float sW = 0, sH = 0;
    if (record.fdDimensionW >= 1 && record.fdDimensionH >= 1) {
        sW = static_cast<float>(cw) / static_cast<float>(record.fdDimensionW);
        sH = static_cast<float>(ch) / static_cast<float>(record.fdDimensionH);
        DIZ_LOGI(ALGO_FACERESTORE, "fdDimensionW: %d, fdDimensionH: %d, imageWidth: %d, imageHeight: %d, scaleW: %f, scaleH: %f",
                 record.fdDimensionW, record.fdDimensionH, cw, ch, static_cast<double>(sW), static_cast<double>(sH));
    }
    info.imageWidth = cw;
    info.imageHeight = ch;
    info.orientation = static_cast<int32_t>(record.orientation);
    info.faceNum = n;
    DIZ_LOGI(ALGO_FACERESTORE, "faceNum: %d, orientation: %d, width: %d, height: %d", n, info.orientation, cw, ch);
    for (int j = 0; j < n; ++j) {
        sFaceRestoreFace& f = info.faces[j];
        // The detector's ID is kept here, unlike the capture list, which numbers faces by slot.
        f.faceID = static_cast<int32_t>(record.faces[j].id);
        roiFromPreviewEntry(f, record.faces[j], sW, sH, cw, ch);
        logFace(j, n, f);
    }
}

// Maps HAL boxes into the picture in three steps: add the margin, subtract the crop's origin, and
// scale the crop up to the picture size. W and H are local copies that the frame dimension may
// replace when the buffer gave no size.
void rearFaces(AlgoProcessData* data, int m, uint32_t W, uint32_t H, sFaceRestoreProcessFaceInfo& info) {
    camera_metadata* meta = metaOf(data, m);
    if (W == 0 || H == 0) frameDimension(data, meta, &W, &H);
    // Sizes past the int range are no picture's (a corrupt dimension tag).
    if (W == 0 || H == 0 || W > INT32_MAX || H > INT32_MAX) {
        DIZ_LOGE(ALGO_FACERESTORE, "imageWidth = %d, imageHeight = %d!", W, H);
        return;
    }
    // The default crop is the whole picture at scale 1, which is what a single-frame capture
    // keeps.
    Rect K{0, 0, W, H};
    float rX = 1.0f, rY = 1.0f;
    if (data->frameNum > 1) {
        frGetMetaCropRect(data, m, K);
        DIZ_LOGI(ALGO_FACERESTORE, "cropRegion ltwh(%d, %d, %d, %d)", K.left, K.top, K.width, K.height);
        // The size is remembered before trimming: the scale uses the untrimmed crop, while the
        // offsets below use the trimmed origin. A 4000-wide picture over a 2000-wide crop gives rX
        // = 2.
        const uint32_t w0 = K.width, h0 = K.height;
        frAdjustCropRect(data, K);
        rX = ratio(W, w0);
        rY = ratio(H, h0);
        DIZ_LOGI(ALGO_FACERESTORE, "cropRegion after adjust ltwh(%d, %d, %d, %d)", K.left, K.top, K.width, K.height);
    }
    PlatformFaceROIInfo record;
    if (!readPlatformFaces(data, meta, "com.tavro.diz.capture.HalInputFaceROI", record)) return;
    DIZ_LOGI(ALGO_FACERESTORE, "preview faceNum: %d, orientation: %d", record.ROICount, record.orientation);
    const int n = dizcommon::heldFaceCount(record.ROICount, kPreviewFaces);
    info.imageWidth = static_cast<int32_t>(W);
    info.imageHeight = static_cast<int32_t>(H);
    info.orientation = static_cast<int32_t>(record.orientation);
    info.faceNum = n;
    DIZParamsHolder* params = data->pParamsHolder;
    DIZ_LOGI(ALGO_FACERESTORE, "faceNum: %d, orientation: %d, width: %d, height: %d ajust_crop:%d", n, info.orientation,
             W, H, params != nullptr ? params->get<int>("hybridraw_adjuct_crop", 0) : 0);
    for (int j = 0; j < n; ++j) {
        int32_t e[6] = {};
        halFaceEntry(record, j, e);
        sFaceRestoreFace& f = info.faces[j];
        f.faceID = e[0];
        // With this switch on, the HAL box is stored as it is, without margin, crop mapping or
        // clamping.
        if (params != nullptr && params->get<int>("hybridraw_adjuct_crop", 0) != 0) {
            f.roi[0] = e[2], f.roi[1] = e[3], f.roi[2] = e[4], f.roi[3] = e[5];
        } else {
            const double mx = 0.15 * e[4], my = 0.15 * e[5];
            const int32_t w = static_cast<int32_t>(W), h = static_cast<int32_t>(H);
            // The bounds are tested before the cast, so values outside the picture and NaN never
            // reach the integer conversion.
            auto clamp = [](double v, int32_t hi) {
                const double t = std::trunc(v);
                return !(t > 0) ? 0 : t >= hi ? hi : static_cast<int32_t>(t);
            };
            // The crop origin is subtracted in double, so a face left of the crop goes negative
            // and is clamped to 0 instead of wrapping. With K.left = 500, rX = 2, left 1000 and
            // width 200, the edges are (970 - 500) * 2 = 940 and (1230 - 500) * 2 = 1460.
            const int32_t l = clamp((e[2] - mx - K.left) * rX, w), t = clamp((e[3] - my - K.top) * rY, h);
            const int32_t r = clamp((static_cast<double>(e[2]) + e[4] + mx - K.left) * rX, w);
            const int32_t b = clamp((static_cast<double>(e[3]) + e[5] + my - K.top) * rY, h);
            f.roi[0] = l, f.roi[1] = t, f.roi[2] = r - l, f.roi[3] = b - t;
        }
        logFace(j, n, f);
    }
}

}  // namespace

// Sets the face count to 0 before anything can fail, so an early return still leaves a valid empty
// list. info.faces points into the bound object and lives as long as it does; it must not go to
// faceRestoreReleaseInputParam, which would delete[] it.
void getFaceInfoForPreprocess(AlgoProcessData* data, sFaceRestoreProcessFaceInfo& info) {
    FaceRestoreGlobalObject* own = faceRestoreV2BoundObject(data);
    info.faceNum = 0;
    if (own == nullptr) return;
    // Clears the faces of the previous call. The code below sets only IDs and boxes, so keypoint
    // pointers and the other fields rely on this zeroing.
    std::memset(own->preprocessFaces, 0, sizeof(own->preprocessFaces));
    info.faces = own->preprocessFaces;
    if (data->frameNum < 1) return;
    const int n = data->frameNum;
    const int base = baseFrameIndex(data);
    DIZ_LOGI(ALGO_FACERESTORE, "baseFrameIndex: %d, frameNum: %d", base, n);
    // Metadata is taken from the frame after the base, or from the base itself when it is last: of
    // 6 frames, base 2 gives 3 and base 5 gives 5.
    const int m = base < n - 1 ? base + 1 : base;
    DIZ_LOGI(ALGO_FACERESTORE, "cameraID is %d, frameIndex: %d", data->logicCameraId, m);
    // The picture size comes from the base frame's buffer, not from frame m.
    const DizBufferDesc desc = describe(data, base);
    DIZ_LOGI(ALGO_FACERESTORE,
             "hardwareBuffer desc: usage %llu, format %u, width %u, height %u, rowStride %u, sizeNoPadding %u, allocSize %u",
             static_cast<unsigned long long>(desc.usage), desc.format, desc.width, desc.height, desc.rowStride,
             desc.sizeNoPadding, desc.allocSize);
    if (data->cameraId != 0)
        frontFaces(data, metaOf(data, m), desc.width, desc.height, info);
    else
        rearFaces(data, m, desc.width, desc.height, info);
}

}  // namespace facerestorev2
}  // namespace android
