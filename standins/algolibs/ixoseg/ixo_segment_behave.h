// Records of the person-segmentation stand-in (libIxoSegmentSdk.so).
#pragma once

#include "FaceRectifyV3Records.h"
