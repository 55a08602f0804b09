// Records handed to the vendor beauty libraries (BeautyShot, the 3D beauty engine, the eye
// library). Byte layouts are the libraries': little-endian, 64-bit pointers, zeroed before filling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AsvlOffscreen.h"

// ---- BeautyShot ----
using __tag_ASVL_OFFSCREEN = ASVLOffscreen;

// The four parameter words of one stage call.
struct ArcBeautyParam {
    int32_t words[4];
};

// A face selection: always one face.
struct ArcFaceSelection {
    int32_t count;
    // Pointer alignment puts four bytes of padding after count, so this sits at byte 8 and the
    // record takes 16 bytes.
    void* face;
};

// The zeroed 12-byte record of the face reset.
struct ArcResetRecord {
    int32_t words[3];
};

// The capture image record (80 bytes): the locked request image, beautified in place. The second
// beauty generation sets the ten-bit byte; the first leaves it 0.
struct FaceBeautyImage {
    uint32_t format;          // 3 NV21, 2 NV12, 11 / 10 ten-bit, else 0
    uint8_t tenBit;
    // Spells out bytes 5 to 7, which alignment would skip anyway, so that planes starts at byte 8.
    uint8_t reserved5[3];
    uint8_t* planes[4];       // luma, interleaved chroma, null, null
    // Both pitches are the luma stride because a row of interleaved chroma has half as many pairs
    // of two samples: 4000 luma samples sit above 2000 pairs, again 4000 samples.
    int32_t pitches[4];       // luma stride, luma stride, 0, 0
    int32_t width;
    int32_t height;
    int32_t stride;           // row pitch of both planes in bytes
    int32_t scanline;         // rows of the luma plane
    void* bufferHandle;       // the host's hardware buffer of the request
};

// ---- The eye library ----
struct VdEyeParam {
    int32_t pupilContrast;
    int32_t pupilBright;
    int32_t eyeWhiten;
    // Holds bytes 12 to 15; without it eyeSharpening would move from byte 16 to 12 and the library
    // would read the wrong word.
    int32_t reserved;
    int32_t eyeSharpening;
};

// ---- The 3D beauty engine ----
struct Slender3DInitParam {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved16;
    int32_t versionId;
    int32_t region;
    // Covers bytes 28 to 39, so path lands on byte 40, a multiple of 8 as a 64-bit pointer needs.
    uint8_t reserved28[12];
    const char* path;
    uint32_t featureFlag;
    int32_t skinsoftenType;
    int32_t reserved56;
    int32_t skinwhitenType;
    const char* shaderPath;
    int32_t format;
    // Fills the record from byte 76 to its full 152 bytes. A new field has to be carved out of
    // this block, with the block shortened by the same amount, to keep the size.
    uint8_t reserved76[76];
};

// Two plane addresses and six words, 40 bytes in all. There is a single stride and scanline for
// the image, unlike FaceBeautyImage, which also carries a pitch for each plane.
struct Slender3DImage {
    uint8_t* pBufferY;
    uint8_t* pBufferUV;
    int32_t yuvType;     // 1 NV21, else 0
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved36;
};

// Three words without padding, so consecutive points in an array lie 12 bytes apart.
struct Slender3DFacePoint {
    int32_t x;
    int32_t y;
    int32_t occluded;
};

// The 27 levels of one face.
enum Slender3DLevel : int {
    // Each value is an index into Slender3DFaceParam::level, so the order is part of the library's
    // layout. k3dReserved keeps slot 25 occupied so that k3dNeckSoften stays at 26, and k3dLevels,
    // coming last, equals the count of 27. Swapping two names would still pass the size check
    // below while sending levels to the wrong effects.
    k3dSkinSoften = 0, k3dSkinWhiten, k3dHigherNose, k3dNarrowNose, k3dEnlargeEyes, k3dSlimFace,
    k3dSmallFace, k3dCheekBone, k3dDragChin, k3dShadow, k3dMakeup, k3dEyeBrown, k3dLipsPink,
    k3dTeethWhite, k3dDeblemish, k3dDepouch, k3dEyeBright, k3dSoftenSharp, k3dEyeSharpen,
    k3dDefolds, k3dPupilBright, k3dProtectTilak, k3dBeardSharp, k3dUnifyColor, k3dAIMakeupLevel,
    k3dReserved, k3dNeckSoften, k3dLevels
};

