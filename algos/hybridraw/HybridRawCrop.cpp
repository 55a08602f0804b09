/*
 * Derives a frame's crop rectangle from vendor metadata, tells whether recognised text fills
 * enough of the picture, writes the snapshot output shift back to the metadata and fits a crop
 * inside a border. Three versions share one implementation: the public entry points pass a version
 * number, which selects both the rules and the storage for side results. cropRect finds the
 * metadata and branches on the platform to one of two record layouts; the second layout also runs
 * writeBack, whose shift feeds the rectangle. Results kept in globals or staged state are
 * overwritten by later calls of the same version, and no lock is taken here.
 */
#include "hybridraw/HybridRawCrop.h"

#include <algorithm>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using namespace hybridraw;

namespace hybridraw2 {
// Width from the last second-form record read by version 2; the platform 2 path does not update
// it, and version 3 keeps its own in the staged state.
uint32_t gActiveArrayWidth = 0;
}  // namespace hybridraw2

namespace {

// Entry i starts at byte 12 + 136 * i, so entry 2 is at 284. The header before the entries holds
// the frame id at byte 0 and a one-byte entry count at byte 4.
constexpr size_t kZoomEntryBytes = 136;     // first form, from byte 12
// With entries starting at byte 0 there is no separate header: a field read by absolute offset
// comes from the first entry, whichever entry is chosen.
constexpr size_t kZoomEntryBytesV2 = 13896;  // second form, from byte 0
constexpr int kZoomEntriesV2 = 4;

// Storage behind the pointers writeBack returns for versions 1 and 2. A caller that needs the
// values beyond the next write-back of that version must copy them.
int32_t gShiftV1[2] = {};
int32_t gShiftV2[2] = {};

// Where a version keeps the crop read's side values.
int32_t* lscPointInfoOf(AlgoProcessData* data, int version) {
    // A sink for a version 3 call without request state or parameters, so callers can write four
    // values without a null check.
    static int32_t unused[4];
    if (version == 2) return hybridraw2::gProcessParams.lscPointInfo;
    HybridRawRequestState* state = version == 3 ? requestStateOf(data) : nullptr;
    return state != nullptr && state->params != nullptr ? state->params->lscPointInfo : unused;
}

// Anything but version 3 maps to the version 2 variable, so callers must keep version 1 away from
// it, as cropSecondForm does with its v2 test.
uint32_t* activeWidthOf(int version) {
    return version == 3 ? &hybridraw3::staged().activeArrayWidth : &hybridraw2::gActiveArrayWidth;
}

// The application's composition crop: edges in fractions of the rectangle.
void compositionCrop(AlgoProcessData* data, APSRECT& rect) {
    // Ratios apply to the rectangle already found, not to the whole picture. With 4000 x 3000 at
    // (100, 50) and ratios 0.25, 0.25, 0.75, 0.75 the edges are 1000, 750, 3000, 2250, giving 2000
    // x 1500 at (1100, 800).
    const double lr = paramDouble(data, sharedKey(SharedKey::CompositionCropLeftRatio));
    const double tr = paramDouble(data, sharedKey(SharedKey::CompositionCropTopRatio));
    const double rr = paramDouble(data, sharedKey(SharedKey::CompositionCropRightRatio));
    const double br = paramDouble(data, sharedKey(SharedKey::CompositionCropBottomRatio));
    // Four zeros mean no composition crop; carrying on would shrink the rectangle to 0 x 0.
    if (lr == 0.0 && tr == 0.0 && rr == 0.0 && br == 0.0) return;
    const float w = static_cast<float>(rect.width);
    const float h = static_cast<float>(rect.height);
    const uint32_t x0 = toUint32(static_cast<float>(lr) * w);
    const uint32_t y0 = toUint32(static_cast<float>(tr) * h);
    const uint32_t x1 = toUint32(static_cast<float>(rr) * w);
    const uint32_t y1 = toUint32(static_cast<float>(br) * h);
    rect = APSRECT{rect.left + x0, rect.top + y0, x1 - x0, y1 - y0};
    DIZ_LOGI(ALGO_HYBRIDRAW, "cropRect from app(%d, %d, %d, %d)", rect.left, rect.top, rect.width, rect.height);
}

// True when the upright box around the four text corners covers more than ratio percent of the
// picture. Corners (100,100), (900,100), (900,400), (100,400) in 1000 x 1000 give an area of
// 240000, or 24 percent: true for a ratio of 20, false for 24.
bool textScene(AlgoProcessData* data, int32_t& ocrTextScene, int32_t ratio) {
    const int detected = paramInt(data, sharedKey(SharedKey::OcrTextDetected));
    // Stored before the checks below, so it keeps the detected value even when the rectangle is
    // invalid or too small and the result is false.
    ocrTextScene = detected;
    if (detected < 1) return false;
    // Four corner points as x, y pairs, then the width and height of the region they refer to.
    // Entries left unfilled stay zero, and a zero size is rejected below.
    int32_t v[10] = {};
    paramInts(data, "ocr_text_rect", v, 10);
    DIZ_LOGI(ALGO_HYBRIDRAW, "ocr text coordinate: [(%d, %d), (%d, %d), (%d, %d), (%d, %d), (%d, %d)]", v[0], v[1],
             v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    const int32_t w = v[8];
    const int32_t h = v[9];
    if (w < 1 || h < 1) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "invalid outRegionWidth or outRegionHeight!");
        return false;
    }
    // Taking the extremes of all four corners makes their order irrelevant and lets tilted text be
    // measured by its enclosing box. Parts outside the region are cut off so they do not count as
    // area.
    const int32_t left = std::max(0, std::min({v[0], v[2], v[4], v[6]}));
    const int32_t top = std::max(0, std::min({v[1], v[3], v[5], v[7]}));
    const int32_t right = std::min(w, std::max({v[0], v[2], v[4], v[6]}));
    const int32_t bottom = std::min(h, std::max({v[1], v[3], v[5], v[7]}));
    // 64-bit products: a large picture overflows 32 bits.
    const int64_t area = (static_cast<int64_t>(bottom) - top) * (static_cast<int64_t>(right) - left);
    const int64_t total = static_cast<int64_t>(h) * w;
    DIZ_LOGI(ALGO_HYBRIDRAW, "ocr text border: (%d, %d, %d, %d), ocr text calc: (%lld, %lld, %d)", left, right, top,
             bottom, static_cast<long long>(area), static_cast<long long>(total), ratio);
    // Multiplying both sides avoids a division and its rounding; an area exactly at the ratio does
    // not count.
    return area * 100 > static_cast<int64_t>(ratio) * total;
}

