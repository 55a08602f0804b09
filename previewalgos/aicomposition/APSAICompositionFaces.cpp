// The composition's face list: the host's face record with the platform supplement, and its
// smoothing (faces after seven frames, yaw faded in and kept from jumping).
#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "APSAICompositionNode.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

constexpr const char* kHostFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kSupplementTag = "com.tavro.faceInfoSupplement";
constexpr size_t kHostFaceBytes = 12072;

template <typename T>
T wordAt(const uint8_t* record, size_t offset) {
    T v;
    std::memcpy(&v, record + offset, sizeof(v));
    return v;
}

// The vendor entry's bytes and their number (null when absent).
const uint8_t* entryBytes(AlgoPreviewProcessData* data, const char* name, size_t* bytes) {
    *bytes = 0;
    camera_metadata* meta = data->inputImages.empty() ? nullptr : data->inputImages[0].metadata;
    if (meta == nullptr || data->vendorTagMap == nullptr) return nullptr;
    void* entry = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    if (DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &entry, &count, &elementSize) != 0 ||
        entry == nullptr)
        return nullptr;
    *bytes = count * elementSize;
    return static_cast<const uint8_t*>(entry);
}

}  // namespace

void APSAICompositionNode::getPreviewFaceInfo(AlgoPreviewProcessData* data, GPFaceInfo& faces) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    uint32_t n = 0;
    camera_metadata* meta = data->inputImages.empty() ? nullptr : data->inputImages[0].metadata;
    void* rects = nullptr;
    size_t rectCount = 0;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_STATISTICS_FACE_RECTANGLES, &rects, &rectCount) == 0)
        n = uint32_t(rectCount / 4);

    size_t bytes = 0;
    const uint8_t* record = entryBytes(data, kHostFaceTag, &bytes);
    // A record shorter than the host's 12072 bytes counts as absent rather than being read past its end.
    if (record != nullptr && bytes >= kHostFaceBytes) {
        const uint32_t recordFaces = wordAt<uint32_t>(record, 8);
        // The count never passes the ten records the list holds.
        faces.faceNum = int32_t(std::min(n, std::min<uint32_t>(recordFaces, GPFaceInfo::kMaxFaces)));
        faces.fdWidth = wordAt<int32_t>(record, 11740);
        faces.fdHeight = wordAt<int32_t>(record, 11744);
        faces.orientation = wordAt<uint32_t>(record, 11908);
        const uint64_t requestId = wordAt<uint64_t>(record, 0);
        for (uint32_t i = 0; i < recordFaces && i < uint32_t(GPFaceInfo::kMaxFaces); ++i) {
            GPFaceEntry& f = faces.faces[i];
            f.id = wordAt<int32_t>(record, 11460 + 24 * i);
            f.left = wordAt<int32_t>(record, 11468 + 24 * i);
            f.top = wordAt<int32_t>(record, 11472 + 24 * i);
            f.width = wordAt<int32_t>(record, 11476 + 24 * i);
            f.height = wordAt<int32_t>(record, 11480 + 24 * i);
            f.yaw = wordAt<float>(record, 11912 + 4 * i);
            f.roll = wordAt<float>(record, 11952 + 4 * i);
            f.pitch = wordAt<float>(record, 11992 + 4 * i);
            DIZ_LOGD(ALGO_AI_COMPOSITION,
                     "requestId: %llu, id: %u, faceRect[%d](%u, %u, %u, %u), ffd_data[%d][0](%f, %f), "
                     "yaw_pitch_roll[%d](%f, %f, %f), belongId: %u",
                     static_cast<unsigned long long>(requestId), uint32_t(f.id), int(i), uint32_t(f.left),
                     uint32_t(f.top), uint32_t(f.width), uint32_t(f.height), int(i),
                     double(wordAt<float>(record, 492 + 1096 * i)), double(wordAt<float>(record, 1040 + 1096 * i)),
                     int(i), double(f.yaw), double(f.pitch), double(f.roll), wordAt<uint32_t>(record, 12 + 24 * i));
        }
    } else {
        DIZ_LOGD(ALGO_AI_COMPOSITION, "get meta data [%s] fail", kHostFaceTag);
    }

    const uint8_t* supplement = entryBytes(data, kSupplementTag, &bytes);
    if (supplement != nullptr) {
        DIZ_LOGD(ALGO_AI_COMPOSITION, "MTK faceinfo supplement");
        // A supplement with fewer records than faces is not read past its end: it is ignored.
        if (bytes >= size_t(std::max(faces.faceNum, 0)) * sizeof(FaceInfoSupplement)) {
            for (int i = 0; i < faces.faceNum; ++i) {
                FaceInfoSupplement s;
                std::memcpy(&s, supplement + size_t(i) * sizeof(s), sizeof(s));
                GPFaceEntry& f = faces.faces[i];
                f.id = s.id;
                f.yaw = f.yaw - float(s.yaw);
                f.roll = float(s.roll);
                std::memcpy(f.landmarks, s.landmarks, sizeof(f.landmarks));
                DIZ_LOGD(ALGO_AI_COMPOSITION, "id: %d, yaw: %f, roll: %f, landmarks[0]: (%d, %d)", f.id, double(f.yaw),
                         double(f.roll), f.landmarks[0], f.landmarks[1]);
            }
        } else {
            DIZ_LOGE(ALGO_AI_COMPOSITION, "faceinfo supplement holds %zu bytes for %d faces: ignored", bytes,
                     faces.faceNum);
        }
    }
    smoothFaceInfo(data, &faces);
}