// One face's levels, 27 words or 108 bytes, with no header or padding. In an array of these, the
// k3dTeethWhite level (index 13) of the second face is at byte 108 + 13 * 4 = 160.
struct Slender3DFaceParam {
    int32_t level[k3dLevels];
};

// One process call's settings and per-face data. The record holds only addresses for its arrays,
// texts and buffer, so whatever they point at must stay alive for as long as the library reads it.
// Several one-byte flags sit between words, each followed by named reserved bytes that keep the
// next field at its checked offset.
struct Slender3DProcessParam {
    int32_t countryRegion;
    int32_t face_num;
    int32_t* gender;
    int32_t* race;
    const char* path;
    Slender3DFacePoint* ffd_points;
    Slender3DFaceParam* mDIZFbParams;
    int32_t hdr_flag;
    int32_t cct_value;
    int32_t iso_value;
    uint8_t video_flag;
    // Separates the two flags: video_flag is byte 60 and withoutSoftenFlag byte 62. Together with
    // reserved63 it completes one word, so skinLutType starts at 64.
    uint8_t reserved61;
    uint8_t withoutSoftenFlag;
    uint8_t reserved63;
    int32_t skinLutType;
    uint8_t contourOptiFlag;
    // Runs from byte 69 to 75. Alignment alone would put AIMakeUpType at 72, so this block is what
    // moves it to 76; the pointer after it then falls on 80 with no gap.
    uint8_t reserved69[7];
    int32_t AIMakeUpType;
    // A flat array: the ratios of face i start at index i * 8, so those of the third face are
    // elements 16 to 23.
    float* faceCoverRatios;     // 8 per face
    void* hwBuffer;
    uint32_t featureFlag;
    float faceLumaRatio;
    // Brings the record from byte 104 to 152. Slender3DInitParam happens to have the same size but
    // a different layout, so the size alone doesn't tell the two apart.
    uint8_t reserved104[48];
};

// A mask with its own geometry, separate from the width, height and stride in Slender3DImage. One
// pointer and six words make 32 bytes without padding.
struct Slender3DMask {
    uint8_t* pBuffer;
    int32_t one;                // always 1
    int32_t maskWidth;
    int32_t maskHeight;
    int32_t maskStride;
    int32_t maskScanline;
    int32_t maskType;           // 0 skin; in passes 1 skin, 2 depth of field
};

// A depth map passed as a host buffer rather than as a pixel address like Slender3DMask::pBuffer.
// It has no stride field.
struct Slender3DDepth {
    // Must stay in front: it puts width at byte 8, height at 12 and the pointer at 16.
    uint8_t reserved0[8];
    int32_t width;
    int32_t height;
    void* buffer;               // host buffer holding the map
};

