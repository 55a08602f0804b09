// Face and scene data of the preview face beauty node: what it reads from a frame's tags, the
// face records it writes back, and the faces of the outside-app path.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>

#include "DIZFaceBeautyNode.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "fad/APSFADNode.h"

namespace android {

namespace {

// Moves face and scene data between a frame's vendor tags and the node's own records.
// getInputMetaData fills the metadata record, taking faces from the face info tag or, without it,
// from the platform's face record, and passes earlier frames' data along through two member
// queues. The two update methods write the possibly changed faces back into the tags, so they
// belong after getInputMetaData on the same frame. readThirdPartyFaces is a separate route that
// fills m_thirdPartyFaces with either landmarks or scaled rectangles. Tag contents are
// size-checked before whole records are copied.
constexpr const char* kPfbFaceInfoTag = "com.tavro.fb.face.info";
constexpr const char* kPfbFfdTag = "com.tavro.preview.ffd";
constexpr const char* kPfbPlatformTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr int kPfbFlagWords = 106;

// The tag's data and size in bytes, or null.
const void* pfbTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* bytes) {
    *bytes = 0;
    // A null result comes with *bytes at 0 unless the lookup itself succeeded, so callers test the
    // pointer first and the size second.
    if (meta == nullptr || tags == nullptr) return nullptr;
    void* data = nullptr;
    size_t count = 0;
    size_t element = 0;
    if (DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &element) != 0 || data == nullptr) return nullptr;
    *bytes = count * element;
    return data;
}

// Leaves *out untouched when the tag is missing or too short, so the caller's earlier value acts
// as the default. A longer tag is accepted and its first sizeof(T) bytes are taken. T must be
// trivially copyable because it is filled by memcpy.
template <typename T>
bool pfbScalar(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, T* out) {
    size_t bytes = 0;
    const void* v = pfbTag(meta, tags, name, &bytes);
    if (v == nullptr || bytes < sizeof(T)) return false;
    std::memcpy(out, v, sizeof(T));
    return true;
}

// Meant for tags with 32-bit entries: it copies the first four bytes and checks just that there is
// an entry. A missing tag reads as 0, which callers cannot tell from a stored 0.
int32_t androidInt(camera_metadata* meta, uint32_t tag, const char* name) {
    void* data = nullptr;
    size_t count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &data, &count) != 0 || data == nullptr ||
        count == 0) {
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "%s is NULL!", name);
        return 0;
    }
    int32_t v = 0;
    std::memcpy(&v, data, sizeof(v));
    return v;
}

}  // namespace

// Multiplies positions and sizes by the ratio of preview to detector dimensions: with a detector
// width of 640 and a preview width of 1920 the factor is 3, so left 100 becomes 300. All three
// arrays must hold count entries; a null one makes the call do nothing.
void convertFaceROIData2unit(const FaceROIData* entries, face_rect_t* rects, int32_t* ids, float scaleX, float scaleY,
                             int count) {
    if (entries == nullptr || rects == nullptr || ids == nullptr) return;
    auto scaled = [](uint32_t v, float s) { return fbTruncate(float(v) * s); };
    for (int i = 0; i < count; ++i) {
        rects[i] = {scaled(entries[i].left, scaleX), scaled(entries[i].top, scaleY), scaled(entries[i].width, scaleX),
                    scaled(entries[i].height, scaleY)};
        ids[i] = int32_t(entries[i].id);
    }
}

