// Texts the camera application hands the watermark: background colours, composite numbers and
// display rectangles. They never throw, and what they give stays in range.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "WaterMarkEdit.h"
#include "WaterMarkUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int space = in.range(-2, 8);
    const std::string colour = in.text(16);
    const auto yuv = android::convertRGBString2YUV(colour, android::DizColorSpace(space));
    for (int v : {std::get<0>(yuv), std::get<1>(yuv), std::get<2>(yuv)})
        if (v < 0 || v > 255) std::abort();
    int16_t a = 7, b = 9;
    const std::string composite = in.text(64);
    if (!android::wmParseComposite(composite, &a, &b) && (a != 7 || b != 9)) std::abort();
    float rect[4] = {1, 2, 3, 4};
    const std::string text = in.rest();
    if (!android::wmParseRect(text, rect) && (rect[0] != 1 || rect[3] != 4)) std::abort();
    return 0;
}
