// The centre stage node's region bookkeeping: faces, bodies and the track region read into input
// pixels, mapped into the output by the library or by plain scaling, and written back.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DIZCenterStageNode.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"

namespace android {

namespace {

constexpr const char* kBodyTag = "com.tavro.sod.follow.detect.region";
constexpr const char* kTrackTag = "com.tavro.sod.track.region";
constexpr const char* kFollowTag = "com.tavro.sod.follow.track.data";
constexpr const char* kMatrixTag = "com.tavro.centerstage.reflection.matrix";

// An entry's data and its number of 4-byte values, or null.
template <typename T>
T* entryOf(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count) {
    void* data = nullptr;
    *count = 0;
    if (DIZMetadata::getMetadata(meta, tags, name, &data, count) != 0 || data == nullptr) return nullptr;
    return static_cast<T*>(data);
}

int32_t* facesOf(camera_metadata* meta, size_t* count) {
    void* data = nullptr;
    *count = 0;
    if (DIZMetadata::getMetadata(meta, ANDROID_STATISTICS_FACE_RECTANGLES, &data, count) != 0 || data == nullptr)
        return nullptr;
    return static_cast<int32_t*>(data);
}

// Toward zero, held to the int32 range (a value the metadata cannot hold would be undefined).
int32_t trunc32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

float span(int32_t from, int32_t to) { return float(int64_t(to) - int64_t(from)); }

// The region entry's rectangles that follow its count word (at most ten, and no more than it holds).
int32_t regionCount(const int32_t* entry, size_t words) {
    if (entry == nullptr || words == 0) return 0;
    const int64_t held = int64_t(words - 1) / 4;
    return int32_t(std::clamp<int64_t>(entry[0], 0, std::min<int64_t>(held, CenterStageMappingState::kMaxRegions)));
}

}  // namespace

bool DIZCenterStageNode::mappingInputsReady(AlgoPreviewProcessData* frame) const {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "pParams is NULL!");
        return false;
    }
    if (mLastMetadata == nullptr || mStaticMetadata == nullptr) {
        DIZ_LOGE(ALGO_CENTER_STAGE, "metadata is NULL!");
        return false;
    }
    return true;
}

CenterStageCrop DIZCenterStageNode::cropGeometry(camera_metadata* staticMeta, int32_t width, int32_t height) {
    CenterStageCrop c;
    void* data = nullptr;
    size_t count = 0;
    if (staticMeta != nullptr &&
        DIZMetadata::getMetadata(staticMeta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &data, &count) == 0 &&
        data != nullptr && count >= 4) {
        int32_t a[4];
        std::memcpy(a, data, sizeof(a));
        c.left = a[0];
        c.top = a[1];
        c.width = a[2];
        c.height = a[3];
    } else {
        DIZ_LOGE(ALGO_CENTER_STAGE, "get ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE fail");
    }
    // An image or an array without area: nothing to divide by, the crop stays neutral.
    if (width <= 0 || height <= 0 || c.width <= 0 || c.height <= 0) return c;
    const float aw = float(c.width);
    const float ah = float(c.height);
    const float a = float(width) / float(height);
    // A signed half: an image a little taller than the array (inside the 0.01 margin) gives a
    // small negative offset rather than a wrapped one.
    if (a - aw / ah > -0.01f)
        c.offY = int32_t((int64_t(c.height) - trunc32(aw / a)) >> 1);
    else
        c.offX = int32_t((int64_t(c.width) - trunc32(a * ah)) >> 1);
    c.sx = float(width) / aw;
    c.sy = float(height) / (aw / a);
    c.ix = aw / float(width);
    c.iy = (aw / a) / float(height);
    return c;
}

