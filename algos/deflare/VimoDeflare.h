// Deflare: the deflare library, bound through its adapter table, removes lens flare from input
// slot 0 in place (the same buffer is its source and destination).
#pragma once

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

class DIZAlgoBase_V2;

DIZ_EXPORT extern DIZAlgoBase_V2* gTzDeflare;

int deflareRegister(AlgoProcessData* data);
int deflareUnregister(AlgoProcessData* data);
int deflareProcess(AlgoProcessData* data);
int deflareGetInfoFunc(AlgoInfoData* info);

}  // namespace android
