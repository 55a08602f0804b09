// Records of the stand-in algorithm libraries bound through the two adapter tables
// (libdiz_standin_algo_v1.so: "get_algo_api"; libdiz_standin_algo_v2.so: "getAlgoAPI").
// The records are the interfaces' own (vendor/DIZAlgoImageV1.h, vendor/DIZAlgoImageV2.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoImageV1.h"
#include "DIZAlgoImageV2.h"

// A plane slot of the second generation's image (the first generation's has the same layout).
using StandinAlgoPlane = ::Image::Plane;

// The parameter block both libraries take through setInitParameters.
struct StandinAlgoParams {
    float gain;  // output = round(input x gain), clamped
};

// Library status of a bad argument (null record, mismatched sizes, unknown format).
constexpr int STANDIN_ALGO_BAD_PARAM = -2;
