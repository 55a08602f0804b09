// Super-clear portrait (algorithm type 32) over the maker's super-clear portrait library:
// the entries, the process-wide library state and the steps of the process call.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "ScpRecords.h"

namespace android {

struct AlgoInfoData;

int scportraitRegister(AlgoProcessData* data);
int scportraitUnregister(AlgoProcessData* data);
int scportraitProcess(AlgoProcessData* data);
int scportraitGetInfoFunc(AlgoInfoData* info);
int scportraitLoadlib();
int scportraitUnloadlib();

// The library context (null while no library is loaded).
extern SCP_lib_t* dg_portrait_lib;

// Fills param (cleared by the caller) from the first image and the request's metadata;
// -1 when a required item is missing.
int scpGetAlgoMetaData(SCP_param_t* param, AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);

// Statistics of one face box of the luma plane; clarity_flag is only ever set to 1.
void scpClarity_judge(SCP_img_info_t* img, SCP_rect_t face, float& highGrad_ratio, float& highGrad_per,
                      float& filtGrad_ratio, float& bright_ave, int& clarity_flag);
// Index of the smallest face below width x height in area, or -1.
int scpMinFace(SCP_ffd_result_t& faces, int faceNum, int width, int height);

namespace scportrait {

void* instance();              // hProcess
SCP_tuning_t& tuning();        // dg_scp_tuning
uint64_t& lastRunMicros();     // the last processing time
int32_t& timeEstimate();       // the get-info estimate, in milliseconds
SCP_tuning_t defaultTuning();

}  // namespace scportrait
}  // namespace android