// meta->imageWidth and imageHeight must be set beforehand, as the platform path scales to them. A
// missing tag is not an error: the function still returns 0, and most fields then keep the value
// they had on entry.
int DIZFaceBeautyNode::getInputMetaData(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta) {
    if (frame == nullptr || meta == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param invalid!");
        return -22;
    }
    camera_metadata* m = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    size_t bytes = 0;
    const void* faceInfo = pfbTag(m, tags, kPfbFaceInfoTag, &bytes);
    // A record shorter than the face record counts as absent.
    if (faceInfo != nullptr && bytes < sizeof(face_data_app_new_t)) faceInfo = nullptr;
    PlatformFaceROIInfo& roi = meta->faceROI;
    if (faceInfo == nullptr) {
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.fb.face.info is NULL!");
        const void* platform = pfbTag(m, tags, kPfbPlatformTag, &bytes);
        // The size must match exactly here, as the whole record is copied over faceROI. Its
        // coordinates refer to the detector's dimensions, hence the scaling right after.
        if (platform != nullptr && bytes == sizeof(PlatformFaceROIInfo)) {
            std::memcpy(&roi, platform, sizeof(roi));
            DIZ_LOGD(ALGO_PREFACEBEAUTY, "--------PREVIEW FACE BEAUTY-------------");
            DIZ_LOGD(ALGO_PREFACEBEAUTY, "requestId: %llu, ROICount: %u, fdDimension:(%u, %u)",
                     static_cast<unsigned long long>(roi.requestId), roi.ROICount, roi.fdDimensionW, roi.fdDimensionH);
            scaleFaceData2PreviewSize(meta->imageWidth, meta->imageHeight, roi);
        } else {
            DIZ_LOGE(ALGO_PREFACEBEAUTY, "get meta data [%s] entryCount:%zu fail", kPfbPlatformTag, bytes);
        }
    } else {
        face_data_app_new_t read;
        // Copied before fillFaceData runs, because that call works on the same frame and the tag
        // may differ afterwards.
        std::memcpy(&read, faceInfo, sizeof(read));
        // The answer -22 puts this frame's record in the queue. With any other answer the tag is
        // looked up again, not read through the old pointer, and the fresh content replaces the
        // copy.
        if (APSFADNode::fillFaceData(frame) == -22) {
            m_faceDataQueue.push_back(read);
        } else {
            const void* again = pfbTag(m, tags, kPfbFaceInfoTag, &bytes);
            if (again != nullptr && bytes >= sizeof(read)) std::memcpy(&read, again, sizeof(read));
        }
        // A non-empty queue wins over the record just read. While every frame is queued, the faces
        // lag by one frame: frame 1 queues A and uses A, frame 2 queues B and still uses A, frame
        // 3 queues C and uses B.
        const face_data_app_new_t& used = m_faceDataQueue.empty() ? read : m_faceDataQueue.front();
        // The clamp bounds every per-face loop below, whatever count the tag holds.
        const int n = std::clamp(used.face_num, 0, 4);
        roi.ROICount = uint32_t(n);
        m_pointCount = used.points_count;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "fb_before, gender: [%d %d %d], feature: [%d %d %d]", used.gender[0],
                 used.gender[1], used.gender[2], used.feature[0], used.feature[1], used.feature[2]);
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < face_data_app_new_t::kPoints; ++k) {
                roi.landmarks[i].x[k] = float(used.ffd_data[i].x[k]);
                roi.landmarks[i].y[k] = float(used.ffd_data[i].y[k]);
            }
            std::memcpy(meta->pointFlags[i], used.ffd_data[i].occlusion, sizeof(meta->pointFlags[i]));
            roi.age[i] = used.age[i];
            roi.gender[i] = used.gender[i];
            roi.yaw[i] = float(used.yaw[i]);
            roi.pitch[i] = float(used.pitch[i]);
            roi.roll[i] = float(used.roll[i]);
        }
        // The attribute word travels in the record's tail beside the carried values.
        std::memcpy(meta->lipHSV, used.lip_HSV, sizeof(meta->lipHSV));
        // Kept in a member so that updataInputMetaData can write the words back. Entries from n
        // upwards keep the values of earlier frames.
        for (int i = 0; i < n; ++i) m_featureWords[i] = used.feature[i];
        // Must follow the last use of used, which may refer to the element removed here. One
        // record always stays behind for the next frame.
        if (m_faceDataQueue.size() > 1) m_faceDataQueue.erase(m_faceDataQueue.begin());

        const void* ffd = pfbTag(m, tags, kPfbFfdTag, &bytes);
        // The 296-point record is looked for only on the face info path. When it is missing or
        // short, meta->ffd296 is not assigned here and m_pointCount keeps the face record's count.
        if (ffd != nullptr && bytes >= sizeof(FfdPreviewAppData)) {
            m_ffdDataQueue296.emplace_back();
            std::memcpy(&m_ffdDataQueue296.back(), ffd, sizeof(FfdPreviewAppData));
            // The point model comes from the queue's front before the older record leaves it.
            m_pointCount = m_ffdDataQueue296.front().pointCount;
            DIZ_LOGI(ALGO_PREFACEBEAUTY, "m_ffdDataQueue296.size():%d", int(m_ffdDataQueue296.size()));
            // Trimming leaves one record, the one just read, so unlike the face queue this one
            // hands out the current frame's landmarks.
            if (m_ffdDataQueue296.size() >= 2) m_ffdDataQueue296.erase(m_ffdDataQueue296.begin());
            // Points into the queue, so it holds only until the next call changes the queue;
            // updataInputMetaData296 has to use it before then.
            meta->ffd296 = &m_ffdDataQueue296.front();
        }
    }
    DIZ_LOGI(ALGO_PREFACEBEAUTY,
             "com.tavro.fb.face.info, faceData, face number:%u, age[0]:%d, gender[0-3]: (%d, %d, %d), feature[0-3]: "
             "(%d, %d, %d), fdDimension:(%d, %d), ffd[0]:(%d, %d)",
             roi.ROICount, roi.age[0], roi.gender[0], roi.gender[1], roi.gender[2], m_featureWords[0],
             m_featureWords[1], m_featureWords[2], int(roi.fdDimensionW), int(roi.fdDimensionH),
             int(roi.landmarks[0].x[0]), int(roi.landmarks[0].y[0]));
    if (pfbScalar(m, tags, "com.tavro.aec.faceLumaRatio", &meta->faceLumaRatio))
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "faceLumaRatio = %.2f", double(meta->faceLumaRatio));
    else
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.aec.faceLumaRatio is NULL!");
    if (pfbScalar(m, tags, "com.tavro.aec.faceLuma", &meta->faceLuma))
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "faceLuma = %.2f", double(meta->faceLuma));
    else
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.aec.faceLuma is NULL!");
    if (pfbScalar(m, tags, "com.tavro.facebeauty.level", &meta->faceBeautyLevel))
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "faceBeautyLevel = %d", meta->faceBeautyLevel);
    else
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.facebeauty.level is NULL!");
    const void* custom = pfbTag(m, tags, "com.tavro.facebeauty.custom", &bytes);
    if (custom != nullptr && bytes > 0) {
        // Copies no more than the array holds. A shorter tag replaces the leading bytes and leaves
        // the rest as they were.
        std::memcpy(meta->customParam, custom, std::min(bytes, sizeof(meta->customParam)));
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.facebeauty.custom = %d", meta->customParam[0]);
    } else {
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.facebeauty.custom is null");
    }
    const int32_t sensitivity = androidInt(m, ANDROID_SENSOR_SENSITIVITY, "ANDROID_SENSOR_SENSITIVITY");
    const int32_t boost =
        androidInt(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST");
    // The boost is a percentage, 100 meaning none: sensitivity 400 with boost 200 gives 800. If
    // either tag is missing the result is 0. Multiplying as unsigned avoids signed overflow,
    // though a very large product still wraps.
    meta->iso = int32_t(uint32_t(sensitivity) * uint32_t(boost)) / 100;
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "sensitivity: %d, boost: %d, iso: %d", sensitivity, boost, meta->iso);
    const void* sensor = pfbTag(m, tags, "com.tavro.SensorName", &bytes);
    if (sensor != nullptr) {
        // One byte is held back for the terminator, so a long name is cut and the result is a
        // proper string either way.
        const size_t n = std::min<size_t>(bytes, sizeof(meta->sensorName) - 1);
        std::memcpy(meta->sensorName, sensor, n);
        meta->sensorName[n] = '\0';
    }
    pfbScalar(m, tags, "com.tavro.pf.colortemperature", &meta->colorTemperature);
    if (!pfbScalar(m, tags, "com.tavro.scenehdr.state", &meta->isHDRSceneState)) {
        // Unlike the other scalars, a missing state is overwritten with a fixed 9, so no value
        // from an earlier use of the record survives.
        meta->isHDRSceneState = 9;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.scenehdr.state is NULL! isHDRSceneState: %d", meta->isHDRSceneState);
    }
    return 0;
}