int DIZCenterStageNode::prepareMappingInfo(AlgoPreviewProcessData* frame, int32_t width, int32_t height) {
    if (!mappingInputsReady(frame)) return -1;
    if (mSameMetadata) {
        DIZ_LOGW(ALGO_CENTER_STAGE, "same logical meta!");
        return 0;
    }
    const CenterStageCrop c = cropGeometry(mStaticMetadata, width, height);
    CenterStageMappingState& m = mMap;
    m.faceCount = m.bodyCount = m.trackFlag = 0;
    std::fill(std::begin(m.faces), std::end(m.faces), CenterStageRect{});
    std::fill(std::begin(m.bodies), std::end(m.bodies), CenterStageRect{});
    m.track = {};
    DIZ_LOGD(ALGO_CENTER_STAGE, "active rect l %d, t %d, w %d, h %d, offset x %d, y %d", c.left, c.top, c.width,
             c.height, c.offX, c.offY);
    size_t count = 0;
    if (const int32_t* f = facesOf(mLastMetadata, &count)) {
        m.faceCount = int32_t(std::min<size_t>(count / 4, CenterStageMappingState::kMaxRegions));
        DIZ_LOGD(ALGO_CENTER_STAGE, "face count : %d", m.faceCount);
        for (int32_t i = 0; i < m.faceCount; ++i) {
            const int32_t* r = f + 4 * i;
            m.faces[i] = {trunc32(c.sx * float(int64_t(r[0]) - c.offX - c.left)),
                          trunc32(c.sy * float(int64_t(r[1]) - c.offY - c.top)), trunc32(c.sx * span(r[0], r[2])),
                          trunc32(c.sy * span(r[1], r[3]))};
            DIZ_LOGD(ALGO_CENTER_STAGE, "face rect i %d,  x %d, y %d, w %d, h %d", i, m.faces[i].x, m.faces[i].y,
                     m.faces[i].width, m.faces[i].height);
        }
    }
    if (const auto* b = entryOf<int32_t>(mLastMetadata, frame->vendorTagMap, kBodyTag, &count)) {
        m.bodyCount = regionCount(b, count);
        DIZ_LOGD(ALGO_CENTER_STAGE, "body count : %d", m.bodyCount);
        for (int32_t i = 0; i < m.bodyCount; ++i) {
            const int32_t* r = b + 1 + 4 * i;
            m.bodies[i] = {trunc32(c.sx * float(r[0])), trunc32(c.sy * float(r[1])), trunc32(c.sx * span(r[0], r[2])),
                           trunc32(c.sy * span(r[1], r[3]))};
            DIZ_LOGD(ALGO_CENTER_STAGE, "body rect i %d, x %d, y %d, w %d, h %d", i, m.bodies[i].x, m.bodies[i].y,
                     m.bodies[i].width, m.bodies[i].height);
        }
    }
    if (const auto* t = entryOf<int32_t>(mLastMetadata, frame->vendorTagMap, kTrackTag, &count); t != nullptr && count >= 4) {
        m.trackFlag = 1;
        DIZ_LOGD(ALGO_CENTER_STAGE, "track rect l %d, t%d, r %d, b %d", t[0], t[1], t[2], t[3]);
        m.track = {trunc32(c.sx * float(t[0])), trunc32(c.sx * float(t[1])), trunc32(c.sx * span(t[0], t[2])),
                   trunc32(c.sy * span(t[1], t[3]))};
        if (m.track.width < 1 || m.track.height < 1) {
            m.trackFlag = 0;
            m.track = {};
        }
        DIZ_LOGD(ALGO_CENTER_STAGE, "track rect x %d, y%d, w %d, h %d", m.track.x, m.track.y, m.track.width,
                 m.track.height);
    }
    return 0;
}

void DIZCenterStageNode::libraryMapping() {
    CenterStageMappingState& m = mMap;
    m_pCenterStageOps->mapping(&mHandle, m.faces, m.faceCount, m.bodies, m.bodyCount, &m.touch, m.mappedFaces,
                               m.mappedBodies, &m.mappedTouch, m.matrix);
    m.mappedTrack = {};
    CenterStagePoint p{};
    float scratch[9] = {};
    m_pCenterStageOps->mapping(&mHandle, &m.track, m.trackFlag, nullptr, 0, &p, &m.mappedTrack, nullptr, &p, scratch);
}

void DIZCenterStageNode::resizeRect(int32_t inWidth, int32_t, int32_t outWidth, int32_t) {
    CenterStageMappingState& m = mMap;
    const float r = inWidth != 0 ? float(outWidth) / float(inWidth) : 1.0f;
    const auto scale = [r](const CenterStageRect& s) {
        return CenterStageRect{trunc32(r * float(s.x)), trunc32(r * float(s.y)), trunc32(r * float(s.width)),
                               trunc32(r * float(s.height))};
    };
    std::fill(std::begin(m.mappedFaces), std::end(m.mappedFaces), CenterStageRect{});
    std::fill(std::begin(m.mappedBodies), std::end(m.mappedBodies), CenterStageRect{});
    m.mappedTrack = {};
    for (int32_t i = 0; i < m.faceCount; ++i) m.mappedFaces[i] = scale(m.faces[i]);
    for (int32_t i = 0; i < m.bodyCount; ++i) m.mappedBodies[i] = scale(m.bodies[i]);
    if (m.trackFlag == 1) m.mappedTrack = scale(m.track);
    if (m.touch.x != 0 && m.touch.y != 0) m.mappedTouch = {trunc32(r * float(m.touch.x)), trunc32(r * float(m.touch.y))};
    const float inv = r != 0 ? 1.0f / r : 1.0f;
    const float matrix[9] = {inv, 0, 0, 0, inv, 0, 0, 0, 1};
    std::copy(std::begin(matrix), std::end(matrix), m.matrix);
    DIZ_LOGD(ALGO_CENTER_STAGE, "out/in preview ratio %f, unit matrix ratio %f", double(r), double(inv));
}

