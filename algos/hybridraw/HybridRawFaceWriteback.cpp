/*
 * Rewrites the face, object and focus rectangles in a frame's metadata after a crop, so that they
 * match the resulting image. A tag's block is copied out, changed in the copy and set back whole.
 * On platform 1 rectangles are shifted by the crop corner and scaled by image size over crop size;
 * on others the face block is only read, and four separate lists are written relative to a centred
 * crop. hybridRawUpdateFaceRoi takes its crop from the shared sensor record, while
 * hybridRawUpdateMutliObject gets it from the caller and then marks the crop as adjusted. drawRect
 * stands apart and paints a frame into a 16-bit image.
 */
#include "hybridraw/HybridRawFaceWriteback.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

namespace {

using hybridraw::TagValue;

// The staged request's process record (null outside a staged request).
const HybridRawProcess_InputParamsV3* stagedRecord(AlgoProcessData* data) {
    const HybridRawRequestState* state = requestStateOf(data);
    return state != nullptr ? state->params.get() : nullptr;
}

constexpr const char* kFaceTag = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kObjectTag = "com.tavro.diz.capture.HalInputMultiObjects";
constexpr const char* kFocusTag = "com.tavro.af.focus.roi";
constexpr int kMaxFaces = 10;
// Byte offsets inside the tag blocks. The count at 8 is read from both the face and the object
// block; the object types form one table of 4-byte entries at 44, apart from the 1204-byte object
// entries that hold the rectangles.
constexpr size_t kFaceCountAt = 8;
constexpr size_t kFirstFaceAt = 260;
constexpr size_t kFaceBytes = 24;
constexpr size_t kObjectTypeAt = 44;
constexpr size_t kObjectBytes = 1204;
constexpr size_t kObjectRectAt = 96;
constexpr size_t kObjectFaceAt = 116;

// Holds v to 0..m and below INT32_MAX, so the cast cannot wrap. m must not be negative, since it
// would then be returned for any v from 0 up.
int32_t clampTo(int64_t v, int64_t m) {
    return v < 0 ? 0 : static_cast<int32_t>(std::min({v, m, int64_t{INT32_MAX}}));
}

// A block copied from its tag, with int32 access inside the bytes it holds.
struct Block {
    // Reads outside the bytes give 0 and writes outside are dropped, so a short tag cannot cause
    // an overrun.
    std::vector<uint8_t> bytes;
    // Subtracting after the offset test avoids the wrap that offset + size could have.
    bool holds(size_t offset, size_t size) const { return offset <= bytes.size() && bytes.size() - offset >= size; }
    int32_t get(size_t offset) const {
        int32_t v = 0;
        if (holds(offset, 4)) std::memcpy(&v, &bytes[offset], 4);
        return v;
    }
    void put(size_t offset, int32_t v) {
        if (holds(offset, 4)) std::memcpy(&bytes[offset], &v, 4);
    }
    // Entries of entryBytes from firstAt the block holds whole, at most the block's count and 10.
    int count(size_t firstAt, size_t entryBytes, size_t entryEnd) const {
        // entryEnd is how many bytes of the last entry are needed, not its full size. For a
        // 300-byte face block with count 3, the third face at 308 is not held, while the second at
        // 284 needs 16 bytes and ends exactly at 300, so the result is 2. A negative count gives
        // 0.
        int n = std::min(get(kFaceCountAt), kMaxFaces);
        while (n > 0 && !holds(firstAt + entryBytes * static_cast<size_t>(n - 1), entryEnd)) --n;
        return std::max(n, 0);
    }
};

// Takes a copy, so changes reach the metadata only through writeBlock. On false, out is left as it
// was.
bool readBlock(AlgoProcessData* data, camera_metadata* meta, const char* tag, Block* out) {
    const TagValue v = hybridraw::vendorTag(data, meta, tag);
    if (!v) return false;
    out->bytes.assign(v.data, v.data + v.bytes);
    return true;
}

// A failed set is only logged; callers carry on and get no result to test.
void writeBlock(AlgoProcessData* data, camera_metadata* meta, const char* tag, const Block& block) {
    if (DIZMetadata::setMetadata(meta, data->vendorTagMap, tag, block.bytes.data(),
                                 static_cast<int>(block.bytes.size())) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "failed to set metadata: %s", tag);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "set metadata: %s success.", tag);
    }
}

