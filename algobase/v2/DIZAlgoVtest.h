// Output self-test of the second-generation adapter: after a processing call it looks for an
// output with no effect, green borders or one solid colour, and appends one line with the
// algorithm name and the detection code to the camera application's result file.
// Reads the images only; stateless; safe to call from several threads at once.
#pragma once

#include "DIZAlgoImageV2.h"

class DIZAlgoVtest {
public:
    static constexpr const char* kResultFile =
        "/sdcard/Android/data/com.tavro.camera/files/spdebug/imageTestResult.txt";
    static constexpr int kNoEffect = 33;
    static constexpr int kGreenTop = 16;
    static constexpr int kGreenBottom = 17;
    static constexpr int kGreenLeft = 18;
    static constexpr int kGreenRight = 19;
    static constexpr int kSolidColour = 37;

    DIZAlgoVtest() = delete;

    // Runs the three checks, appends "<name> image_detect_type:<code>" to the result file.
    static void runVtest(InputImage* in, Image* out, const char* algoName, int unused);
    // 33 when the output (or, without output, every later frame against frame 0) equals the
    // input at every tenth byte of plane 0, or a plane needed for the comparison is missing.
    static int noEffectDetection(InputImage* in, Image* out, int unused);
    // 19, 18, 17 or 16 for the first green edge of right, left, bottom, top; else 0.
    static int imageGreedEdgeDetection(Image* image);
    // 37 when every sample of a 10 x 10 grid equals the first one; 0 otherwise.
    static int solidcolorDetection(Image* image);
};
