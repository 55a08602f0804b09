// Super-clear portrait's dump files ("persist.camera.superClearPortrait.dump"): the input image
// and text after the face filter, the output image and text after a successful run, all in
// "scpdump/" under the dump directory (not created here).
#pragma once

#include <cstdint>

#include "DIZDateTime.h"
#include "ScpRecords.h"

namespace android {

// The five statistics of each candidate face.
struct ScpFaceStats {
    float highGrad_ratio[SCP_ffd_result_t::kMaxFaces] = {};
    float highGrad_per[SCP_ffd_result_t::kMaxFaces] = {};
    float filtGrad_ratio[SCP_ffd_result_t::kMaxFaces] = {};
    float yaw[SCP_ffd_result_t::kMaxFaces] = {};
    float bright_ave[SCP_ffd_result_t::kMaxFaces] = {};
};

// What the names and texts of one request carry.
struct ScpDumpContext {
    DateTime when;
    int32_t group = 0;
    const SCP_param_t* param = nullptr;
    int32_t scpType = 0;
    SCP_tune_strength_t tune{};
};

bool scpDumpEnabled();
// width x height x 3 / 2 bytes from image into the file (created or truncated).
void scpSaveDumpData(void* image, const char* fileName, int width, int height);
void scpDumpInput(const ScpDumpContext& c, const SCP_img_info_t& clarity, const SCP_ffd_result_t& candidates,
                  const ScpFaceStats& stats);
void scpDumpOutput(const ScpDumpContext& c, const SCP_img_info_t& output, const SCP_ffd_result_t& kept,
                   uint64_t lastRunMicros);

}  // namespace android