// The reverse of getInputMetaData: builds a face record from meta and the member feature words and
// stores it in the same tag. Changes made to meta->faceROI in between thus reach later readers of
// the tag.
int DIZFaceBeautyNode::updataInputMetaData(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta) {
    if (frame == nullptr || meta == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param invalid!");
        return -22;
    }
    const PlatformFaceROIInfo& roi = meta->faceROI;
    // Starting from a fresh record clears the landmarks of faces that the previous frame had and
    // this one lacks.
    m_faceData = face_data_app_new_t();
    m_faceData.versionId = m_versionId;
    m_faceData.fixedWord = -1;
    m_faceData.points_count = face_data_app_new_t::kPoints;
    m_faceData.face_num = int32_t(std::min<uint32_t>(roi.ROICount, 4));
    // Age, gender and feature are written for all four places, while landmarks and angles follow
    // only for the counted faces.
    for (int i = 0; i < 4; ++i) {
        m_faceData.age[i] = roi.age[i];
        m_faceData.gender[i] = roi.gender[i];
        m_faceData.feature[i] = m_featureWords[i];
    }
    for (int i = 0; i < m_faceData.face_num; ++i) {
        for (int k = 0; k < face_data_app_new_t::kPoints; ++k) {
            m_faceData.ffd_data[i].x[k] = fbTruncate(roi.landmarks[i].x[k]);
            m_faceData.ffd_data[i].y[k] = fbTruncate(roi.landmarks[i].y[k]);
        }
        std::memcpy(m_faceData.ffd_data[i].occlusion, meta->pointFlags[i], sizeof(meta->pointFlags[i]));
        m_faceData.yaw[i] = fbTruncate(roi.yaw[i]);
        m_faceData.pitch[i] = fbTruncate(roi.pitch[i]);
        m_faceData.roll[i] = fbTruncate(roi.roll[i]);
    }
    m_faceData.faceLuma[0] = fbTruncate(meta->faceLuma);
    // The integer field holds thousandths: a ratio of 1.25 is stored as 1250.
    m_faceData.faceLumaRatio = fbTruncate(meta->faceLumaRatio * 1000.0f);
    m_faceData.colorTemperature = meta->colorTemperature;
    std::memcpy(m_faceData.lip_HSV, meta->lipHSV, sizeof(m_faceData.lip_HSV));
    m_faceData.iso = meta->iso;
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "--------PREVIEW FACE INFO-------------");
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "versionId: %d, faceNum: %d, pointCount: %d, iso: %d", m_faceData.versionId,
             m_faceData.face_num, m_faceData.points_count, m_faceData.iso);
    // The length is passed in 4-byte words, not bytes, hence the division by 4.
    setMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, kPfbFaceInfoTag, &m_faceData,
                int(sizeof(m_faceData) / 4));
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "set com.tavro.fb.face.info");
    return 0;
}

