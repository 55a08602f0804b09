// The couple HDR merge run, one order of steps for both generations.
#pragma once

#include "couplehdr/CoupleHdrRecords.h"

namespace android::chdr {

// Runs one merge on the engine's bound library with the given metadata block (its generation's
// size). Answers as the process entries do.
int runV2(AlgoProcessData* data, Hdr2FrameEngineV2& engine, CoupleHdrParam& meta);
int runV4(AlgoProcessData* data, Hdr2FrameEngine& engine, CoupleHdrParam& meta);
// Time of the generation's last run (ms), for get-info; 510 before the first run.
int64_t& lastRunTime(bool v4);

}  // namespace android::chdr