// Finds the reference frame's output shift, stores it in the version's own storage and in the
// metadata, and records the reference index. The list in the last frame's metadata comes first;
// only without a list is the single shift of frameIndex used. Returns the stored pair, or null
// when none was found.
int32_t* writeBack(AlgoProcessData* data, int frameIndex, int version) {
    const bool v2 = version >= 2;
    int32_t* shift = version == 3 ? hybridraw3::staged().outputShift : (v2 ? gShiftV2 : gShiftV1);
    const int last = data != nullptr ? data->frameNum - 1 : -1;
    camera_metadata* m = frameMeta(data, last);
    if (m == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "The input pMetadata is nullptr");
        return nullptr;
    }
    const int r = data->metaIndex;
    bool have = false;
    const TagValue list = vendorTag(data, m, "com.tavro.snapshot.outputshift.list");
    if (list) {
        // Two values make a pair: a list of 10 holds 5 pairs, and reference 3 reads values 6 and
        // 7. Logging stops after 16 pairs, but the look-up below does not. A list without a pair
        // for the reference yields null; the single shift is not tried.
        const size_t pairs = list.countOf<int32_t>() / 2;
        for (size_t i = 0; i < pairs && i < 16; ++i)
            DIZ_LOGI(ALGO_HYBRIDRAW, "snapshot.outputshift.list %d: %d, %d", static_cast<int>(i),
                     list.at<int32_t>(2 * i), list.at<int32_t>(2 * i + 1));
        // Only a pair the list holds.
        if (r >= 0 && static_cast<size_t>(r) < pairs) {
            shift[0] = list.at<int32_t>(2 * static_cast<size_t>(r));
            shift[1] = list.at<int32_t>(2 * static_cast<size_t>(r) + 1);
            have = true;
            // A failed write is logged for version 1 only and does not change the outcome: the
            // shift is still returned.
            if (DIZMetadata::setMetadata(m, data->vendorTagMap, "com.tavro.snapshot.outputshift", shift, 2) != 0 && !v2)
                DIZ_LOGE(ALGO_HYBRIDRAW, "failed to set metadata: com.tavro.snapshot.outputshift");
            DIZ_LOGI(ALGO_HYBRIDRAW, "Update snapshot outputShift %d, %d", shift[0], shift[1]);
        }
    } else if (r != last) {
        // From here m is the metadata of frameIndex, so the reference index below goes there too
        // instead of to the last frame. It can be null, hence the later check.
        m = frameMeta(data, frameIndex);
        const TagValue own = vendorTag(data, m, "com.tavro.snapshot.outputshift");
        if (own.countOf<int32_t>() >= 2) {
            shift[0] = own.at<int32_t>(0);
            shift[1] = own.at<int32_t>(1);
            have = true;
            DIZ_LOGI(ALGO_HYBRIDRAW, "get snapshot outputshift baseframe outputShifData %d, %d", shift[0], shift[1]);
            if (DIZMetadata::setMetadata(m, data->vendorTagMap, "com.tavro.snapshot.outputshift", shift, 2) != 0 && !v2)
                DIZ_LOGE(ALGO_HYBRIDRAW, "failed to set metadata: com.tavro.snapshot.outputshift");
            DIZ_LOGI(ALGO_HYBRIDRAW, "Update snapshot outputShift %d, %d", shift[0], shift[1]);
        }
    }
    if (m != nullptr) {
        // Written whether or not a shift was found.
        const int32_t ref = r;
        if (DIZMetadata::setMetadata(m, data->vendorTagMap, "com.tavro.capture.ref.index", &ref, 1) != 0)
            DIZ_LOGE(ALGO_HYBRIDRAW, "failed to set metadata: com.tavro.capture.ref.index value");
    }
    // Null makes cropSecondForm fall back to the shift inside the zoom record, which needs
    // different scaling.
    return have ? shift : nullptr;
}

