// The raw Bayer HDR capture record (kept from run to run: a value is replaced only when the
// current run has its source), the engine parameters the run sets, and their text dump.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "VDBayerHDRRecords.h"

namespace android {

constexpr int kRawHdrMaxFrames = 5;  // per-frame values the record holds
constexpr int kRawHdrMaxFaces = VD_BAYER_HDR_FACES;
constexpr int kRawHdrCcmEntries = 9;

struct rawhdr_param_t {
    int32_t width = 0, height = 0;
    int32_t preview_iso = 0;
    float preview_lux_index = 0;
    int32_t hdr_scope = 0;
    int32_t m_EV[kRawHdrMaxFrames] = {};
    float aec_3hdr_ratio = 0;
    char sensorName[64] = {};
    int32_t face_num = 0;
    uint32_t faceRect[kRawHdrMaxFaces][4] = {};  // x, y, width, height in the input's pixels
    int32_t faceOrientation = 0;
    float m_fWbGain[4] = {};  // red, even green, odd green, blue
    float CCMGain[kRawHdrCcmEntries] = {};
    int32_t ccmCount = 0;  // matrix entries of the last run that had a transform
    float fSensorGain[kRawHdrMaxFrames] = {};
    float fISPGain[kRawHdrMaxFrames] = {};
    int64_t fShutter[kRawHdrMaxFrames] = {};  // ns
};

// Camera id of the run in progress, and the Bayer pattern of the sensor's tuning (1 by default).
extern DIZ_EXPORT int rawhdr_mOpenid;
extern DIZ_EXPORT int bayerpattern;

// The capture record the runs fill.
rawhdr_param_t& rawhdrCaptureRecord();

// Faces, exposure, white balance, colour matrix, EV list and per-frame gains and exposure times
// of the request (request: an AlgoProcessData) into record; desc describes input frame 0.
void getRawHDRAlgoMetaData(rawhdr_param_t* record, void* request, const DizBufferDesc& desc);
// Overrides the fields the run controls on the engine's defaults, from the capture record.
void getrawhdrVDParam(VDBayerHDRParameters_s& params, int width, int height, int cameraId);
// Writes "<dump path>IMG<time>_hdr_VD_all_softArgs.txt"; logs and skips when it cannot be opened.
void rawHDRDumpParameters(VDBayerHDRParameters_s* params);
// The loaded engine's version text ("" while none is loaded).
const char* rawhdrLibraryVersion();

}  // namespace android
