// Basic tone generation 1: its own look library object, count and mutex; the capture path also
// takes the library's LUT, vignette and dither tables, leaves the vignette hand-off on the
// request and, for Dolby ultra-HDR captures, the P010 and NV21 images.
#pragma once

#include "DIZAlgoBase_V2.h"
#include "BasicToneRecords.h"
#include "basictone/VimoBasicToneItf.h"

namespace android {

class VimoBasicToneV1 : public DIZAlgoBase_V2 {};

int basicToneCancelV1(AlgoProcessData* data);
int basicToneReleaseResourceV1(AlgoProcessData* data);

}  // namespace android