void logMtk(const APSRECT& rect) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "mtk cropRegion: left:%d,top:%d,width:%d,height:%d", rect.left, rect.top, rect.width,
             rect.height);
}

// The host's crop region of the reference frame, in input pixels when the host has them.
int hostCrop(AlgoProcessData* data, APSRECT& rect, int ref) {
    DIZCropUtils::getCropRegionHR(data, rect, ref);
    // A separate rectangle receives the input-pixel region, so the first region stays in place
    // when the second call does not return 0.
    APSRECT input{};
    if (DIZCropUtils::getInputCropRegion(data, rect, input, ref) == 0) rect = input;
    DIZ_LOGI(ALGO_HYBRIDRAW, "cropRegion: left:%d,top:%d,width:%d,height:%d", rect.left, rect.top, rect.width,
             rect.height);
    if (getPlatform() == 2) logMtk(rect);
    return 0;
}

void logLscPointInfo(const int32_t* p) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "lscPointInfo startx: %d, startY:%d, fullWidth:%d fullHeight:%d", p[0], p[1], p[2], p[3]);
}

// Halves towards minus infinity, where plain division would round towards zero: 3 gives 1, -3
// gives -2, -4 gives -2. Negative values occur when a crop is larger than the area it is centred
// in.
int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Platform 2: the first form of the optical-zoom record and the stabilised display shift.
int cropFirstForm(AlgoProcessData* data, camera_metadata* meta, APSRECT& rect, int version, int feature, int ref) {
    const bool v2 = version >= 2;
    const TagValue z = vendorTag(data, meta, "com.tavro.diz.optical.zoom.param");
    if (!z) {
        // Without the record, versions 2 and 3 ask the host, while version 1 reports an all-zero
        // rectangle with result 0.
        if (v2) return hostCrop(data, rect, ref);
        rect = APSRECT{};
        logMtk(rect);
        return 0;
    }
    const size_t numInputs = z.atByte<uint8_t>(4);
    // Only entries inside the value.
    const size_t held = z.bytes > 12 ? (z.bytes - 12) / kZoomEntryBytes : 0;
    // The count in the record is capped by what its size can hold: 300 bytes hold (300 - 12) / 136
    // = 2 entries, so a count of 3 becomes 2.
    const size_t n = std::min(numInputs, held);
    // A value of n means no entry was found.
    size_t chosen = n;
    for (size_t i = 0; i < n && chosen == n; ++i) {
        const size_t e = 12 + kZoomEntryBytes * i;
        // The first entry whose camera id equals its master camera id describes the camera in
        // charge.
        if (z.atByte<int32_t>(e) == z.atByte<int32_t>(e + 8)) chosen = i;
    }
    // Without a master entry the first one still supplies the log and the size fields.
    const size_t e = 12 + kZoomEntryBytes * (chosen < n ? chosen : 0);
    auto q = [&z, e](size_t off) { return z.atByte<int32_t>(e + off); };
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "frameId: %d, numInputs: %d, cameraId: %d, masterCameraId: %d userCropRegion(%d %d %d %d) "
             "pipelineCropRegion(%d %d %d %d) fovRectIFE(%d %d %d %d) activeArraySize(%d %d %d %d)",
             z.atByte<int32_t>(0), static_cast<int>(numInputs), q(0), q(8), q(12), q(16), q(20), q(24), q(28), q(32),
             q(36), q(40), q(44), q(48), q(52), q(56), q(80), q(84), q(88), q(92));
    // The pipeline crop region of the master entry. Without a master the width and height stay 0,
    // even though the shift below may still set left and top.
    rect = chosen < n ? APSRECT{uint32_t(q(28)), uint32_t(q(32)), uint32_t(q(36)), uint32_t(q(40))} : APSRECT{};
    const uint32_t activeW = uint32_t(q(88));
    const uint32_t activeH = uint32_t(q(92));
    const uint32_t pipeW = uint32_t(q(36));
    const uint32_t pipeH = uint32_t(q(40));
    const TagValue eis = vendorTag(data, meta, "com.tavro.display.eis.shift");
    if (eis.countOf<int32_t>() >= 2) {
        const int32_t sx = eis.at<int32_t>(0);
        const int32_t sy = eis.at<int32_t>(1);
        if (v2) {
            // Kept inside the active array.
            const int64_t dx = int64_t(activeW) - pipeW;
            const int64_t dy = int64_t(activeH) - pipeH;
            // Centre plus shift, limited to the free space. Active width 4000 and pipeline width
            // 3000 leave 1000, centred at 500: a shift of 700 gives 1200, capped at 1000, and -600
            // gives 0. A pipeline crop wider than the array ends at 0.
            rect.left = uint32_t(std::max<int64_t>(0, std::min(dx, sx + floorHalf(dx))));
            rect.top = uint32_t(std::max<int64_t>(0, std::min(dy, sy + floorHalf(dy))));
        } else {
            // Version 1 takes the centred offset plus the shift as it comes: 4000 against 3000
            // with a shift of 40 gives 540.
            rect.left = uint32_t(sx) + (activeW - pipeW) / 2;
            rect.top = uint32_t(sy) + (activeH - pipeH) / 2;
        }
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "adjust cropRegion with shift: [%d, %d], cropRegion after adjust: [%d, %d, %d, %d], activeArray: [%d, "
                 "%d], pipepineCropRegion: [%d, %d]",
                 sx, sy, rect.left, rect.top, rect.width, rect.height, activeW, activeH, pipeW, pipeH);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.display.eis.shift is NULL");
    }
    if (v2 && feature == 72) {
        int32_t* p = lscPointInfoOf(data, version);
        // Start x, start y, full width and full height come straight from the active array fields
        // at bytes 80 to 92; the second form has to derive the start values.
        for (int i = 0; i < 4; ++i) p[i] = q(80 + 4 * size_t(i));
        logLscPointInfo(p);
    }
    logMtk(rect);
    return 0;
}

