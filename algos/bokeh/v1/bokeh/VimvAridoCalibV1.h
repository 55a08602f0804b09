// Generation-1 calibration and colour tables: the calibration block from the two files or the
// capture's tag, the block operations, the table bitmaps and the exported calibration paths.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

constexpr const char* kBokehCalibFileV1 = "/mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";
constexpr const char* kBokehVendorCalibFileV1 = "/vendor/etc/camera/dual_calibration/stereoParams.bin";

int allocGetCalibdataV1(const char* path, calibData_t* calib);
unsigned CaliDataHeaderCheckSumV1(PacketHeader* header);
bool isCalibdataValidV1(calibData_t* calib);
void printCalibdataV1(calibData_t* calib, const char* label);
void freeCalibdataV1(calibData_t* calib);
int loadBitmapV1(unsigned char* table, const char* path);
int loadLUPTableV1(unsigned char* portrait, unsigned char* background);

// The calibration of the first source: the persist file, the vendor file, the tag (the tele tag
// for a tele-master context in operation mode 0x8010). *state becomes 2 only when the block
// holds data. False when no source exists ("Dual Calibration data error!").
bool bokehAcquireCalibV1(AlgoProcessData* request, bool teleMaster, calibData_t* calib, int32_t* state);

DIZ_EXPORT void getCalibdataPathV1(char* path);
DIZ_EXPORT void getDIZCalibdataPathV1(char* path);

}  // namespace android
