// Face records shared by face information, which fills them, and every face algorithm that
// reads them later on the same request (face beauty, face restoration, eye enhancement, single
// portrait, ...). The host supplies the capture face block and the group-photo records with the
// request, so every layout here is a fixed byte layout (little-endian, natural alignment); the
// checks at the end hold with any C++ library.
//
// Coordinates are pixels of the frame face information analysed (the chosen input frame at its
// full size), unrotated and unmirrored, unless a record says otherwise.
#pragma once

#include <cstdint>

#include "FfdFaceRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {

// A face rectangle: width is right - left, height bottom - top.
struct DIZFaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

}  // namespace android

// ---- The face record of a detection -------------------------------------------------------

// The face record of a detection and its result holder: FfdFaceRecords.h (the beauty libraries
// read them unchanged).

// The attribute record of a face: 32 int32 slots; the named ones are filled, the rest stay 0.
constexpr int kFaceAttrSlots = 32;
enum FaceAttrSlot : int {
    kAttrAge = 0,
    kAttrGender = 1,        // 0..100
    kAttrSkinLuma = 11,
    kAttrSkinType = 12,
    kAttrSkinU = 13,
    kAttrSkinV = 14,
    kAttrYellow = 20,       // race scores
    kAttrBlack = 21,
    kAttrWhite = 22,
    kAttrBrown = 23,
};

// The same attribute record with its words named (128 bytes); the unnamed words are 0.
struct FaceAttrResult {
    int32_t age;            // years
    int32_t gender;         // gender score x 100
    int32_t reserved2[9];
    int32_t skinLuma;
    int32_t skinType;
    int32_t skin_u;
    int32_t skin_v;
    int32_t reserved15[5];
    int32_t yellow;         // race scores x 100
    int32_t black;
    int32_t white;
    int32_t brown;
    int32_t reserved24[8];
};

// The EXIF attribute block of a detection (964 bytes).
struct FaceExifData {
    struct Entry {
        int32_t age;
        int32_t gender;
        int32_t skinLuma;
        int32_t skinType;
        int32_t yellow;
        int32_t black;
        int32_t white;
        int32_t brown;
    };
    static constexpr int kMaxFaces = 30;
    int32_t faceNum;
    Entry faces[kMaxFaces];
};

// ---- The capture face block ---------------------------------------------------------------

// Landmark points of one face (2664 bytes): the first 296 slots of its FfdFace; flag 1 = occluded.
struct FaceLandmarks {
    int32_t x[kFaceLandmarkSlots];
    int32_t y[kFaceLandmarkSlots];
    uint8_t flag[kFaceLandmarkSlots];
};

// Detection results of up to N faces, per-face arrays indexed by face number (27336 bytes for
// N = 10, 81976 for N = 30). Reserved members are cleared with the record.
template <int N>
struct SnapFaceFfdDataN {
    static constexpr int kCapacity = N;
    uint32_t reserved0[5][N];
    float yaw[N];            // degrees, as the detector reports
    float roll[N];
    uint32_t reserved3[3][N];
    uint8_t reserved8[8];
    int32_t faceNum;         // valid entries here and in the matching SnapFaceAttrDataN
    uint8_t reserved4[4];
    FaceLandmarks landmarks[N];
    android::DIZFaceRect rect[N];
    float pitch[N];
    uint32_t reservedN[N];
    float score[N];          // detection confidence
};

// Attribute values of the same faces: ten int32 arrays of N, array k at 4 x N x k, in this order
// (the source slot of the 32-slot attribute record in brackets): age (0), gender (1), skinLuma
// (11), skin_u (13), skin_v (14), skinType (12), yellow (20), black (21), white (22), brown (23).
template <int N>
struct SnapFaceAttrDataN {
    static constexpr int kCapacity = N;
    static constexpr int kMembers = 10;
    int32_t age[N];
    int32_t gender[N];
    int32_t skinLuma[N];
    int32_t skin_u[N];
    int32_t skin_v[N];
    int32_t skinType[N];
    int32_t yellow[N];
    int32_t black[N];
    int32_t white[N];
    int32_t brown[N];

