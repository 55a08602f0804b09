// Face restore, second generation: debug outputs of a capture (parameter text with the images
// handed to the library, output image, face boxes, result text drawn into the picture, result
// files) and the process-wide backups of the last pre-process record and camera-mode record.
#pragma once

#include <string>

#include "DIZAlgoImageV2.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "FaceRestoreV2Records.h"

namespace android {

class DIZFaceRestoreV2;

namespace facerestorev2 {

// A debug property's integer (0 unless the host's property switch is on).
int frDebugSwitch(const char* name);

// "picture_title" when not empty (at most 127 characters), else the formatted time.
std::string faceRestoreDumpName(AlgoProcessData* data);

// Keeps a copy of a pre-process record: its face list, its first ten faces (without keypoints),
// its candid-photo record and motion map bytes.
void backupPreProcessParams(const sFaceRestoreInputParam& in);
// The backed-up pre-process faces (on faces); false when no pre-process was backed up.
bool preProcessFacesForDrawing(sFaceRestoreProcessFaceInfo& info, sFaceRestoreFace faces[10]);
// Clears the mark of the camera-mode backup (kept by keepSetParamForDump).
void clearSetParamMark();

// Appends the parameter text of a capture to "<dump>frdump/<name>_frdump_<w>x<h>.txt" and dumps
// the three images handed to the library.
void saveParameters(const DIZFaceRestoreV2& lib, const std::string& dumpName, const Image images[3],
                    const sFaceRestoreInputParam& in);
// Image 0 after restoring: "<dump>frdump/<name>_frdump_<w>x<h>_<stride>x<scanline>_out.NV21".
void dumpOutputImage(const Image& image0, const std::string& dumpName);

// Pre-process faces (16, 0xFF00), the call's faces (8, 0xFF) and the output faces (8, 0xFF0000).
void drawDebugFaceRects(Image& image0, sFaceRestoreInputParam& in, const sFaceRestoreOutputParam& out);
// Labels and result lines of the faces the library reported, drawn into image 0.
void drawProcessResultInfo(AlgoProcessData* data, Image& image0, const sFaceRestoreInputParam& in,
                           const sFaceRestoreOutputParam& out);
// Where result line k (input face i) starts for a text width T, height H and size s.
struct TextPlace {
    int32_t x;
    int32_t y;
    bool drawn;
};
TextPlace resultLinePlace(bool mirror, int32_t orientation, int32_t T, int32_t H, int32_t s, int k, int i);
// The result file "facerestore_process_result.txt" under "<dump>frdump/".
void dumpProcessResultInfo(const Image& image0, const sFaceRestoreInputParam& in, const sFaceRestoreOutputParam& out);
// The text of the result record, to "<dump>frdump/<name>_frresult.txt".
void dumpResultRecord(const FaceRestoreResultInfo& result, const std::string& dumpName);

}  // namespace facerestorev2
}  // namespace android
