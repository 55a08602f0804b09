// Records of the mobile face-detector stand-in (libstfd_mobile_api.so).
#pragma once

#include "FaceRectifyV3Records.h"