// Maps a coordinate from the uncropped frame into the image: subtract the crop corner, scale,
// clamp to the image. With rectLeft 1000, scaleW 2 and imageW 4000, x = 1500 becomes 1000.
struct Move {
    int32_t rectLeft, rectTop, imageW, imageH;
    float scaleW, scaleH;
    bool clampFirst;  // staged: the offsets are held to the image before scaling
    int32_t x(int64_t v) const { return clampTo(static_cast<int64_t>(hybridraw::toInt32(scaleW * pre(v - rectLeft, imageW))), imageW); }
    int32_t y(int64_t v) const { return clampTo(static_cast<int64_t>(hybridraw::toInt32(scaleH * pre(v - rectTop, imageH))), imageH); }
    // Clamping first changes the result only when scaling down: an offset of 5000 with imageW 4000
    // and scale 0.5 gives 2000 when clamped first and 2500 otherwise.
    float pre(int64_t v, int32_t m) const { return static_cast<float>(clampFirst ? clampTo(v, m) : v); }
};

// Moves the rectangle (x, y, w, h) at offset in place; "before/after facerect" lines when logged,
// the first with the far edges (objects) or with the size (faces of the ROI block).
void moveRect(Block& b, size_t at, const Move& m, bool logged, bool edges = true) {
    // 64-bit values keep x + w and y + h from overflowing on odd metadata.
    const int64_t x = b.get(at), y = b.get(at + 4), w = b.get(at + 8), h = b.get(at + 12);
    if (logged)
        DIZ_LOGI(ALGO_HYBRIDRAW, "before facerect: %d %d %d %d", int(x), int(y), int(edges ? x + w : w),
                 int(edges ? y + h : h));
    // Both edges are mapped and the size is taken from their difference, so a rectangle cut by the
    // crop shrinks. With rectLeft 1000 and scale 2, x = 900 and w = 200 give edges 0 and 200,
    // hence width 200, not 400.
    const int32_t l = m.x(x), t = m.y(y), r = m.x(x + w), bt = m.y(y + h);
    b.put(at, l);
    b.put(at + 4, t);
    b.put(at + 8, r - l);
    b.put(at + 12, bt - t);
    if (logged) DIZ_LOGI(ALGO_HYBRIDRAW, "after facerect: %d %d %d %d", l, t, r - l, bt - t);
}

// The count field is not changed: entries past the tenth, or not held whole, go back unmoved.
void moveFaceBlock(AlgoProcessData* data, camera_metadata* meta, Block& block, const Move& m, bool logged) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "preview faceNum: %d", block.get(kFaceCountAt));
    const int n = block.count(kFirstFaceAt, kFaceBytes, 16);
    for (int i = 0; i < n; ++i) moveRect(block, kFirstFaceAt + kFaceBytes * static_cast<size_t>(i), m, logged, false);
    writeBlock(data, meta, kFaceTag, block);
}