    // Member k (0..9) as an array, in record order.
    int32_t* member(int k) { return this->*kMemberArrays[k]; }
    const int32_t* member(int k) const { return this->*kMemberArrays[k]; }

private:
    static constexpr int32_t (SnapFaceAttrDataN::*kMemberArrays[kMembers])[N] = {
        &SnapFaceAttrDataN::age,      &SnapFaceAttrDataN::gender, &SnapFaceAttrDataN::skinLuma,
        &SnapFaceAttrDataN::skin_u,   &SnapFaceAttrDataN::skin_v, &SnapFaceAttrDataN::skinType,
        &SnapFaceAttrDataN::yellow,   &SnapFaceAttrDataN::black,  &SnapFaceAttrDataN::white,
        &SnapFaceAttrDataN::brown};
};

// Source slot of each attribute member, in record order.
constexpr int kSnapFaceAttrSlot[10] = {kAttrAge,  kAttrGender, kAttrSkinLuma, kAttrSkinU, kAttrSkinV,
                                       kAttrSkinType, kAttrYellow, kAttrBlack, kAttrWhite, kAttrBrown};

using SnapFaceFfdData = SnapFaceFfdDataN<10>;       // main view
using SnapFaceAttrData = SnapFaceAttrDataN<10>;
using GroupSnapFaceFfdData = SnapFaceFfdDataN<30>;  // group view
using GroupSnapFaceAttrData = SnapFaceAttrDataN<30>;

// A skin mask (32 bytes): one 8-bit plane of width x height bytes. Face information's own mask is
// 640 x 480.
struct SkinMaskData {
    uint8_t* Y;
    uint8_t* UV;          // stays null
    int32_t stride;
    int32_t scanline;
    int32_t width;
    int32_t height;
};

// The capture face block of a request (28056 bytes), reached through AlgoProcessData's
// pSnapFaceInfo. The request record owns the block (new, tracked) and releases with it the group
// records, the per-slot frame blocks and the skin-mask copy it recorded (AlgoProcessData).
struct SnapFaceInfo {
    static constexpr int kFrameBlocks = 20;

    SnapFaceFfdData snapFaceFFdData;     // main view: the faces handed to the face algorithms
    SnapFaceAttrData snapFaceAttrData;   // their attributes, same index
    uint8_t useHybridrawSkinMask;        // 1: hybrid raw stored its own mask in skinMaskData
    uint8_t reserved27737[7];
    SkinMaskData* skinMaskData;          // the frame's skin mask: face information's own
                                         // (non-parallel), a copy recorded on the request
                                         // (parallel), or hybrid raw's
    // Detection maps for AI deblur (set by their producer, read by deblur): mapNum maps of
    // mapWidth x mapHeight 8-bit samples; the record holds at most kMaxDetectionMaps.
    static constexpr int kMaxDetectionMaps = 4;
    int32_t mapNum;
    int32_t mapWidth;
    int32_t mapHeight;
    int32_t reserved27764;
    uint8_t* maps[kMaxDetectionMaps];
    // Members of other subsystems; face information never touches them.
    uint8_t otherWords[80];
    void* frameBlocks[kFrameBlocks];     // per input slot: native blocks, released with the slot
    GroupSnapFaceFfdData* groupSnapFaceFFdData;    // group view (new, tracked); null until the first
    GroupSnapFaceAttrData* groupSnapFaceAttrData;  // group run
};

