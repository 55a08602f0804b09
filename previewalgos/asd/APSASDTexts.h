// Texts the scene libraries hand back, read within their bounds.
#pragma once

#include <string>

#include "APSASDTypes.h"

namespace android {
namespace asdtext {

constexpr int kVersionTextMax = 31;  // characters of a version text that are read
constexpr int kClassTextMax = 255;   // characters of a class-name text

// The leading number of a version text cut at its first '_' (0 without one, or for null).
int versionNumber(const char* text);
// The class-name text of a segmentation result (from byte 16 of its block, at most 255
// characters); "" when there is none.
std::string segText(const SegclsResult_t& seg);

}  // namespace asdtext
}  // namespace android