// The MediaTek face lists from the face ROI block, relative to the centred crop.
void faceListsMTK(AlgoProcessData* data, camera_metadata* meta, uint32_t defaultW, uint32_t defaultH) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "tagName: %s", kFaceTag);
    uint32_t inW = 0, inH = 0;
    hybridraw::inputSize(data, 0, &inW, &inH);
    DIZ_LOGI(ALGO_HYBRIDRAW, "input width: %d, height: %d", int(inW), int(inH));
    // The params holder's crop size takes precedence; the caller's size is only the default.
    const int64_t cropW = static_cast<uint32_t>(hybridraw::paramInt(data, "crop_width", static_cast<int>(defaultW)));
    const int64_t cropH = static_cast<uint32_t>(hybridraw::paramInt(data, "crop_height", static_cast<int>(defaultH)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "crop width: %d, height: %d", int(cropW), int(cropH));
    Block block;
    if (!readBlock(data, meta, kFaceTag, &block)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "%s is NULL!", kFaceTag);
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "preview faceNum: %d", block.get(kFaceCountAt));
    const int n = block.count(kFirstFaceAt, kFaceBytes, 16);
    std::vector<int32_t> lists[4];
    // The crop is taken as centred: input width 4000 and crop width 2000 give offX 1000, so a face
    // at x = 1200 with width 300 gets the edges 200 and 500.
    const int64_t offX = (static_cast<int64_t>(inW) - cropW) / 2, offY = (static_cast<int64_t>(inH) - cropH) / 2;
    for (int i = 0; i < n; ++i) {
        const size_t at = kFirstFaceAt + kFaceBytes * static_cast<size_t>(i);
        const int64_t x = block.get(at), y = block.get(at + 4), w = block.get(at + 8), h = block.get(at + 12);
        const int32_t l = clampTo(x - offX, cropW), t = clampTo(y - offY, cropH);
        const int32_t r = clampTo(x - offX + w, cropW), b = clampTo(y - offY + h, cropH);
        // A face wholly outside the crop is kept with zero width or height, so index i means the
        // same face in all four lists and in the block.
        lists[0].push_back(l);
        lists[1].push_back(t);
        lists[2].push_back(r - l);
        lists[3].push_back(b - t);
        DIZ_LOGI(ALGO_HYBRIDRAW, "realFace[%d] Rect_LTRB:[%d, %d, %d, %d]", i, l, t, r, b);
    }
    static const char* const kLists[4] = {"com.tavro.face.left", "com.tavro.face.top", "com.tavro.face.width",
                                          "com.tavro.face.height"};
    // Each list is set on its own; one failure is logged and the rest are still tried.
    for (int k = 0; k < 4; ++k) {
        const bool ok = DIZMetadata::setMetadata(meta, data->vendorTagMap, kLists[k], lists[k].data(), n) == 0;
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s to set metadata: %s", ok ? "succ" : "fail", kLists[k]);
    }
}

}  // namespace

void hybridRawUpdateFaceRoi(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "E");
    if (data == nullptr || data->vendorTagMap == nullptr) return;
    // Uses the frame chosen by metaIndex, whereas the entry points that take a rect work on frame
    // 0.
    camera_metadata* meta = hybridraw::frameMeta(data, data->metaIndex);
    if (meta == nullptr) {
        // Our guard: the write-back names no line for a frame without metadata.
        DIZ_LOGE(ALGO_HYBRIDRAW, "metaAddr is nullptr");
        return;
    }
    // This is shared state, not part of data, so it must already hold this capture's crop when the
    // function runs.
    const int32_t* crop = hybridraw2::gSensorInfo.cropRect;  // left, top, width, height
    // This branch comes before the empty-crop test because the crop size is only a default there
    // and nothing is divided by it.
    if (getPlatform() != 1) {
        faceListsMTK(data, meta, static_cast<uint32_t>(crop[2]), static_cast<uint32_t>(crop[3]));
        return;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "tagName: %s", kFaceTag);
    uint32_t bufW = 0, bufH = 0;
    hybridraw::inputSize(data, 0, &bufW, &bufH);
    // The scales below divide by these two values, so an empty crop must leave before them.
    if (crop[2] == 0 || crop[3] == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawUpdateFaceRoiQcom crop %dx%d is empty: faces unchanged", crop[2], crop[3]);
        return;
    }
    Block block;
    if (!readBlock(data, meta, kFaceTag, &block)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "%s is NULL!", kFaceTag);
        return;
    }
    const Move m{crop[0], crop[1], static_cast<int32_t>(bufW), static_cast<int32_t>(bufH),
                 static_cast<float>(bufW) / static_cast<float>(static_cast<uint32_t>(crop[2])),
                 static_cast<float>(bufH) / static_cast<float>(static_cast<uint32_t>(crop[3])), false};
    moveFaceBlock(data, meta, block, m, false);
}

// Only the size of rect is used, as a default; its corner is ignored because the lists assume a
// centred crop. The result is 0 even when nothing was written.
int hybridRawUpdateFaceRoiMTK(AlgoProcessData* data, APSRECT const& rect) {
    if (data == nullptr || data->vendorTagMap == nullptr) return 0;
    camera_metadata* meta = hybridraw::frameMeta(data, 0);
    if (meta != nullptr) faceListsMTK(data, meta, rect.width, rect.height);
    return 0;
}