namespace android {

// The group-photo record of a request (81232 bytes; dumped byte for byte): the faces in the
// geometry of the final picture (rotated, mirrored, cropped, scaled to the output).
struct GroupPhotoInfo {
    static constexpr int kMaxFaces = 30;
    float version;            // "com.tavro.diz.group.photo.version"
    int32_t capMode;
    float zoomRatio;          // zoom used for the crop
    int32_t faceNum;          // the group count
    int32_t id[kMaxFaces];    // tracking ids
    int32_t age[kMaxFaces];
    int32_t gender[kMaxFaces];
    int32_t landmarkNum;      // 296 once a face was entered, else 0
    FaceLandmarks landmarks[kMaxFaces];  // output coordinates; (-1, -1) x scale outside the crop
    int32_t rect[kMaxFaces][4];          // left, top, right, bottom in output coordinates
    float pitch[kMaxFaces];
    float yaw[kMaxFaces];
    float roll[kMaxFaces];
    uint8_t restoreMark[kMaxFaces];      // face restoration marks of the largest faces
    uint8_t restoreMark2[kMaxFaces];
    int32_t focusRect[4];     // x, y, width, height in output coordinates
    int32_t mirror;           // "mirror_enable"
    int32_t facesEntered;     // 1 once a face was entered
    int32_t reserved81224;
    float exposureTime;       // seconds
};

// Its companion (100 bytes), written when the version is at least 1.5.
struct GroupPhotoDeviceInfo {
    float version;
    uint8_t isFront;          // camera id 1
    char productModel[92];    // "ro.product.model"
};

}  // namespace android

