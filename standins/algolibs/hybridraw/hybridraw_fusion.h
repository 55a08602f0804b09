// Fusion and second pass of the stand-in hybrid raw library (hybridraw_fusion.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace hybridraw_standin {

// A fusion call; init is the 440-byte init record the handle keeps.
int fusion(standin_lib* lib, const uint8_t* init, InputImage* in, Image* out, void* record);
// A second pass over the first input image.
int secondPass(standin_lib* lib, InputImage* in, Image* out, void* record, size_t recordBytes);

// The rules, for tests: the mean's demosaic into P010 planes, and the nearest resample.
void demosaicToP010(const std::vector<int>& mean, int w, int h, Image* out);
void resamplePlanes(const Image& src, Image* out);

}  // namespace hybridraw_standin