// Moves the rectangles of the object block if the frame has one, and falls back to the face block
// only when it does not. Returns 0 in every case, so callers cannot tell whether anything was
// written.
int hybridRawUpdateFaceInfoQcom(AlgoProcessData* data, APSRECT const& rect, int imageWidth, int imageHeight,
                                float scaleW, float scaleH) {
    camera_metadata* meta = hybridraw::frameMeta(data, 0);
    if (meta == nullptr || data->vendorTagMap == nullptr) return 0;
    const Move m{static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), imageWidth, imageHeight,
                 scaleW, scaleH, true};
    Block block;
    if (readBlock(data, meta, kObjectTag, &block)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "ROICount: %d", block.get(kFaceCountAt));
        // Testing for the face rectangle at 116 also covers the other one at 96, since it lies
        // earlier in the same entry.
        const int n = block.count(kObjectFaceAt, kObjectBytes, 16);
        const HybridRawProcess_InputParamsV3* params = stagedRecord(data);
        HybridRawMetadata* record = params != nullptr ? params->metaDatas[0] : nullptr;
        for (int k = 0; k < n; ++k) {
            const size_t base = kObjectBytes * static_cast<size_t>(k);
            // Type 4 selects the face rectangle, any other type the object rectangle. For k = 1
            // the type is read at 48, and the rectangle at 1320 for a face or 1300 otherwise.
            const bool face = block.get(kObjectTypeAt + 4 * static_cast<size_t>(k)) == 4;
            const size_t at = base + (face ? kObjectFaceAt : kObjectRectAt);
            moveRect(block, at, m, true);
            // The staged record must follow the block, so it is filled from the values just moved.
            // It keeps right and bottom edges where the block keeps width and height, and its slot
            // k is the object's index whatever the type.
            if (k < kHybridRawMaxFaces && record != nullptr) {
                int32_t* r = record->faceInfo.faceRect[k];
                r[0] = block.get(at);
                r[1] = block.get(at + 4);
                r[2] = r[0] + block.get(at + 8);
                r[3] = r[1] + block.get(at + 12);
            }
        }
        writeBlock(data, meta, kObjectTag, block);
        return 0;
    }
    if (!readBlock(data, meta, kFaceTag, &block)) return 0;
    moveFaceBlock(data, meta, block, m, true);
    return 0;
}

// Scales rect up to the full input size and applies that to the objects or faces, then to the
// focus region. Returns -1 only for null data or missing metadata or tag map.
int hybridRawUpdateMutliObjectQcom(AlgoProcessData* data, APSRECT const& rect) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param is nullptr");
        return -1;
    }
    camera_metadata* meta = hybridraw::frameMeta(data, 0);
    if (meta == nullptr || data->vendorTagMap == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "metaAddr is nullptr");
        return -1;
    }
    uint32_t w = 0, h = 0;
    hybridraw::inputSize(data, 0, &w, &h);
    const HybridRawProcess_InputParamsV3* params = stagedRecord(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "imageWidth: %d, imageHeight:%d inputStageOne w h: %d %d rect:[%d %d %d %d]", int(w),
             int(h), params != nullptr ? params->inputImageWidthStageOne : 0,
             params != nullptr ? params->inputImageHeightStageOne : 0, int(rect.left), int(rect.top), int(rect.width),
             int(rect.height));
    // Must precede the divisions below. Returning 0 rather than -1 lets hybridRawUpdateMutliObject
    // go on and set its parameter.
    if (rect.width == 0 || rect.height == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "rect %ux%u is empty: faces and objects unchanged", rect.width, rect.height);
        return 0;
    }
    const float scaleW = static_cast<float>(w) / static_cast<float>(rect.width);
    const float scaleH = static_cast<float>(h) / static_cast<float>(rect.height);
    DIZ_LOGI(ALGO_HYBRIDRAW, "scaleWi: %f scaleHe:%f", double(scaleW), double(scaleH));
    hybridRawUpdateFaceInfoQcom(data, rect, static_cast<int>(w), static_cast<int>(h), scaleW, scaleH);
    const TagValue focus = hybridraw::vendorTag(data, meta, kFocusTag);
    // Any layout other than six int32 values is left alone. The middle four are edges, so each is
    // mapped directly, with no width or height to rebuild; the first and last values are written
    // back unchanged.
    if (focus.countOf<int32_t>() == 6 && focus.count == 6) {
        int32_t v[6];
        for (int i = 0; i < 6; ++i) v[i] = focus.at<int32_t>(static_cast<size_t>(i));
        const Move m{static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(w),
                     static_cast<int32_t>(h), scaleW, scaleH, true};
        v[1] = m.x(v[1]);
        v[2] = m.y(v[2]);
        v[3] = m.x(v[3]);
        v[4] = m.y(v[4]);
        DIZ_LOGI(ALGO_HYBRIDRAW, "[DIZ_REFOCUS_DBG] focusRect(xMin,yMin,xMax,yMax): (%d, %d, %d, %d) updated", v[1],
                 v[2], v[3], v[4]);
        if (DIZMetadata::setMetadata(meta, data->vendorTagMap, kFocusTag, v, 6) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "failed to set metadata: %s", kFocusTag);
        } else {
            DIZ_LOGD(ALGO_HYBRIDRAW, "set metadata: %s success.", kFocusTag);
        }
    }
    return 0;
}

