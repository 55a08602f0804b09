// Records of the person-segmentation stand-in (libIxoSegmentSdk.so).
#pragma once

#include "facerectify/v3/FaceRectifyV3Records.h"