// Used for the log line only; ids without a case, 1 among them, read "unknown".
const char* cameraName(int32_t id) {
    switch (id) {
        case 0: return "main";
        case 2: return "wide";
        case 3: return "tele";
        default: return "unknown";
    }
}

// Any other platform: the second form of the optical-zoom record and the snapshot shift.
int cropSecondForm(AlgoProcessData* data, int frameIndex, camera_metadata* meta, APSRECT& rect, int version, int feature,
                   int ref, uint32_t bufW, uint32_t bufH) {
    const bool v2 = version >= 2;
    TagValue z = vendorTag(data, meta, "com.tavro.InputMetadataOpticalZoomDIZ");
    if (z && z.bytes < kZoomEntryBytesV2) {
        // Not even the first camera's entry: its fields would read as zeros.
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.InputMetadataOpticalZoomDIZ of %zu bytes is short: ignored", z.bytes);
        // Emptied so that a short record takes the same path as a missing one.
        z = TagValue{};
    }
    if (!z) {
        if (v2) return hostCrop(data, rect, ref);
        // Version 1 leaves the caller's rectangle as it was and still returns 0, unlike the first
        // form, which clears it.
        DIZ_LOGE(ALGO_HYBRIDRAW, "get tag 'com.tavro.InputMetadataOpticalZoomDIZ' fialed");
        return 0;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "get meta com.tavro.InputMetadataOpticalZoomDIZ success");
    int chosen = -1;
    // Stops at the first master entry and looks only at entries that lie wholly inside the value:
    // 30000 bytes hold two, since two take 27792.
    for (int i = 0; i < kZoomEntriesV2 && chosen < 0 && kZoomEntryBytesV2 * size_t(i + 1) <= z.bytes; ++i) {
        const size_t e = kZoomEntryBytesV2 * size_t(i);
        if (z.atByte<int32_t>(e + 20) == z.atByte<int32_t>(e + 24)) chosen = i;
    }
    const size_t e = kZoomEntryBytesV2 * size_t(chosen < 0 ? 0 : chosen);
    auto u = [&z, e](size_t off) { return z.atByte<uint32_t>(e + off); };
    const uint32_t activeW = u(184);
    const uint32_t activeH = u(188);
    // Read at absolute offsets, not relative to the chosen entry like the fields read through u.
    const int32_t shiftH = z.atByte<int32_t>(8);
    const int32_t shiftV = z.atByte<int32_t>(12);
    // The frame size the shift refers to. It stays 0 when there is neither a master entry nor a
    // frame dimension; being signed and 64-bit, it allows negative differences below.
    int64_t fw = 0;
    int64_t fh = 0;
    if (chosen >= 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "i:%d, cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", chosen, u(20),
                 data->cameraId, u(24), activeW, activeH);
        DIZ_LOGI(ALGO_HYBRIDRAW, "snapshotCropRegion: left_%d, top_%d, width_%d, height_%d.", u(396), u(400), u(404),
                 u(408));
        DIZ_LOGI(ALGO_HYBRIDRAW, "pipelineCropRegion: left_%d, top_%d, width_%d, height_%d.", u(44), u(48), u(52), u(56));
        DIZ_LOGI(ALGO_HYBRIDRAW, "userCropRegion: left_%d, top_%d, width_%d, height_%d.", u(28), u(32), u(36), u(40));
        DIZ_LOGI(ALGO_HYBRIDRAW, "outputShiftSnapshot: horizonalShift_%d, verticalShift_%d.", shiftH, shiftV);
        // The active array stands in for the frame size until a frameDimension tag replaces it.
        fw = activeW;
        fh = activeH;
    }
    // Stored before the empty-size check, so it can be 0 after a read that left the rectangle
    // unchanged.
    if (v2) *activeWidthOf(version) = activeW;
    const TagValue dim = vendorTag(data, meta, "com.tavro.diz.sat.snapshot.frameDimension");
    if (dim.countOf<int32_t>() >= 2) {
        fw = dim.at<int32_t>(0);
        fh = dim.at<int32_t>(1);
        DIZ_LOGI(ALGO_HYBRIDRAW, "frameDimension (%d, %d)", static_cast<int>(fw), static_cast<int>(fh));
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.diz.sat.snapshot.frameDimension is NULL  ");
    }
    // The write-back may move the frame's metadata: the record's fields are read first.
    const uint32_t L = u(396);
    const uint32_t T = u(400);
    const uint32_t W = u(404);
    const uint32_t H = u(408);
    const int32_t cameraId = int32_t(u(20));
    const int32_t* p = writeBack(data, frameIndex, version);
    if (activeW == 0 || activeH == 0) {
        // Nothing to scale by; the shift and the reference index are written back all the same.
        DIZ_LOGE(ALGO_HYBRIDRAW, "activeArraySize %ux%u is empty: cropRegion unchanged", activeW, activeH);
        return 0;
    }
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    if (p != nullptr) {
        // A written-back pair is used unscaled here; the branches below decide whether it needs
        // scaling.
        shiftX = static_cast<float>(p[0]);
        shiftY = static_cast<float>(p[1]);
    } else {
        // The record's own shift is in active array units and is converted to frame pixels: 40
        // with an active width of 8000 and a frame width of 4000 becomes 20.
        shiftX = static_cast<float>(shiftH) * static_cast<float>(fw) / static_cast<float>(activeW);
        shiftY = static_cast<float>(shiftV) * static_cast<float>(fh) / static_cast<float>(activeH);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "[outputshiftEnable: %d],[verticalShift=%f] [horizonalShift=%f] ", p != nullptr ? 1 : 0,
             static_cast<double>(shiftY), static_cast<double>(shiftX));
    if (v2 && feature == 72) {
        int32_t* lsc = lscPointInfoOf(data, version);
        // Margin of a frame centred in the active array: 8000 against 4000 gives 2000.
        lsc[0] = int32_t((activeW - uint32_t(fw)) / 2);
        lsc[1] = int32_t((activeH - uint32_t(fh)) / 2);
        lsc[2] = int32_t(activeW);
        lsc[3] = int32_t(activeH);
        logLscPointInfo(lsc);
        // A size that is negative when read as signed counts as 0, and none may exceed the frame.
        const int64_t width = int32_t(W) < 0 ? 0 : std::min<int64_t>(fw, W);
        const int64_t height = int32_t(H) < 0 ? 0 : std::min<int64_t>(fh, H);
        // In this branch the record's left and top are not used: the crop is centred in the frame
        // and then moved by the shift.
        const int64_t srcLeft = toInt32(shiftX + static_cast<float>(floorHalf(fw - width)));
        const int64_t srcTop = toInt32(shiftY + static_cast<float>(floorHalf(fh - height)));
        int64_t left = std::max<int64_t>(0, std::min(srcLeft, fw));
        int64_t top = std::max<int64_t>(0, std::min(srcTop, fh));
        DIZ_LOGI(ALGO_HYBRIDRAW, "src left:%d ,top:%d, cropRegion: left:%d,top:%d,width:%d,height:%d",
                 static_cast<int>(srcLeft), static_cast<int>(srcTop), static_cast<int>(left), static_cast<int>(top),
                 static_cast<int>(width), static_cast<int>(height));
        // A crop running over the far edge is moved back, not narrowed. With frame 4000, width
        // 3000 and shift 700, left is 500 + 700 = 1200; 4200 passes the edge, so left becomes
        // 1000.
        if (left + width > fw) left = fw - width;
        if (top + height > fh) top = fh - height;
        rect = APSRECT{uint32_t(left), uint32_t(top), uint32_t(width), uint32_t(height)};
    } else {
        // Scale from active array coordinates to the pixels of the reference frame's input buffer.
        const float wr = static_cast<float>(bufW) / static_cast<float>(activeW);
        const float hr = static_cast<float>(bufH) / static_cast<float>(activeH);
        DIZ_LOGI(ALGO_HYBRIDRAW, "[widthRatio=%f][heightRatio=%f]", static_cast<double>(wr), static_cast<double>(hr));
        // A written-back shift is scaled together with the left edge, while the record's shift was
        // already converted above. With ratio 0.5, left 1000 and shift 40, the first gives 0.5 *
        // 1040 = 520; the second, for a frame width of 4000, gives 20 + 500 = 520. Scaling the
        // second again would halve the shift.
        const float left = p != nullptr ? wr * (shiftX + static_cast<float>(L)) : shiftX + wr * static_cast<float>(L);
        const float top = p != nullptr ? hr * (shiftY + static_cast<float>(T)) : shiftY + hr * static_cast<float>(T);
        rect = APSRECT{toUint32(left), toUint32(top), toUint32(wr * static_cast<float>(W)),
                       toUint32(hr * static_cast<float>(H))};
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "%s cropRegion: left:%d,top:%d,width:%d,height:%d", cameraName(cameraId), rect.left,
             rect.top, rect.width, rect.height);
    // Applied last, since its ratios refer to the finished rectangle. The early returns above and
    // the platform 2 path do not reach it.
    if (version == 3) compositionCrop(data, rect);
    return 0;
}