// Chooses the platform's update and then records that the crop was adjusted. The parameter is
// withheld only when the platform 1 update returns -1; the other path's result is not looked at,
// so it is set there even if the frame had no metadata.
int hybridRawUpdateMutliObject(AlgoProcessData* data, APSRECT const& rect) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "E");
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    if (getPlatform() == 1) {
        if (hybridRawUpdateMutliObjectQcom(data, rect) != 0) return -1;
    } else {
        hybridRawUpdateFaceRoiMTK(data, rect);
    }
    data->pParamsHolder->setValue("hybridraw_adjuct_crop", "1");
    DIZ_LOGI(ALGO_HYBRIDRAW, "X");
    return 0;
}

// Paints the border of rect into a 16-bit image. stride is in bytes, hence pitch = stride / 2 in
// pixels, and just the low 16 bits of value are used. A rectangle that does not fit is logged and
// not drawn at all, rather than clipped.
void drawRect(unsigned short* image, Rect rect, int stride, int scanline, int thickness, int* value) {
    const int pitch = stride / 2;
    // Negative edges would write before the image, and each drawn position also writes two rows on.
    if (image == nullptr || value == nullptr || rect.left < 0 || rect.top < 0 || rect.right > pitch ||
        rect.bottom > scanline - 2 || rect.left > rect.right || rect.top > rect.bottom) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "rect out of image!");
        DIZ_LOGI(ALGO_HYBRIDRAW, "rect.top = %d, rect.bottom = %d, rect.left = %d, rect.right = %d, stride = %d, scanline = %d",
                 rect.top, rect.bottom, rect.left, rect.right, stride, scanline);
        return;
    }
    // Rounds the edges down to multiples of 4, so 103 becomes 100 and the steps of 2 start on an
    // even row and column. A rectangle from 100 to 103 collapses to nothing and draws no pixel.
    const int top = rect.top & ~3, bottom = rect.bottom & ~3, left = rect.left & ~3, right = rect.right & ~3;
    const auto v = static_cast<unsigned short>(*value & 0xFFFF);
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) {
            // Skips the interior, so only positions within thickness of an edge are painted.
            if (!(y < top + thickness || y > bottom - thickness || x < left + thickness || x > right - thickness))
                continue;
            unsigned short* p = image + static_cast<size_t>(y) * pitch + x;
            p[0] = v;
            if (x + 1 < pitch) p[1] = v;
            // p counts 16-bit pixels, so adding stride moves two rows down.
            p[static_cast<size_t>(stride)] = v;  // 2 x stride bytes on
            if (x + 1 < pitch) p[static_cast<size_t>(stride) + 1] = v;
        }
    }
}

}  // namespace android
