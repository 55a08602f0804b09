// The scene detection node's preview faces and the group-photo decision.
#include <algorithm>
#include <cstring>
#include <string>

#include "APSASDNode.h"
#include "dizcommon/DIZSaturate.h"
#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"

namespace android {

namespace {

// Reads the platform's face record into a simple face list and uses it, with gyro values and the
// frame's image, to decide whether the frame is a group photo. groupDetection runs the steps in
// order: faces, gyro, buffer lock, image description, face filter, detection. The outcome goes to
// the frame's parameters and to m_lastGroupPhotoEnable. getPreviewFaceInfo also serves the sunset
// rule of the scene filter. Face rectangles stay in the face detector's own dimensions, given by
// fdWidth and fdHeight, so a user of the list has to scale them.
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kSupplementTag = "com.tavro.faceInfoSupplement";

// The result is used as a divisor, so a missing holder, zero, a negative number or NaN gives 1.0,
// which means no zoom.
float zoomRatio(AlgoPreviewProcessData* frame) {
    if (frame == nullptr || frame->pParamsHolder == nullptr) return 1.0f;
    float ratio = frame->pParamsHolder->get<float>("zoom_ratio", 1.0f);
    return ratio > 0.0f ? ratio : 1.0f;
}

}  // namespace

// Returns -1 when there is no frame, no input image or no face record, and leaves out untouched
// then. A record with zero faces, or a missing supplement, still counts as success and returns 0.
int APSASDNode::getPreviewFaceInfo(AlgoPreviewProcessData* frame, GPFaceInfo& out) {
    if (frame == nullptr || frame->inputImages.empty()) return -1;
    camera_metadata* meta = frame->inputImages[0].metadata;
    const void* record = readVendorRecord(meta, frame->vendorTagMap, kFaceTag, sizeof(PlatformFaceROIInfo));
    if (record == nullptr) {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail", kFaceTag);
        return -1;
    }
    PlatformFaceROIInfo faces;
    // Copied out instead of read through a cast pointer, because metadata bytes need not have the
    // alignment of the structure.
    std::memcpy(&faces, record, sizeof(faces));
    // The limit is applied while the count is still unsigned. A count of 4294967295 becomes
    // kMaxFaces; converted to int first it would turn into -1.
    const int n = int(std::min<uint32_t>(faces.ROICount, GPFaceInfo::kMaxFaces));
    out.faceNum = n;
    out.orientation = faces.orientation;
    out.fdWidth = int32_t(faces.fdDimensionW);
    out.fdHeight = int32_t(faces.fdDimensionH);
    DIZ_LOGD(ALGO_ASD, "get meta data [%s], facenum: %d, fdWxH(%d, %d), orientation: %u", kFaceTag, n, out.fdWidth,
             out.fdHeight, out.orientation);
    for (int i = 0; i < n; ++i) {
        GPFaceEntry& f = out.faces[i];
        const FaceROIData& r = faces.faces[i];
        f.id = int32_t(r.id);
        f.yaw = faces.yaw[i];
        f.pitch = faces.pitch[i];
        f.roll = faces.roll[i];
        f.left = int32_t(r.left);
        f.top = int32_t(r.top);
        f.width = int32_t(r.width);
        f.height = int32_t(r.height);
        DIZ_LOGD(ALGO_ASD,
                 "id: %u, faceRect[%d](%d, %d, %d, %d), ffd_data[%d][0](%f, %f), yaw_pitch_roll[%d](%f, %f, %f)", r.id,
                 i, f.left, f.top, f.width, f.height, i, faces.landmarks[i].x[0], faces.landmarks[i].y[0], i, f.yaw,
                 f.pitch, f.roll);
    }
    size_t count = 0;
    // The supplement is optional and refines the list built above: it replaces id, yaw and roll
    // and supplies the landmarks, while pitch and the rectangle stay from the main record.
    void* supplement = getMetaData(meta, frame->vendorTagMap, kSupplementTag, &count);
    if (supplement != nullptr) {
        DIZ_LOGD(ALGO_ASD, "MTK faceinfo supplement");
        // Only the entries the tag holds: a short supplement is not read past its end.
        const int entries = std::min(n, int(count / sizeof(FaceInfoSupplement)));
        // Entries are matched to faces by position, not by id, so both tags must list the faces in
        // the same order. With three faces and room for two supplements, the third face keeps the
        // values of the main record.
        for (int i = 0; i < entries; ++i) {
            FaceInfoSupplement s;
            std::memcpy(&s, static_cast<const uint8_t*>(supplement) + i * sizeof(FaceInfoSupplement), sizeof(s));
            GPFaceEntry& f = out.faces[i];
            f.id = s.id;
            f.yaw = float(s.yaw);
            f.roll = float(s.roll);
            std::memcpy(f.landmarks, s.landmarks, sizeof(f.landmarks));
            DIZ_LOGD(ALGO_ASD, "id: %d, yaw: %f, roll: %f, landmarks[0]: (%d, %d)", f.id, f.yaw, f.roll, f.landmarks[0],
                     f.landmarks[1]);
        }
    } else {
        DIZ_LOGD(ALGO_ASD, "get meta data [%s] fail", kSupplementTag);
    }
    return 0;
}

// A missing face record ends the work early with a published negative result, while missing gyro
// tags only leave their fields at the initial values and detection goes on.
void APSASDNode::groupDetection(AlgoPreviewProcessData* frame) {
    if (frame == nullptr || frame->inputImages.empty()) return;
    PreviewGroupInfo group{};
    group.cameraId = frame->cameraId;
    if (getPreviewFaceInfo(frame, group.faces) == -1) {
        // The remembered flag is cleared, not reused, so the scene log also shows no group photo
        // after a failed read.
        m_lastGroupPhotoEnable = false;
        appendToVector(frame->params176, "group_photo_enable", "0");
        // This is -1 written as an unsigned 32-bit number.
        appendToVector(frame->params176, "group_photo_reason", "4294967295");
        DIZ_LOGI(ALGO_ASD, "get faceinfo fail, using the last groupdetection result, m_lastGroupPhotoEnable: %d",
                 m_lastGroupPhotoEnable);
        return;
    }
    camera_metadata* meta = frame->inputImages[0].metadata;
    if (auto* sqrt = static_cast<float*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.gyroSqrCutom"))) {
        group.gyroSqrt = *sqrt;
        DIZ_LOGD(ALGO_ASD, "get meta data [%s], gyroSqrt: %f", "com.tavro.gyroSqrCutom", group.gyroSqrt);
    } else {
        DIZ_LOGW(ALGO_ASD, "get meta data [%s] fail", "com.tavro.gyroSqrCutom");
    }
    size_t count = 0;
    auto* gyro = static_cast<float*>(getMetaData(meta, frame->vendorTagMap, "com.tavro.gyro.data", &count));
    // Three floats are copied below, so a shorter tag counts as missing.
    if (gyro != nullptr && count >= 3) {
        std::copy(gyro, gyro + 3, group.gyro);
        DIZ_LOGD(ALGO_ASD, "get meta data [%s], gyro value: %f, %f, %f", "com.tavro.gyro.data", gyro[0], gyro[1],
                 gyro[2]);
    } else {
        DIZ_LOGW(ALGO_ASD, "get meta data gyro data fail");
    }
    GroupDetectResult result{};
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    // When the lock fails or there is no detector, nothing is appended to the frame and
    // m_lastGroupPhotoEnable keeps the value of an earlier frame.
    if (lock.ok() && m_groupDetectionHandle != nullptr) {
        DIZAlgoBase_V2::Image image{};
        // Has to come before the face filter, which needs the image's width and height, and it
        // describes locked memory, so the image must not be used after the unlock.
        m_groupDetectionHandle->prepareImage(&lock.planes(), &image, nullptr, 0);
        group.width = image.imageWidth;
        group.height = image.imageHeight;
        groupFaceFilter(frame, &group);
        DIZAlgoBase_V2::InputImage input{};
        input.image = &image;
        input.imageNum = 1;
        m_groupDetectionHandle->processImage(&input, &image, &group, &result, nullptr);
        appendToVector(frame->params176, "group_photo_enable", std::to_string(result.isGroup));
        appendToVector(frame->params176, "group_photo_reason", std::to_string(result.reason));
        m_lastGroupPhotoEnable = result.isGroup != 0;
    }
    lock.unlock();
    DIZ_LOGD(ALGO_ASD, "outParam isGroup: %d", result.isGroup);
}

// Drops faces that lie wholly outside the part of the buffer shown at the current zoom. It applies
// only to camera id 1; for other ids the list stays as it was.
void APSASDNode::groupFaceFilter(AlgoPreviewProcessData* frame, PreviewGroupInfo* g) {
    if (frame == nullptr || g == nullptr) return;
    if (frame->cameraId != 1) {
        DIZ_LOGD(ALGO_ASD, "Not Front Mode,don not need Filter");
        return;
    }
    const int bufferW = g->width;
    const int bufferH = g->height;
    // Read only for the log line; the rectangle is computed from zoom_ratio.
    const float displayZoomRatio =
        frame->pParamsHolder != nullptr ? frame->pParamsHolder->get<float>("zoom_display_ratio", 0.0f) : 0.0f;
    const float ratio = zoomRatio(frame);
    // The visible area is the centre of the buffer. With a width of 1440 and a ratio of 2,
    // displayW is 720, right is 1440 - 360 = 1080 and left is 360. A ratio of 0.5 gives -720 to
    // 2160, which covers the whole buffer.
    const int displayW = dizcommon::saturatedInt32(double(bufferW) / ratio);
    const int displayH = dizcommon::saturatedInt32(double(bufferH) / ratio);
    const int right = bufferW - (bufferW - displayW) / 2;
    const int bottom = bufferH - (bufferH - displayH) / 2;
    // Taken from right instead of computed on its own, so the width stays exactly displayW when
    // the margin is odd.
    const int left = right - displayW;
    const int top = bottom - displayH;
    DIZ_LOGD(ALGO_ASD,
             "bufferW-bufferH %d-%d displayW-displayH %d-%d displayZoomRatio %f basicZoomRatio %f displayRect [%d %d %d "
             "%d]",
             bufferW, bufferH, displayW, displayH, displayZoomRatio, ratio, left, right, top, bottom);
    GPFaceInfo& faces = g->faces;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Without detector dimensions the scale stays 1, which avoids a division by zero and treats
    // the faces as buffer coordinates. A detector width of 720 on a 1440 buffer gives 2.
    if (faces.fdWidth != 0 && faces.fdHeight != 0) {
        scaleX = float(bufferW) / float(faces.fdWidth);
        scaleY = float(bufferH) / float(faces.fdHeight);
    }
    DIZ_LOGD(ALGO_ASD, "Face Dimnssion %d - %d, FaceDimnssionRatio %f - %f", faces.fdWidth, faces.fdHeight, scaleX,
             scaleY);
    if (faces.faceNum < 1) {
        faces.faceNum = 0;
        return;
    }
    const int n = std::min(faces.faceNum, GPFaceInfo::kMaxFaces);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const GPFaceEntry& f = faces.faces[i];
        // The sum is made in 64 bits because left plus width could overflow an int.
        const int64_t faceRight = int64_t(f.left) + f.width;
        const int64_t faceBottom = int64_t(f.top) + f.height;
        // A face is dropped only when it lies fully past one edge; touching or partly overlapping
        // keeps it. With scale 2 and a right edge of 1080, a face starting at 600 maps to 1200 and
        // goes, one starting at 500 maps to 1000 and stays.
        const bool valid = !(scaleX * float(f.left) > float(right) || scaleX * float(faceRight) < float(left) ||
                             scaleY * float(f.top) > float(bottom) || scaleY * float(faceBottom) < float(top));
        if (valid) {
            DIZ_LOGD(ALGO_ASD, "Face [%d] is valid", i);
            // Kept faces move forward in the same array. kept is at most i, so no unread entry is
            // overwritten and the order holds. The rectangles are stored unscaled.
            if (kept != i) faces.faces[kept] = f;
            ++kept;
        } else {
            DIZ_LOGD(ALGO_ASD, "Face [%d] is not valid , don not save", i);
        }
    }
    // Entries from this count on still hold old data, so readers must stop at faceNum.
    faces.faceNum = kept;
    for (int i = 0; i < kept; ++i) {
        const GPFaceEntry& f = faces.faces[i];
        DIZ_LOGD(ALGO_ASD, "Face After convert [%d - %d ] [%d-%lld-%d-%lld]", i, kept, f.left,
                 (long long)(int64_t(f.left) + f.width), f.top, (long long)(int64_t(f.top) + f.height));
    }
}

}  // namespace android