// Common entry of all versions. frameIndex selects the metadata to read, while the reference frame
// selects the buffer size and the host's crop. A null request or null metadata gives -1 with rect
// untouched.
int cropRect(AlgoProcessData* data, int frameIndex, APSRECT& rect, int version) {
    const bool v2 = version >= 2;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "The input param is nullptr");
        return -1;
    }
    camera_metadata* meta = frameMeta(data, frameIndex);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "The input pMetadata is nullptr");
        return -1;
    }
    // Version 1 keeps both at 0: it takes the buffer size of frame 0 and never enters the feature
    // 72 branches.
    int feature = 0;
    int ref = 0;
    if (v2) {
        feature = paramInt(data, sharedKey(SharedKey::CaptureFeatureType));
        ref = refFrameClamped(data);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw ref frame index: %d", ref);
    }
    uint32_t bufW = 0;
    uint32_t bufH = 0;
    inputSize(data, ref, &bufW, &bufH);
    if (getPlatform() == 2) return cropFirstForm(data, meta, rect, version, feature, ref);
    return cropSecondForm(data, frameIndex, meta, rect, version, feature, ref, bufW, bufH);
}

}  // namespace

// The area ratio, in percent, must already be in the sensor info of the version asked; the
// detected value is left there beside it.
bool isOcrTextScene(AlgoProcessData* data) {
    hybridraw1::gSensorInfo.ocrTextScene = 0;
    return textScene(data, hybridraw1::gSensorInfo.ocrTextScene, hybridraw1::gSensorInfo.ocrTextAreaRatio);
}

