// Text dumps of the version-2 HDR run: the parameter file of the dump switch and the parameter
// text of the error record.
#pragma once

#include <string>

#include "hdr/VimoHdrRecords.h"
#include "hdr/v2/VimoHdrV2.h"

namespace android {

struct HdrV2DumpView {
    const HdrFaceInfo* faces = nullptr;
    const HdrEngineParamV4* engine = nullptr;
    const HdrDenoiseParam* denoise = nullptr;
    const hdr_param_v2_t* param = nullptr;
    int cameraMode = 0;
    const char* version = "";
};

constexpr int kHdrV2InputMode = 3;  // the input mode the engine is initialised with
constexpr const char* kHdrV2DumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";

std::string hdrV2ParamDumpText(const HdrV2DumpView& view);
// The file "<application dump folder>hdr_parmas_dump_<time>.txt"; 0, or -1 when it cannot be written.
int hdrV2WriteParamDump(const HdrV2DumpView& view, const std::string& timeText);
std::string hdrV2ErrorParameterText(const HdrV2DumpView& view);

}  // namespace android
