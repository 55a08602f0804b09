// What landscape rectify hands the horizon-line library besides the image: the gravity reading
// of the request, the field of view of the camera and the library's format code.
#pragma once

#include <cstdint>
#include <string>

namespace android {

// The library's pixel format of a host format: 17 NV21, 35 NV12, anything else NV21 (logged).
uint32_t getBufferFormat(int format);

namespace landscape {

constexpr int kGravityValues = 10;

// Reads "[a,b,c]" into out (at most kGravityValues numbers, in order, until one fails to read).
// text becomes the list without its brackets and with blanks for commas. The numbers read.
int parseGravity(std::string& text, double (&out)[kGravityValues]);
// The field of view of a physical camera: 95.9 for id 2, 71.8 for id 0, 40.3 otherwise.
float fieldOfView(int physicalCameraId);

}  // namespace landscape
}  // namespace android
