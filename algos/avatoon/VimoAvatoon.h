// Avatar effect (algorithm type 77): the avatar the request's JSON describes is drawn in place
// into frame 0 by the face-avatar wrapper library, turned by the preview's last orientation.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "avatoon/AvatoonLib.h"
#include "avatoon/AvatoonOrientation.h"

namespace android {

constexpr size_t kAvatoonJsonBytes = 8192;

// Handed to fuWrapperPreprocess.
struct FuWrapperInput {
    int32_t orientation;
    uint8_t one4;
    uint8_t pad5[3];
    int32_t width;
    int32_t height;
    int32_t width2;
    int32_t height2;
    int32_t lensFacing;
    uint8_t one28;
    uint8_t one29;
    char json[kAvatoonJsonBytes];
    uint8_t tail[18];
};
static_assert(sizeof(FuWrapperInput) == 8240, "avatar input");

// Handed to fuWrapperDoprocess.
struct FuWrapperFrame {
    void* luma;
    void* chroma;
    int32_t format;  // 4 NV21, 2 otherwise
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t orientation;
    int32_t lensFacing;
    int32_t zero44;
};
static_assert(sizeof(FuWrapperFrame) == 48, "avatar frame");

extern DIZ_EXPORT DizAvatoonLibHandle* mAvatoonLibHandlelc;
extern DIZ_EXPORT int32_t mAvatarLoadStatusc;
extern DIZ_EXPORT bool mByPassc;
extern DIZ_EXPORT bool mInitc;
extern DIZ_EXPORT int32_t mInitStatec;
extern DIZ_EXPORT bool mNeedUpdateAvatorc;
extern DIZ_EXPORT int32_t mAvatarSwitchStatec;
extern DIZ_EXPORT char mJsonInfoc[kAvatoonJsonBytes];
extern uint32_t gAvatoonEstimate;

int avatoonRegister(AlgoProcessData* data);
int avatoonUnRegister(AlgoProcessData* data);
int avatoonProcess(AlgoProcessData* data);
int avatoonGetInfoFunc(AlgoInfoData* info);

int avatoonInit(AlgoProcessData* data);
int initThreadFuWrapper(void* unused);
int avatarLoadStateMachine(AlgoProcessData* data);

namespace avatoon {
// The JSON text of the holder's "avatar_json_info" into mJsonInfoc (at most its 8192 bytes);
// an absent or empty text leaves it as it is.
void copyJson(DIZParamsHolder* holder);
}  // namespace avatoon

}  // namespace android