// These checks run at compile time and cost nothing at run time. This name is an alias, so the
// first three test ASVLOffscreen from the included header and would stop the build if that
// definition changed.
static_assert(offsetof(__tag_ASVL_OFFSCREEN, ppu8Plane) == 16, "layout");
static_assert(offsetof(__tag_ASVL_OFFSCREEN, pi32Pitch) == 48, "layout");
static_assert(sizeof(__tag_ASVL_OFFSCREEN) == 64, "layout");
static_assert(sizeof(ArcBeautyParam) == 16, "layout");
static_assert(offsetof(ArcFaceSelection, face) == 8, "layout");
static_assert(sizeof(ArcFaceSelection) == 16, "layout");
static_assert(sizeof(ArcResetRecord) == 12, "layout");
static_assert(offsetof(FaceBeautyImage, tenBit) == 4, "layout");
static_assert(offsetof(FaceBeautyImage, planes) == 8, "layout");
// Checking the second element as well pins the pointer width: with 4-byte pointers planes[1] would
// be at byte 12, so a 32-bit build stops here.
static_assert(offsetof(FaceBeautyImage, planes[1]) == 16, "layout");
static_assert(offsetof(FaceBeautyImage, pitches) == 40, "layout");
static_assert(offsetof(FaceBeautyImage, pitches[1]) == 44, "layout");
static_assert(offsetof(FaceBeautyImage, width) == 56, "layout");
static_assert(offsetof(FaceBeautyImage, height) == 60, "layout");
static_assert(offsetof(FaceBeautyImage, stride) == 64, "layout");
static_assert(offsetof(FaceBeautyImage, scanline) == 68, "layout");
static_assert(offsetof(FaceBeautyImage, bufferHandle) == 72, "layout");
static_assert(sizeof(FaceBeautyImage) == 80, "layout");
static_assert(offsetof(VdEyeParam, eyeSharpening) == 16, "layout");
static_assert(sizeof(VdEyeParam) == 20, "layout");
static_assert(offsetof(Slender3DInitParam, versionId) == 20, "layout");
static_assert(offsetof(Slender3DInitParam, region) == 24, "layout");
static_assert(offsetof(Slender3DInitParam, path) == 40, "layout");
static_assert(offsetof(Slender3DInitParam, featureFlag) == 48, "layout");
static_assert(offsetof(Slender3DInitParam, skinsoftenType) == 52, "layout");
static_assert(offsetof(Slender3DInitParam, skinwhitenType) == 60, "layout");
static_assert(offsetof(Slender3DInitParam, shaderPath) == 64, "layout");
static_assert(offsetof(Slender3DInitParam, format) == 72, "layout");
static_assert(sizeof(Slender3DInitParam) == 152, "layout");
static_assert(offsetof(Slender3DImage, pBufferUV) == 8, "layout");
static_assert(offsetof(Slender3DImage, yuvType) == 16, "layout");
static_assert(offsetof(Slender3DImage, width) == 20, "layout");
static_assert(offsetof(Slender3DImage, scanline) == 32, "layout");
static_assert(sizeof(Slender3DImage) == 40, "layout");
static_assert(offsetof(Slender3DFacePoint, occluded) == 8, "layout");
static_assert(sizeof(Slender3DFacePoint) == 12, "layout");
// Ties the enum to the record: 27 levels of 4 bytes make 108, so adding a level before k3dLevels
// fails the build.
static_assert(sizeof(Slender3DFaceParam) == 108, "layout");
static_assert(offsetof(Slender3DProcessParam, face_num) == 4, "layout");
static_assert(offsetof(Slender3DProcessParam, gender) == 8, "layout");
static_assert(offsetof(Slender3DProcessParam, race) == 16, "layout");
static_assert(offsetof(Slender3DProcessParam, path) == 24, "layout");
static_assert(offsetof(Slender3DProcessParam, ffd_points) == 32, "layout");
static_assert(offsetof(Slender3DProcessParam, mDIZFbParams) == 40, "layout");
static_assert(offsetof(Slender3DProcessParam, hdr_flag) == 48, "layout");
static_assert(offsetof(Slender3DProcessParam, cct_value) == 52, "layout");
static_assert(offsetof(Slender3DProcessParam, iso_value) == 56, "layout");
static_assert(offsetof(Slender3DProcessParam, video_flag) == 60, "layout");
static_assert(offsetof(Slender3DProcessParam, withoutSoftenFlag) == 62, "layout");
static_assert(offsetof(Slender3DProcessParam, skinLutType) == 64, "layout");
static_assert(offsetof(Slender3DProcessParam, contourOptiFlag) == 68, "layout");
static_assert(offsetof(Slender3DProcessParam, AIMakeUpType) == 76, "layout");
static_assert(offsetof(Slender3DProcessParam, faceCoverRatios) == 80, "layout");
static_assert(offsetof(Slender3DProcessParam, hwBuffer) == 88, "layout");
static_assert(offsetof(Slender3DProcessParam, featureFlag) == 96, "layout");
static_assert(offsetof(Slender3DProcessParam, faceLumaRatio) == 100, "layout");
static_assert(sizeof(Slender3DProcessParam) == 152, "layout");
static_assert(offsetof(Slender3DMask, one) == 8, "layout");
static_assert(offsetof(Slender3DMask, maskWidth) == 12, "layout");
static_assert(offsetof(Slender3DMask, maskScanline) == 24, "layout");
static_assert(offsetof(Slender3DMask, maskType) == 28, "layout");
static_assert(sizeof(Slender3DMask) == 32, "layout");
static_assert(offsetof(Slender3DDepth, width) == 8, "layout");
static_assert(offsetof(Slender3DDepth, height) == 12, "layout");
static_assert(offsetof(Slender3DDepth, buffer) == 16, "layout");
// 8 reserved bytes, two words and one pointer: 8 + 4 + 4 + 8 = 24.
static_assert(sizeof(Slender3DDepth) == 24, "layout");
