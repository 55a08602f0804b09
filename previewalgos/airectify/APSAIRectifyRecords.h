// The reader of the gravity text the AI horizon rectify node hands the horizon-line correction
// library.
#pragma once

#include <string>

namespace android {

constexpr int kGravityValues = 10;

// Reads the numbers of a gravity text such as "[0.1,9.7,0.3,0.0]": the first and last characters
// are dropped, commas count as blanks, and numbers are read until one fails, at most ten, into
// values (the rest left as they are). Returns the count read.
int parseGravityText(const std::string& text, double values[kGravityValues]);

}  // namespace android
