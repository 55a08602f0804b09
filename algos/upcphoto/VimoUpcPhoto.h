// UPC raw enhancement: a raw burst becomes one enhanced raw frame in slot 0 through the
// enhancement library and its model file (algorithm type 64).
#pragma once

#include <cstdint>

#include "DIZAlgoImageV1.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct UpcPhotoParam {
    float* lscTable;  // android::gLscTable
    float isp_gain0, isp_gain1, isp_gain2;
    float total_gain;
    int32_t blackLevel[4];
    int32_t faceRect[4];  // left, top, right, bottom
    float mid_v, face_v, nr_strength, vignetting_strength;
    uint8_t do_hdr, do_deflare, do_ep, dump_intermediate;
    uint8_t reserved76[4];
    const char* dumpFolder;
};
DIZ_CHECK_OFFSET(UpcPhotoParam, isp_gain0, 8);
DIZ_CHECK_OFFSET(UpcPhotoParam, blackLevel, 24);
DIZ_CHECK_OFFSET(UpcPhotoParam, faceRect, 40);
DIZ_CHECK_OFFSET(UpcPhotoParam, mid_v, 56);
DIZ_CHECK_OFFSET(UpcPhotoParam, do_hdr, 72);
DIZ_CHECK_OFFSET(UpcPhotoParam, dumpFolder, 80);
DIZ_CHECK_SIZE(UpcPhotoParam, 88);

// The parameter text's record.
struct UPCRawInfo {
    static constexpr int kLscPoints = 1024;
    int32_t ev[24];
    int32_t blackLevel[4];
    float wbGains[4];
    float shutter, sensorGain, ispGain;
    int32_t luxIndex, colorTemperature, lscHeight, lscLength;
    float lsc[4][kLscPoints];
    int32_t faceNum, rotation;
    int32_t faces[10][4];
};

constexpr int kLscTableValues = 4 * 221;
extern float gLscTable[kLscTableValues];

int upcPhotoRegister(AlgoProcessData* data);
int upcPhotoUnregister(AlgoProcessData* data);
int upcPhotoProcess(AlgoProcessData* data);
int upcPhotoGetInfo(AlgoInfoData* info);
int upcPhotoLoadlib();

void getUpcPhotoParam(AlgoProcessData* data, UpcPhotoParam& param);
// A locked raw buffer as the library's image record (plane 0 only for RAW16).
void describeRawImage(const DizBufferPlanes& planes, algov1::Image& image);
void upcInputInfoSave(AlgoProcessData* data, algov1::MultInputImage& input);
void saveParametes4(int index, int frameNum, UPCRawInfo& info);

namespace upc {
constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/upcphoto/";
float* tuning();  // mid_v, face_v, nr_strength, vignetting_strength
UPCRawInfo& rawInfo();
int32_t& lscSwitch();
int32_t& orientation();
int32_t& bayerCode();
void dumpRawImage(const char* path, const void* data, unsigned long size);
}  // namespace upc

}  // namespace android
