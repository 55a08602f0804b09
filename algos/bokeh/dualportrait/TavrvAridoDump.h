// Debug dumps of the dual-portrait capture bokeh, under the dump folder's "bokehdump/"; name is
// the request's prefix (its folder parts are replaced).
#pragma once

#include <string>

#include "DIZExport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {
namespace tavrv {

// A request's name prefix made safe for a file name: its folder parts are replaced.
std::string safeDumpPrefix(const char* name);

// True for the debug modes that dump (1, 2 and 8).
inline bool dumpsOn(const BokehParam& param) {
    return param.debugMode == 1 || param.debugMode == 2 || param.debugMode == 8;
}

// The image's 4:2:0 bytes (stride x scanline x 3 / 2) as "<name>_wh=WxH_ss=SxL_idx0_<tag>.yuv".
void dumpImgDataToFile(const char* name, const image_data_t* image, const char* tag);
void dumpSpotlightImageToFile(const char* name, const image_data_t* image);
void dumpMultiSegToFile(const char* name, const image_data_t* image);
DIZ_EXPORT void dumpBokehGray16(unsigned long long timeStamp, const image_data_t* image, const char* tag);
// The 1216-byte parameter record (then the calibration) and its text form.
void dumpInputParamsToFile(const char* name, const image_data_t* master, unsigned int w, const image_data_t* slave,
                           unsigned int t, const image_data_t* output, const BokehParam* param, const BokehMetaData* meta);
void dumpParamBinParalV2(const char* path, const uint8_t* input, const BokehParam* param);
void dumpParamTxtParalV2(const char* path, const uint8_t* input, const BokehParam* param, const BokehMetaData* meta);
// The after-effect part appended to the text dump.
void appendParamTxt(const char* name, unsigned int w, unsigned int t, const image_data_t* image, const BokehParam* param);
void dumpCaptureFaceKeyPoints(const char* name, const void* keyPoints, const FaceRoiInfo* faceRoi);

}  // namespace tavrv
}  // namespace android
