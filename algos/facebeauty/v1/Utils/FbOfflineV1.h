// The offline simulation input of the second generation ("/data/fbdump/", a file named
// "<name>_<WWWW>x<HHHH>_<SSSS>x<LLLL>_<iso>-<cct>-<ratio x 100>_<rest>.yuv") and the scene tests
// around a run.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

namespace fbv1 {

struct OfflineName {
    char name[128];              // the first part
    int32_t width, height, stride, scanline;
    int32_t iso, colorTemperature;
    float faceLumaRatio;
    bool haveScene;              // the fourth part held the scene fields (5 to 29 characters)
};

// An entry that may be an offline file: its name holds ".yuv" and does not begin with ".".
bool offlineCandidate(const char* fileName);
// Splits a candidate's name; false unless it has exactly five "_" pieces (empty pieces do not
// count) whose second and third are "<4 digits>x<4 digits>".
bool parseOfflineName(const char* fileName, OfflineName* out);
// The first candidate of the folder into path: 1 when its name parses into *out, 0 when it does
// not, -1 without a folder or a candidate (logged).
int findOfflineFile(char* path, size_t size, OfflineName* out);

}  // namespace fbv1

// The offline file's geometry into the init record (0 for a name that gives none), or
// "No Simulation YUV Available!!!".
extern "C" DIZ_EXPORT void parseFilename(fbv1::faceBeautyParam_init_t* init);
// With fbdump >= 2: the file's sizes and scene values into the command and the geometry into the
// image; unless keepBuffer, the file read into *slot (allocated once, tracked) and copied into a
// new NV21 hardware buffer (locked; the caller takes it over) that the image then names.
extern "C" DIZ_EXPORT void replaceOfflineDataV1(fbv1::FbImageData* image, fbv1::FbCommand* command, uint8_t** slot,
                                                bool keepBuffer);
// True for a flat luma plane (the 10 % to 90 % spread of a sparse histogram below 50).
extern "C" DIZ_EXPORT bool detectPureSceneV1(const uint8_t* luma, int32_t width, int32_t height);
extern "C" DIZ_EXPORT int32_t getCountryRegionV1(const char* version, const char* region, const char* language);
