#include "avatoon/VimoAvatoon.h"

#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

DizAvatoonLibHandle* mAvatoonLibHandlelc = nullptr;
int32_t mAvatarLoadStatusc = 2;
bool mByPassc = true;
bool mInitc = false;
int32_t mInitStatec = 0;
bool mNeedUpdateAvatorc = false;
int32_t mAvatarSwitchStatec = 0;
char mJsonInfoc[kAvatoonJsonBytes] = {};
uint32_t gAvatoonEstimate = 480;

namespace avatoon {

void copyJson(DIZParamsHolder* holder) {
    if (holder == nullptr) return;
    const std::string text = holder->getValue("avatar_json_info");
    if (text.empty()) return;
    std::memcpy(mJsonInfoc, text.data(), text.size() < kAvatoonJsonBytes ? text.size() : kAvatoonJsonBytes);
}

}  // namespace avatoon

int avatoonRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_AVATOON, "avatoonRegister E");
    DIZTraceScope trace("avatoonRegister");
    if (mAvatoonLibHandlelc == nullptr) {
        mAvatoonLibHandlelc = avatoon::newLib();
        if (mAvatoonLibHandlelc == nullptr) {
            DIZ_LOGE(ALGO_AVATOON, "VimoavatoonRegister malloc DizAvatoonLibHandle failed!");
            return -1;
        }
        const int status = avatoonLoadLib(mAvatoonLibHandlelc);
        if (status != 0) {
            DIZ_LOGE(ALGO_AVATOON, "VimoavatoonLoadLib failed!");
            return status;
        }
    }
    DIZ_LOGI(ALGO_AVATOON, "avatoonRegister X");
    return 0;
}

int avatoonUnRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_AVATOON, "avatoonUnRegister E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon input pParams is NULL");
        return -22;
    }
    // The wrapper stays initialised: the preview node may still be using it.
    avatoon::releaseLib(mAvatoonLibHandlelc);
    mAvatoonLibHandlelc = nullptr;
    mInitc = false;
    mInitStatec = 0;
    DIZ_LOGI(ALGO_AVATOON, "avatoonUnRegister X");
    return 0;
}

int initThreadFuWrapper(void*) {
    AutoTimeCalculater timer("initThreadFuWrapper", 20, 0);
    if (!avatoon::bound(mAvatoonLibHandlelc)) return 0;
    const int32_t state = mAvatoonLibHandlelc->fuWrapperReturnInitState();
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon result = %d", state);
    if (state == avatoon::kInitialised) {
        mInitc = true;
        return 0;
    }
    const int32_t ret = mAvatoonLibHandlelc->fuWrapperInit(avatoon::kResourceFolder, avatoon::kInitValue);
    if (ret == 0)
        mInitc = true;
    else
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon m_fuWrapperInit failed,ret =  %d", ret);
    return 0;
}

int avatoonInit(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon input param is NULL");
        return -22;
    }
    DIZTraceScope trace("avatoonInit");
    return initThreadFuWrapper(nullptr);
}

int avatarLoadStateMachine(AlgoProcessData* data) {
    avatoon::copyJson(data->pParamsHolder);
    if (!mInitc && mInitStatec == 0) {
        avatoonInit(data);
        mByPassc = true;
        mInitStatec = 1;
        mNeedUpdateAvatorc = false;
        DIZ_LOGI(ALGO_AVATOON, "return success");
    } else {
        mByPassc = true;
        mNeedUpdateAvatorc = false;
    }
    DIZ_LOGV(ALGO_AVATOON, "avatar state: update %d, switch %d", int(mNeedUpdateAvatorc), mAvatarSwitchStatec);
    return 0;
}

int avatoonProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("avatoonProcess", 20, 0);
    DIZTraceScope trace("avatoonProcess");
    std::memset(mJsonInfoc, 0, sizeof(mJsonInfoc));
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon input param is NULL");
        return -22;
    }
    const DIZBufferInfo& in = data->dizInputBuff[0];
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon process frameIndex: %d, frameId: %lld, timestamp: %lld", data->frameIndex,
             static_cast<long long>(in.frameId), static_cast<long long>(in.timestamp));
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon load status: %d", mAvatarLoadStatusc);
    if (mAvatarLoadStatusc != 2) return 0;
    // Without a bound library (no register, or a failed load) the frame stays as it is.
    if (!avatoon::bound(mAvatoonLibHandlelc)) {
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon lib not loaded");
        return 0;
    }
    avatarLoadStateMachine(data);
    const int32_t orientation = avatoon::readOrientation();
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon get meta data, orientation: %d", orientation);
    const int32_t lensFacing = data->cameraId == 1 ? 0 : 1;
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon mLensFacingl:%d", lensFacing);
    if (!mByPassc) return 0;

    void* buffer = in.imageBuffer;
    DizBufferPlanes planes;
    // A frame that cannot be locked has no planes to hand over: it is left as it is.
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon lock input buffer failed");
        return 0;
    }
    FuWrapperInput input;
    std::memset(&input, 0, sizeof(input));
    input.orientation = orientation;
    input.one4 = 1;
    input.width = input.width2 = int32_t(planes.width);
    input.height = input.height2 = int32_t(planes.height);
    input.lensFacing = lensFacing;
    input.one28 = input.one29 = 1;
    std::memcpy(input.json, mJsonInfoc, sizeof(input.json));
    std::memset(mJsonInfoc, 0, sizeof(mJsonInfoc));
    mAvatoonLibHandlelc->fuWrapperPreprocess(&input);

    FuWrapperFrame frame;
    std::memset(&frame, 0, sizeof(frame));
    frame.luma = planes.planes[0].data;
    frame.chroma = planes.planes[1].data;
    frame.format = planes.format == 17 ? 4 : 2;
    frame.width = int32_t(planes.width);
    frame.height = int32_t(planes.height);
    frame.stride = int32_t(planes.planes[0].rowStride);
    frame.scanline = int32_t(planes.planes[0].scanline);
    frame.orientation = orientation;
    frame.lensFacing = lensFacing;
    DIZ_LOGI(ALGO_AVATOON, "Vimoavatoon in-format=%d, w=%d, h=%d, size=%d, stride=%d, scanline=%d, Y_addr=%p, UV_addr=%p",
             frame.format, frame.width, frame.height, frame.stride * frame.scanline * 3 / 2, frame.stride,
             frame.scanline, frame.luma, frame.chroma);
    const int32_t ret = mAvatoonLibHandlelc->fuWrapperDoprocess(&frame, 1);
    if (ret != 0) DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon process failed,ret = %d", ret);
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    return 0;
}

int avatoonGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gAvatoonEstimate >>= 1;
    info->processTimeEstimate = int32_t(gAvatoonEstimate);
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels <= 16777215) info->runTimeMemSize = int32_t((int64_t(pixels) * 10) >> 20);
    return 0;
}

}  // namespace android