int DIZCenterStageNode::updateMappingInfo(AlgoPreviewProcessData* frame, int32_t width, int32_t height) {
    if (!mappingInputsReady(frame)) return -1;
    const CenterStageCrop c = cropGeometry(mStaticMetadata, width, height);
    CenterStageMappingState& m = mMap;
    size_t count = 0;
    const auto* follow = entryOf<int32_t>(mLastMetadata, frame->vendorTagMap, kFollowTag, &count);
    const bool reset = follow == nullptr || follow[0] != 0;
    // Output pixels back to (left, top, right, bottom); faces also take the array's offsets.
    const auto back = [&c](const CenterStageRect& r, float dx, float dy) {
        const int32_t left = trunc32(c.ix * float(r.x) + dx);
        const int32_t top = trunc32(c.iy * float(r.y) + dy);
        return CenterStageRect{left, top, trunc32(c.ix * float(r.width) + float(left)),
                               trunc32(c.iy * float(r.height) + float(top))};
    };
    if (int32_t* f = facesOf(mLastMetadata, &count)) {
        const int32_t n = std::min<int32_t>(m.faceCount, int32_t(count / 4));
        for (int32_t i = 0; i < m.faceCount; ++i) {
            m.mappedFaces[i] = reset ? back(m.mappedFaces[i], float(int64_t(c.left) + c.offX),
                                            float(int64_t(c.top) + c.offY))
                                     : CenterStageRect{};
            const CenterStageRect& r = m.mappedFaces[i];
            DIZ_LOGD(ALGO_CENTER_STAGE, "output face rect i %d,  x %d, y %d, w %d, h %d, resetFlag %d", i, r.x, r.y,
                     r.width, r.height, reset);
        }
        if (n > 0) std::memcpy(f, m.mappedFaces, sizeof(CenterStageRect) * size_t(n));
    }
    if (auto* b = entryOf<int32_t>(mLastMetadata, frame->vendorTagMap, kBodyTag, &count)) {
        for (int32_t i = 0; i < m.bodyCount; ++i) {
            m.mappedBodies[i] = back(m.mappedBodies[i], 0, 0);
            const CenterStageRect& r = m.mappedBodies[i];
            DIZ_LOGD(ALGO_CENTER_STAGE, "output body rect i %d, x %d, y %d, w %d, h %d", i, r.x, r.y, r.width, r.height);
        }
        const int32_t n = std::min<int32_t>(m.bodyCount, count > 0 ? int32_t((count - 1) / 4) : 0);
        if (n > 0) std::memcpy(b + 1, m.mappedBodies, sizeof(CenterStageRect) * size_t(n));
    }
    if (auto* t = entryOf<int32_t>(mLastMetadata, frame->vendorTagMap, kTrackTag, &count); t != nullptr && count >= 4) {
        m.mappedTrack = back(m.mappedTrack, 0, 0);
        DIZ_LOGD(ALGO_CENTER_STAGE, "track rect  x %d, y %d, w %d, h %d", m.mappedTrack.x, m.mappedTrack.y,
                 m.mappedTrack.width, m.mappedTrack.height);
        std::memcpy(t, &m.mappedTrack, sizeof(m.mappedTrack));
    }
    if (auto* mx = entryOf<float>(mLastMetadata, frame->vendorTagMap, kMatrixTag, &count); mx != nullptr && count >= 9) {
        std::memcpy(mx, m.matrix, sizeof(m.matrix));
        DIZ_LOGD(ALGO_CENTER_STAGE, "matix(%f, %f, %f, %f, %f, %f, %f, %f, %f)", double(m.matrix[0]), double(m.matrix[1]),
                 double(m.matrix[2]), double(m.matrix[3]), double(m.matrix[4]), double(m.matrix[5]),
                 double(m.matrix[6]), double(m.matrix[7]), double(m.matrix[8]));
    }
    return 0;
}

}  // namespace android