DIZ_CHECK_OFFSET(FaceAttrResult, gender, 4 * kAttrGender);
DIZ_CHECK_OFFSET(FaceAttrResult, skinLuma, 4 * kAttrSkinLuma);
DIZ_CHECK_OFFSET(FaceAttrResult, skinType, 4 * kAttrSkinType);
DIZ_CHECK_OFFSET(FaceAttrResult, skin_u, 4 * kAttrSkinU);
DIZ_CHECK_OFFSET(FaceAttrResult, skin_v, 4 * kAttrSkinV);
DIZ_CHECK_OFFSET(FaceAttrResult, yellow, 4 * kAttrYellow);
DIZ_CHECK_OFFSET(FaceAttrResult, black, 4 * kAttrBlack);
DIZ_CHECK_OFFSET(FaceAttrResult, white, 4 * kAttrWhite);
DIZ_CHECK_OFFSET(FaceAttrResult, brown, 4 * kAttrBrown);
DIZ_CHECK_SIZE(FaceAttrResult, 4 * kFaceAttrSlots);
DIZ_CHECK_OFFSET(FaceExifData, faces, 4);
DIZ_CHECK_SIZE(FaceExifData, 964);
DIZ_CHECK_OFFSET(FaceLandmarks, y, 1184);
DIZ_CHECK_OFFSET(FaceLandmarks, flag, 2368);
DIZ_CHECK_SIZE(FaceLandmarks, 2664);
DIZ_CHECK_SIZE(android::DIZFaceRect, 16);
DIZ_CHECK_OFFSET(SnapFaceFfdData, yaw, 200);
DIZ_CHECK_OFFSET(SnapFaceFfdData, roll, 240);
DIZ_CHECK_OFFSET(SnapFaceFfdData, reserved3, 280);
DIZ_CHECK_OFFSET(SnapFaceFfdData, reserved8, 400);
DIZ_CHECK_OFFSET(SnapFaceFfdData, faceNum, 408);
DIZ_CHECK_OFFSET(SnapFaceFfdData, landmarks, 416);
DIZ_CHECK_OFFSET(SnapFaceFfdData, rect, 27056);
DIZ_CHECK_OFFSET(SnapFaceFfdData, pitch, 27216);
DIZ_CHECK_OFFSET(SnapFaceFfdData, reservedN, 27256);
DIZ_CHECK_OFFSET(SnapFaceFfdData, score, 27296);
DIZ_CHECK_SIZE(SnapFaceFfdData, 27336);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, yaw, 600);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, roll, 720);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, reserved3, 840);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, reserved8, 1200);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, faceNum, 1208);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, landmarks, 1216);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, rect, 81136);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, pitch, 81616);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, reservedN, 81736);
DIZ_CHECK_OFFSET(GroupSnapFaceFfdData, score, 81856);
DIZ_CHECK_SIZE(GroupSnapFaceFfdData, 81976);
DIZ_CHECK_OFFSET(SnapFaceAttrData, gender, 40);
DIZ_CHECK_OFFSET(SnapFaceAttrData, skinLuma, 80);
DIZ_CHECK_OFFSET(SnapFaceAttrData, skin_u, 120);
DIZ_CHECK_OFFSET(SnapFaceAttrData, skin_v, 160);
DIZ_CHECK_OFFSET(SnapFaceAttrData, skinType, 200);
DIZ_CHECK_OFFSET(SnapFaceAttrData, yellow, 240);
DIZ_CHECK_OFFSET(SnapFaceAttrData, black, 280);
DIZ_CHECK_OFFSET(SnapFaceAttrData, white, 320);
DIZ_CHECK_OFFSET(SnapFaceAttrData, brown, 360);
DIZ_CHECK_SIZE(SnapFaceAttrData, 400);
DIZ_CHECK_OFFSET(GroupSnapFaceAttrData, gender, 120);
DIZ_CHECK_OFFSET(GroupSnapFaceAttrData, brown, 1080);
DIZ_CHECK_SIZE(GroupSnapFaceAttrData, 1200);
DIZ_CHECK_OFFSET(SkinMaskData, UV, 8);
DIZ_CHECK_OFFSET(SkinMaskData, stride, 16);
DIZ_CHECK_OFFSET(SkinMaskData, scanline, 20);
DIZ_CHECK_OFFSET(SkinMaskData, width, 24);
DIZ_CHECK_OFFSET(SkinMaskData, height, 28);
DIZ_CHECK_SIZE(SkinMaskData, 32);
DIZ_CHECK_OFFSET(SnapFaceInfo, snapFaceAttrData, 27336);
DIZ_CHECK_OFFSET(SnapFaceInfo, useHybridrawSkinMask, 27736);
DIZ_CHECK_OFFSET(SnapFaceInfo, skinMaskData, 27744);
DIZ_CHECK_OFFSET(SnapFaceInfo, mapNum, 27752);
DIZ_CHECK_OFFSET(SnapFaceInfo, maps, 27768);
DIZ_CHECK_OFFSET(SnapFaceInfo, otherWords, 27800);
DIZ_CHECK_OFFSET(SnapFaceInfo, frameBlocks, 27880);
DIZ_CHECK_OFFSET(SnapFaceInfo, groupSnapFaceFFdData, 28040);
DIZ_CHECK_OFFSET(SnapFaceInfo, groupSnapFaceAttrData, 28048);
DIZ_CHECK_SIZE(SnapFaceInfo, 28056);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, capMode, 4);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, zoomRatio, 8);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, faceNum, 12);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, id, 16);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, age, 136);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, gender, 256);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, landmarkNum, 376);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, landmarks, 380);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, rect, 80300);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, pitch, 80780);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, yaw, 80900);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, roll, 81020);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, restoreMark, 81140);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, restoreMark2, 81170);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, focusRect, 81200);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, mirror, 81216);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, facesEntered, 81220);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, reserved81224, 81224);
DIZ_CHECK_OFFSET(android::GroupPhotoInfo, exposureTime, 81228);
DIZ_CHECK_SIZE(android::GroupPhotoInfo, 81232);
DIZ_CHECK_OFFSET(android::GroupPhotoDeviceInfo, isFront, 4);
DIZ_CHECK_OFFSET(android::GroupPhotoDeviceInfo, productModel, 5);
DIZ_CHECK_SIZE(android::GroupPhotoDeviceInfo, 100);
