// Face restore, first generation: simulation from a dumped image, and the debug dumps, boxes,
// labels and result file of a capture.
#pragma once

#include <string>

#include "DIZAlgoImageV2.h"
#include "dizcommon/AlgoProcessData.h"
#include "FaceRestoreV1Records.h"

namespace android {
namespace facerestorev1 {

constexpr const char* kSimulationFolder = "/data/fbdump/";
constexpr const char* kDebugFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/frdump/";

// The simulated name and ISO taken from the first ".yuv" entry of the simulation folder (in
// name order, hidden entries skipped); false when there is none.
struct Simulation {
    bool active = false;
    std::string name;  // empty: no simulated name
};
Simulation simulationFromFolder(FaceRestoreInputParam_t& in);

// Image rows (luma then chroma, stride x scanline x 3 / 2 bytes) and the input record, with
// the suffix "in" or "out" (the record only for "in").
void dumpCapture(const Image& image, const FaceRestoreInputParam_t* in, const Simulation& sim, const char* stage);

// Face boxes of thickness 8 into the NV21 picture; a box past the stride or scanline is refused.
void drawFaceBoxes(Image& image, const FaceRestoreInputParam_t& in);
// One label per face at its bottom edge: mirrored leftwards from the right edge when not a rear
// selfie, else rightwards from the left edge.
void drawFaceLabels(Image& image, const FaceRestoreInputParam_t& in, const FaceRestoreOutputParam_t& out,
                    bool rearSelf);
// The result text and its file "facerestore_process_result.txt" under the dump folder's "frdump/".
std::string resultText(const char* timeTag, const Image& image, const FaceRestoreInputParam_t& in,
                       const FaceRestoreOutputParam_t& out);
void writeResultFile(const std::string& text);

}  // namespace facerestorev1
}  // namespace android