bool isOcrTextSceneV2(AlgoProcessData* data) {
    hybridraw2::gSensorInfo.ocrTextScene = 0;
    return textScene(data, hybridraw2::gSensorInfo.ocrTextScene, hybridraw2::gSensorInfo.ocrTextAreaRatio);
}

int hybridRawGetMetaCropRectData(AlgoProcessData* data, int frameIndex, APSRECT& rect) {
    return cropRect(data, frameIndex, rect, 1);
}

int hybridRawGetMetaCropRectDataV2(AlgoProcessData* data, int frameIndex, APSRECT& rect) {
    return cropRect(data, frameIndex, rect, 2);
}

int hybridRawGetMetaCropRectDataV3(AlgoProcessData* data, int frameIndex, APSRECT& rect) {
    return cropRect(data, frameIndex, rect, 3);
}

void readCropInto(int32_t* rect, AlgoProcessData* data, int frameIndex, bool v2) {
    // The caller's values seed the crop, so they survive a read that fails or finds no record; the
    // result code is not passed on.
    APSRECT crop{uint32_t(rect[0]), uint32_t(rect[1]), uint32_t(rect[2]), uint32_t(rect[3])};
    cropRect(data, frameIndex, crop, v2 ? 2 : 1);
    rect[0] = int32_t(crop.left);
    rect[1] = int32_t(crop.top);
    rect[2] = int32_t(crop.width);
    rect[3] = int32_t(crop.height);
}

