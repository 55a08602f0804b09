// Gallery-edit single portrait: re-renders a stored photo's portrait blur from the side images
// the capture kept, and refines the gallery's linear mask for local HDR. Everything passes
// through the parameter holder, which names this path's context under "singleportrait_struct".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoImageV2.h"
#include "singleportrait/SinglePortraitRecords.h"

namespace android {

class DIZParamsHolder;

struct SinglePortraitIpuContext {
    void* algoHandle;
    AlgoApiTableV2 algoApi;
    SinglePortraitInitParam spCreateParam;
    BokehProcessParam bokehProcessParams;
    Image outImage;
    uint8_t localHdrEnable;
    void* localHdrHandle;
    SinglePortraitInitParam localHdrCreateParam;
    BokehProcessParam localHdrProcessParam;
    uint8_t* maskData;
    bool apiBound;  // the register bound the library's table
};

int ipuSinglePortraitRegister(std::shared_ptr<DIZParamsHolder> holder);
int ipuSinglePortraitProcess(std::shared_ptr<DIZParamsHolder> holder);
int ipuSinglePortraitUnregister(std::shared_ptr<DIZParamsHolder> holder);

namespace spipu {

// The context the holder names, when this path made it and has not freed it; else null.
SinglePortraitIpuContext* context(const DIZParamsHolder* holder);

// Rows of integers of a face-rectangle text ("[[l,t,r,b],[...]]" or "l,t,r,b;..."); false for
// any item that is not a decimal integer.
bool parseRows(const std::string& text, std::vector<std::vector<int32_t>>* rows);

}  // namespace spipu

}  // namespace android