// Needs the pointer set by getInputMetaData; a frame without a 296-point record gets -22 here and
// its tag is left alone. The record is written back whole, with any changes made through the
// pointer.
int DIZFaceBeautyNode::updataInputMetaData296(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta) {
    if (frame == nullptr || meta == nullptr || meta->ffd296 == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_PREFACEBEAUTY, "input param invalid!");
        return -22;
    }
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "--------PREVIEW FACE INFO  296-------------");
    DIZ_LOGD(ALGO_PREFACEBEAUTY, "pointCount: %d, ffd[0]:(%d, %d)", meta->ffd296->pointCount,
             meta->ffd296->faces[0].x[0], meta->ffd296->faces[0].y[0]);
    setMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, kPfbFfdTag, meta->ffd296,
                int(sizeof(FfdPreviewAppData) / 4));
    DIZ_LOGI(ALGO_PREFACEBEAUTY, "set com.tavro.preview.ffd");
    return 0;
}

// Returns 0 when landmarks were read from the face info tag, and 1 otherwise, with rectangles from
// the platform record or with *faceCount at 0 if that is absent too. The caller must pass a frame
// with an input image, and the dimensions in m_pFaceBeautyMetaData must be set for the scaling.
int DIZFaceBeautyNode::readThirdPartyFaces(AlgoPreviewProcessData* frame, int32_t* faceCount) {
    *faceCount = 0;
    camera_metadata* m = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    PfbThirdPartyFaces& faces = m_thirdPartyFaces;
    size_t bytes = 0;
    const void* info = pfbTag(m, tags, kPfbFaceInfoTag, &bytes);
    if (info != nullptr && bytes >= sizeof(face_data_app_new_t)) {
        face_data_app_new_t record;
        std::memcpy(&record, info, sizeof(record));
        int32_t dimA = 0;
        int32_t dimB = 0;
        // Both words are read by byte offset from the copied record, so these offsets depend on
        // the layout of face_data_app_new_t and must change with it.
        std::memcpy(&dimA, reinterpret_cast<const uint8_t*>(&record) + 6844, 4);
        std::memcpy(&dimB, reinterpret_cast<const uint8_t*>(&record) + 6848, 4);
        // Unless both words are positive, the face record is passed over and the platform record
        // is tried, with *faceCount still 0.
        if (dimB >= 1 && dimA > 0) {
            const int n = std::clamp(record.face_num, 0, 4);
            *faceCount = n;
            for (int i = 0; i < n; ++i) {
                // The flag is taken for the first 106 points; later points get 0, which keeps the
                // index inside the flagged range.
                for (int k = 0; k < face_data_app_new_t::kPoints; ++k)
                    faces.landmarks[i][k] = {record.ffd_data[i].x[k], record.ffd_data[i].y[k],
                                             k < kPfbFlagWords ? record.ffd_data[i].occlusion[k] : 0};
                int32_t id = 0;
                // The ids are consecutive 4-byte words, so face 2 is read at offset 6772.
                std::memcpy(&id, reinterpret_cast<const uint8_t*>(&record) + 6764 + 4 * i, 4);
                faces.faceIds[i] = id;
            }
            DIZ_LOGI(ALGO_PREFACEBEAUTY, "face info faceNum : %d, X:%d, Y:%d", n, faces.landmarks[0][0].x,
                     faces.landmarks[0][0].y);
            return 0;
        }
    } else {
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "com.tavro.fb.face.info is NULL!");
    }
    const void* platform = pfbTag(m, tags, kPfbPlatformTag, &bytes);
    if (platform != nullptr && bytes == sizeof(PlatformFaceROIInfo)) {
        const auto* roi = static_cast<const PlatformFaceROIInfo*>(platform);
        const int n = int(std::min<uint32_t>(roi->ROICount, 4));
        *faceCount = n;
        DIZ_LOGI(ALGO_PREFACEBEAUTY, "face info num : %d", n);
        float sx = 1.0f;
        float sy = 1.0f;
        // A detector size of 0 in either direction leaves both factors at 1, which avoids a
        // division by zero and takes the rectangles unscaled.
        if (roi->fdDimensionW != 0 && roi->fdDimensionH != 0) {
            sx = float(m_pFaceBeautyMetaData->imageWidth) / float(roi->fdDimensionW);
            sy = float(m_pFaceBeautyMetaData->imageHeight) / float(roi->fdDimensionH);
        }
        convertFaceROIData2unit(roi->faces, faces.rects, faces.faceIds, sx, sy, n);
        // m_thirdPartyFaces outlives the frame, so words from an earlier one are cleared.
        std::memset(faces.faceWords, 0, sizeof(faces.faceWords));
        void* ids = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(m, int(ANDROID_STATISTICS_FACE_IDS), &ids, &count) == 0 && ids != nullptr) {
            // The platform's id list takes precedence over the ids converted above, as far as it
            // reaches: with three faces and two listed ids, the third face keeps its id from the
            // ROI record.
            const size_t copied = std::min<size_t>({count, size_t(n), 4});
            std::memcpy(faces.faceIds, ids, copied * sizeof(int32_t));
            DIZ_LOGI(ALGO_PREFACEBEAUTY, "face info[0] id : %d", faces.faceIds[0]);
        } else {
            DIZ_LOGE(ALGO_PREFACEBEAUTY, "getMetadataFaceInfo faceid[i] null");
        }
    }
    return 1;
}

}  // namespace android
