// The low-light HDR runs' debug layer: the debug level, the simulated capture values, faces and
// frames, the tuning overrides, the parameter text file and the error record's text.
#pragma once

#include <cstdint>
#include <string>

#include "llhdr/LlhdrEngine.h"
#include "llhdr/LlhdrParams.h"

namespace android {

// 1 when the host's dump switch is on, else "persist.camera.asllhdr.debug" (bit 0 dump, bit 1
// simulate, bit 2 tune; 0 when unset or debug properties are not allowed).
int llhdrDebugLevel();
// The dump folder of a version: the host's dump path + "hdrdump/", or the application's folder.
std::string llhdrDumpFolder(int version);

// The simulated ISO, exposure values and gains (a property not set counts as its default text),
// then the "hdr simulation input" line.
void llhdrSimulateCapture(llhdr_param_t& param);
// The simulated face: none, then one from the properties that are set and not 10000 (its
// orientation also becomes the image orientation).
void llhdrSimulateFaces(HdrFaceInfo& faces, int32_t& imageOrientation);
// The engine intensities from the properties that are set and not 10000.
void llhdrApplyTuningOverrides(LlhdrEngineParam& engine);

// What the texts show of a run.
struct LlhdrDumpView {
    int version = 1;
    const llhdr_param_t* param = nullptr;
    const LlhdrEngineParam* engine = nullptr;  // its face record is the run's
    int cameraType = 0;
    int iso = 0;
    int imageOrientation = 0;
    const char* sdkVersion = "";
};
std::string llhdrParamText(const LlhdrDumpView& view);
// The file "<folder>llhdr_params_dump_<time>.txt"; nothing is written when it cannot be opened.
void llhdrWriteParamText(const LlhdrDumpView& view, const std::string& timeName);
std::string llhdrErrorParameterText(const LlhdrDumpView& view);

}  // namespace android
