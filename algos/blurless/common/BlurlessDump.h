// Blurless debug dumps: input and output images, the parameter summary file and the parameter
// listing handed to the host, per version.
#pragma once

#include <cstdio>
#include <string>

#include "DIZExport.h"
#include "blurless/common/BlurlessRecords.h"

namespace android {

// Folder of the version-4 image and summary dumps.
constexpr const char* kBlurlessV4DumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/blurlessdump/";

// Image dump: width x height luma bytes, then width x height / 2 chroma bytes, from the two
// addresses (the processes pass row stride and scanline). The bytes written, 0 when the file
// cannot be opened or an address is null.
int diz_dump(const void* luma, const void* chroma, int id, int width, int height, const char* name);
int diz_dump_v2(const void* luma, const void* chroma, int id, int width, int height, const char* name);
int diz_dump_v4(const void* luma, const void* chroma, int id, int width, int height, const char* name);
int diz_dump_v5(const void* luma, const void* chroma, int id, int width, int height, const char* name);
int diz_dump_v6(const void* luma, void* chroma, int id, int stride, int height, const char* name);

// Parameter summary file: 0 when written, -1 when it cannot be opened.
int diz_dump_para_v4(VDBlurlessProcessParameters_v4_s params, int usedFrames, int algoRet, vd_blurless_param_t* param);
int diz_dump_para_v5(VDBlurlessProcessParameters_v5_s params, int usedFrames, int algoRet, vd_blurless_param_t* param);
int diz_dump_para_v6(VDBlurlessProcessParameters_v6_s params, int usedFrames, int algoRet, vd_blurless_param_t* param);

// Parameter listing ("name:values,\n" per field) through DIZDump::dumpParam.
void dumpVDBlurlessProcessParameters_v4(VDBlurlessProcessParameters_v4_s params, int usedFrames, int algoRet,
                                        vd_blurless_param_t* param);
void dumpVDBlurlessProcessParameters_v5(VDBlurlessProcessParameters_v5_s params, int usedFrames, int algoRet,
                                        vd_blurless_param_t* param);
void dumpVDBlurlessProcessParameters_v6(VDBlurlessProcessParameters_v6_s params, int usedFrames, int algoRet,
                                        vd_blurless_param_t* param);
// The listing texts alone.
std::string blurlessParameterListing_v4(const VDBlurlessProcessParameters_v4_s& params, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& param);
std::string blurlessParameterListing_v5(const VDBlurlessProcessParameters_v5_s& params, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& param);
std::string blurlessParameterListing_v6(const VDBlurlessProcessParameters_v6_s& params, int usedFrames, int algoRet,
                                        const vd_blurless_param_t& param);

// Version-6 exports the process does not call: the input information file (left open through
// info for the caller to close) with the frames' images, a block dump and the time text.
DIZ_EXPORT void dumpInput_v6(int group, FILE** info, vd_blurless_param_t* param, int frames, unsigned char** y,
                             unsigned char** uv);
DIZ_EXPORT int diz_dump_tonemap_v6(const void* data, int size, int index, int width, int height, const char* name);
DIZ_EXPORT void getnowFormatTime_v6(char* out);

}  // namespace android
