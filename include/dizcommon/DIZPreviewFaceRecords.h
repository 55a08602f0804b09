// Face records carried in preview-frame metadata: the platform's face list
// ("com.tavro.PlatformFaceROIInfoDIZ", 12072 bytes) and the face attribute payload
// ("com.tavro.fb.face.info", 1717 int32). Little-endian byte layouts.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

// One face rectangle of the platform record, in face-detection coordinates.
struct FaceROIData {
    uint32_t id = 0;
    uint32_t reserved4 = 0;
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PlatformFaceROIInfo {
    static constexpr int kMaxFaces = 10;
    static constexpr int kLandmarks = 137;

    struct Landmarks {
        float x[kLandmarks];
        float y[kLandmarks];
    };

    uint64_t requestId = 0;
    uint32_t ROICount = 0;             // faces in the record (at most 10 are meaningful)
    uint8_t reserved12[480] = {};
    Landmarks landmarks[kMaxFaces] = {};
    float previewScaleRatioW = 0.0f;
    float previewScaleRatioH = 0.0f;
    FaceROIData faces[kMaxFaces] = {};
    uint8_t reserved11700[40] = {};
    uint32_t fdDimensionW = 0;         // width of the face-detection coordinate space
    uint32_t fdDimensionH = 0;
    int32_t age[kMaxFaces] = {};
    int32_t gender[kMaxFaces] = {};
    uint8_t reserved11828[80] = {};
    uint32_t orientation = 0;
    float yaw[kMaxFaces] = {};
    float roll[kMaxFaces] = {};
    float pitch[kMaxFaces] = {};
    uint8_t reserved12032[40] = {};
};

DIZ_CHECK_OFFSET(PlatformFaceROIInfo, ROICount, 8);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, landmarks, 492);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, landmarks[1], 1588);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, landmarks[0].y, 1040);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, previewScaleRatioW, 11452);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, faces, 11460);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, faces[0].left, 11468);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, fdDimensionW, 11740);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, fdDimensionH, 11744);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, age, 11748);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, gender, 11788);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, orientation, 11908);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, yaw, 11912);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, roll, 11952);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, pitch, 11992);
DIZ_CHECK_SIZE(PlatformFaceROIInfo, 12072);

// The face attribute node's per-frame face record.
struct face_data_app_new_t {
    static constexpr int kMaxFaces = 4;
    static constexpr int kPoints = 137;

    struct Points {
        int32_t x[kPoints];
        int32_t y[kPoints];
        int32_t occlusion[kPoints];
    };

    int32_t versionId = 0;         // 6
    int32_t face_num = 0;          // 0 to 4
    int32_t fixedWord = 0;         // -1
    int32_t points_count = 0;      // 137
    int32_t age[kMaxFaces] = {};
    int32_t gender[kMaxFaces] = {};  // gender class x 100
    Points ffd_data[kMaxFaces] = {};
    int32_t yaw[kMaxFaces] = {};     // degrees x 1000
    int32_t pitch[kMaxFaces] = {};
    int32_t roll[kMaxFaces] = {};
    int32_t faceLuma[kMaxFaces] = {};
    int32_t faceLumaRatio = 0;
    int32_t colorTemperature = 0;
    int32_t lip_HSV[kMaxFaces][3] = {};
    int32_t iso = 0;
    int32_t feature[kMaxFaces] = {};
    uint8_t reserved6764[104] = {};
};

DIZ_CHECK_OFFSET(face_data_app_new_t, age, 16);
DIZ_CHECK_OFFSET(face_data_app_new_t, gender, 32);
DIZ_CHECK_OFFSET(face_data_app_new_t, ffd_data, 48);
DIZ_CHECK_OFFSET(face_data_app_new_t, ffd_data[1], 1692);
DIZ_CHECK_OFFSET(face_data_app_new_t, yaw, 6624);
DIZ_CHECK_OFFSET(face_data_app_new_t, pitch, 6640);
DIZ_CHECK_OFFSET(face_data_app_new_t, roll, 6656);
DIZ_CHECK_OFFSET(face_data_app_new_t, faceLuma, 6672);
DIZ_CHECK_OFFSET(face_data_app_new_t, faceLumaRatio, 6688);
DIZ_CHECK_OFFSET(face_data_app_new_t, colorTemperature, 6692);
DIZ_CHECK_OFFSET(face_data_app_new_t, lip_HSV, 6696);
DIZ_CHECK_OFFSET(face_data_app_new_t, iso, 6744);
DIZ_CHECK_OFFSET(face_data_app_new_t, feature, 6748);
DIZ_CHECK_SIZE(face_data_app_new_t, 6868);

// The 296-point landmark record ("com.tavro.preview.ffd", 7681 int32): five face slots of
// 512 entries, of which the 296-point model fills the first 296.
struct FfdPreviewAppData {
    static constexpr int kSlots = 5;
    static constexpr int kEntries = 512;
    static constexpr int kPoints = 296;

    struct Face {
        int32_t x[kEntries];
        int32_t y[kEntries];
        int32_t flag[kEntries];
    };

    Face faces[kSlots] = {};
    int32_t pointCount = 0;  // 296
};

DIZ_CHECK_SIZE(FfdPreviewAppData::Face, 6144);
DIZ_CHECK_OFFSET(FfdPreviewAppData, pointCount, 30720);
DIZ_CHECK_SIZE(FfdPreviewAppData, 30724);

}  // namespace android
