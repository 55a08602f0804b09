// Basic tone generation 0: the look library's object, its counted registration shared by the
// capture and the reference path, and the frame runs of the four process entries.
#pragma once

#include "DIZAlgoBase_V2.h"
#include "BasicToneRecords.h"
#include "basictone/VimoBasicToneItf.h"

namespace android {

class VimoBasicTone : public DIZAlgoBase_V2 {};

int basicToneCancelV0(AlgoProcessData* data);

namespace basictone {
// The init record of a capture mode (the paths are the record's own constants).
InitParamV0 initParamV0(int32_t capMode);
// The LMT fields of a frame, as the capture path fills them.
void lmtParamsV0(ProcessParamV0& param, AlgoProcessData* data);
}  // namespace basictone

}  // namespace android
