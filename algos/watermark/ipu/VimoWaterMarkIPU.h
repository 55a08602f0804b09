// Gallery-edit watermark: the photo copied into the holder's output buffer, each application
// slogan bitmap turned into an NV21 image with an alpha plane and drawn by the watermark library.
// Everything passes through the parameter holder, which names this path's context under
// "watermark_struct".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoImageV1.h"
#include "WaterMarkTypes.h"

namespace android {

class DIZParamsHolder;

struct WaterMarkIpuContext {
    void* algoHandle = nullptr;
    algov1::AlgoApiTable algoApi = {};
    std::vector<watermarkParam_t*> mWaterMarkParams;
    int32_t backgroundType = 0;
    std::string backgroundColor;
    std::string backgroundPath;
    int32_t makeupWidth = 0, makeupHeight = 0, makeupX = 0, makeupY = 0;
    WaterMarkImage mainImage;
    std::vector<void*> sloganBuffers;
    std::vector<uint8_t*> alphaBuffers;
    bool apiBound = false;  // the register bound the library and made its handle
};

int ipuWatermarkRegister(std::shared_ptr<DIZParamsHolder> holder);
int ipuWatermarkProcess(std::shared_ptr<DIZParamsHolder> holder);
int ipuWatermarkUnregister(std::shared_ptr<DIZParamsHolder> holder);

namespace wmipu {

// The context the holder names, when this path made it and has not freed it; else null.
WaterMarkIpuContext* context(const DIZParamsHolder* holder);

// The items of an array text ("[1,2,3]": brackets dropped, split at commas) as decimal
// integers; false when an item is not one.
bool arrayItems(const std::string& text, std::vector<int32_t>* items);

}  // namespace wmipu

}  // namespace android
