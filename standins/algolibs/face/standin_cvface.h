// Records of the face SDK stand-in (libcvface_api.so) as callers see them.
#pragma once

#include <cstdint>

#include "CvFaceApiRecords.h"

// One attribute result, 16 bytes.
struct CvAttributeResult {
    int32_t gender;  // class
    float age;
    int32_t reserved[2];
};