void APSAICompositionNode::smoothFaceInfo(AlgoPreviewProcessData* data, GPFaceInfo* faces) {
    if (data == nullptr || faces == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.vendor.camera.face.smooth", value, "1");
    if (std::atoi(value) == 0) return;
    const uint32_t cur = uint32_t(data->frameNumber);
    const uint32_t prev = m_FacePrevFrame;
    DIZ_LOGD(ALGO_AI_COMPOSITION, "current: %d, previous: %d, isSmoothing: %d, smoothCnt: %d", int(cur), int(prev),
             m_FaceIsSmoothing, m_FaceSmoothCnt);
    if (cur == prev) {
        *faces = m_CacheFaceInfo;
        return;
    }
    const int64_t delta = std::llabs(int64_t(int32_t(cur - prev)));
    bool needReduce = false;
    if (m_FaceIsSmoothing == 0) {
        bool engage = false;
        if (delta <= 1 && faces->faceNum >= 1) {
            if (m_FaceSmoothCnt > 13) {
                engage = true;
            } else {
                ++m_FaceSmoothCnt;
                engage = m_FaceSmoothCnt >= 7;
            }
        } else if (delta > 14 || faces->faceNum == 0) {
            m_FaceSmoothCnt = 0;
        } else {
            engage = m_FaceSmoothCnt >= 7;
        }
        if (engage) {
            m_FaceIsSmoothing = 1;
            m_FaceSmoothCnt = 1;
        }
        DIZ_LOGD(ALGO_AI_COMPOSITION, "isSmoothing: %d, smoothCnt:%u, faceNum:%d", m_FaceIsSmoothing, m_FaceSmoothCnt,
                 faces->faceNum);
    }
    if (m_FaceIsSmoothing != 0) {
        const int n = m_FaceSmoothCnt;
        for (int i = 0; i < faces->faceNum && i < GPFaceInfo::kMaxFaces; ++i) {
            float y = faces->faces[i].yaw;
            const float p = m_CacheFaceInfo.faces[i].yaw;
            const float org = y;
            if (std::fabs(y - p) > 50.0f && n >= 2) {
                if (n < 7) {
                    y = p;
                    needReduce = true;
                } else {
                    y = (p * float(14 - n) + y * float(n - 7)) / 7.0f;
                }
                DIZ_LOGD(ALGO_AI_COMPOSITION, "org yaw: %f, modfiy yaw: %f, smoothYaw: %f, average: %u, needReduce: %d",
                         double(org), double(y), double(p), unsigned(n), needReduce);
            } else if (n >= 1 && n <= 6) {
                y = (y * float(n) + p * float(7 - n)) / 7.0f;
                DIZ_LOGD(ALGO_AI_COMPOSITION, "yaw: %f, smoothYaw: %f, average: %u", double(org), double(y),
                         unsigned(n));
            } else {
                DIZ_LOGD(ALGO_AI_COMPOSITION, "yaw: %f, average: %u", double(y), unsigned(n));
            }
            faces->faces[i].yaw = y;
        }
        if (delta <= 1 && !needReduce) {
            if (m_FaceSmoothCnt < 14) ++m_FaceSmoothCnt;
            m_CacheFaceInfo = *faces;
        } else if (m_FaceSmoothCnt == 0 || --m_FaceSmoothCnt == 0) {
            m_FaceIsSmoothing = 0;
            m_CacheFaceInfo = {};
        } else {
            m_CacheFaceInfo = *faces;
        }
        DIZ_LOGD(ALGO_AI_COMPOSITION, " isSmoothing ROICount: %d, smoothCnt: %u, framedeta: %d, needReduce: %d",
                 faces->faceNum, m_FaceSmoothCnt, int(delta), needReduce);
    }
    DIZ_LOGD(ALGO_AI_COMPOSITION, "isSmoothing: %d last ROICount: %d, smoothCnt: %u", m_FaceIsSmoothing,
             m_CacheFaceInfo.faceNum, m_FaceSmoothCnt);
    *faces = m_CacheFaceInfo;
    m_FacePrevFrame = cur;
}

}  // namespace android