int32_t* hybridRawUpdatMetaInfo2HAL(AlgoProcessData* data, int frameIndex) { return writeBack(data, frameIndex, 1); }

int32_t* hybridRawUpdatMetaInfo2HALV2(AlgoProcessData* data, int frameIndex) { return writeBack(data, frameIndex, 2); }

int32_t* hybridRawUpdatMetaInfo2HALV3(AlgoProcessData* data, int frameIndex) { return writeBack(data, frameIndex, 3); }

// Trims a crop to the border, shrinks it to the proportions of param and writes the size to both
// correct and crop. The starting size is taken from correct; the incoming crop width and height
// are only logged. With dst the trimmed position is kept, without it the crop is centred in the
// source.
int fitCropInside(APSRECT& crop, const CropBorder& border, PictureSize& correct, PictureSize& src, PictureSize& param,
                  const PictureSize* dst, bool tenX) {
    const uint32_t sw = uint32_t(src.width);
    const uint32_t sh = uint32_t(src.height);
    const uint32_t minL = border.minLeft;
    const uint32_t minT = border.minTop;
    const uint32_t maxR = border.maxRight;
    const uint32_t maxB = border.maxBottom;
    uint32_t L = crop.left;
    uint32_t T = crop.top;
    uint32_t W = uint32_t(correct.width);
    uint32_t H = uint32_t(correct.height);
    if (tenX)
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "update before 10x cropRegion src left:%d, top:%d, width:%d, height:%d, dst threshold [L/T/R/B]: %d, "
                 "%d, %d, %d, correctWidth:%d, correctHeight:%d",
                 L, T, crop.width, crop.height, minL, minT, maxR, maxB, W, H);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "update before cropRegion src left:%d, top:%d, width:%d, height:%d, dst threshold [L/T/R/B]: %d, %d, "
                 "%d, %d, correctWidth:%d, correctHeight:%d",
                 L, T, crop.width, crop.height, minL, minT, maxR, maxB, W, H);
    // Left 10 and width 4000 against a border of 40 to 3960: the edges become 40 and 3960, the
    // width 3920.
    if (L < minL || L + W > maxR) {
        const uint32_t l = std::max(L, minL);
        // A border that ends before the crop starts leaves no width.
        const uint32_t r = std::min(maxR, L + W);
        W = r > l ? r - l : 0;
        L = l;
        DIZ_LOGI(ALGO_HYBRIDRAW, "convert dstWidth:%d", W);
    }
    if (T < minT || T + H > maxB) {
        const uint32_t t = std::max(T, minT);
        const uint32_t b = std::min(maxB, T + H);
        H = b > t ? b - t : 0;
        T = t;
        DIZ_LOGI(ALGO_HYBRIDRAW, "convert dstHeight:%d", H);
    }
    // Share of the wanted size reached on each axis; the smaller one limits the crop. 3000 x 2500
    // for a param of 4000 x 3000 gives 0.75 and 0.83, so the height drops to 0.75 * 3000 = 2250. A
    // zero in param gives a share of 0 instead of a division by zero, and one side of the crop
    // becomes 0.
    const float rx = param.width != 0 ? static_cast<float>(W) / static_cast<float>(param.width) : 0.0f;
    const float ry = param.height != 0 ? static_cast<float>(H) / static_cast<float>(param.height) : 0.0f;
    if (rx > ry)
        W = toUint32(ry * static_cast<float>(param.width));
    else
        H = toUint32(rx * static_cast<float>(param.height));
    DIZ_LOGI(ALGO_HYBRIDRAW, "dstWidth:%d dstHeight:%d", W, H);
    // correct keeps this fitted size; the adjustments below change crop alone.
    correct.width = int32_t(W);
    correct.height = int32_t(H);
    crop.width = W;
    crop.height = H;
    if (dst == nullptr) {
        // Centred in the source; a crop wider than the source starts at its edge.
        crop.left = uint32_t(std::max<int64_t>(0, (int64_t(src.width) - int64_t(W)) / 2));
        crop.top = uint32_t(std::max<int64_t>(0, (int64_t(src.height) - int64_t(H)) / 2));
    } else {
        // When param and dst differ in width, the width is recomputed from the fitted height in
        // the source's proportions: 4000 x 3000 with height 2250 gives 3000.
        if (param.width != dst->width && sh != 0) {
            crop.width = toUint32(static_cast<float>(int32_t(sw * H)) / static_cast<float>(sh));
            DIZ_LOGI(ALGO_HYBRIDRAW, "correct width shift to %d", crop.width);
        }
        // Uses the fitted width W, not the crop width just adjusted, so the two corrections do not
        // build on each other.
        if (param.height != dst->height && sw != 0) {
            crop.height = toUint32(static_cast<float>(int32_t(sh * W)) / static_cast<float>(sw));
            DIZ_LOGI(ALGO_HYBRIDRAW, "correct height shift to %d", crop.height);
        }
        crop.left = L;
        crop.top = T;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "update after 10x cropRegion: left:%d, top:%d, width:%d, height:%d ", crop.left, crop.top,
             crop.width, crop.height);
    return 0;
}

int updateCropRegionWithShift(APSRECT& crop, PictureSize& correct, PictureSize& src, PictureSize& param,
                              PictureSize& dst) {
    // An empty source has no border to fit into; the crop stays as it is and the result is still
    // 0.
    if (src.width <= 0 || src.height <= 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "10x cropRegion src %dx%d is empty: cropRegion unchanged", src.width, src.height);
        return 0;
    }
    const uint32_t sw = uint32_t(src.width);
    const uint32_t sh = uint32_t(src.height);
    // Keeps one percent clear on every side: 4000 x 3000 gives 40, 30, 3960, 2970. Multiplying by
    // 99 before dividing keeps the precision that integer division would lose.
    const CropBorder border{sw / 100, sh / 100, sw * 99u / 100, sh * 99u / 100};
    return fitCropInside(crop, border, correct, src, param, &dst, true);
}

bool isOcrTextSceneV3(AlgoProcessData* data) {
    // A reference, so the detected value lands in the staged state itself and not in a copy.
    HybridRawSensorInfo& s = hybridraw3::staged().sensor;
    s.ocrTextScene = 0;
    return textScene(data, s.ocrTextScene, s.ocrTextAreaRatio);
}

}  // namespace android
