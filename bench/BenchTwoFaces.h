// A 12 MP (4000 x 3000 NV21) capture request with two capture faces of 600 x 600, owned as the
// host owns it, for the face restore benchmarks.
#pragma once

#include <cstring>
#include <memory>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZFaceRecords.h"

namespace benchfaces {

constexpr uint32_t kWidth = 4000, kHeight = 3000;

inline std::unique_ptr<android::AlgoProcessData> twoFaceCapture(int cameraId) {
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 1;
    pd->cameraId = cameraId;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    auto* block = static_cast<SnapFaceInfo*>(::operator new(sizeof(SnapFaceInfo)));
    std::memset(block, 0, sizeof(SnapFaceInfo));
    block->snapFaceFFdData.faceNum = 2;
    block->snapFaceFFdData.rect[0] = {800, 600, 1400, 1200};
    block->snapFaceFFdData.rect[1] = {2400, 1200, 3000, 1800};
    pd->pSnapFaceInfo = block;
    return pd;
}

}  // namespace benchfaces
