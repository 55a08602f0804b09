/*
 * Each entry point forwards its pointer straight to the matching function and returns that result
 * unchanged, so argument checks, locking and error codes are the callee's concern.
 */
#include "segment/VimoTavroSegmentInterface.h"

namespace android {

int tavroSegmentItfRegister(AlgoProcessData* data) { return tavroSegmentRegister(data); }
int tavroSegmentItfUnRegister(AlgoProcessData* data) { return tavroSegmentUnRegister(data); }
int tavroSegmentItfGetInfoFunc(AlgoInfoData* info) { return tavroSegmentGetInfoFunc(info); }
int tavroSegmentItfProcess(AlgoProcessData* data) { return tavroSegmentProcess(data); }
int tavroSegmentItfPreProcess(AlgoProcessData* data) { return tavroSegmentPreProcess(data); }

}  // namespace android
