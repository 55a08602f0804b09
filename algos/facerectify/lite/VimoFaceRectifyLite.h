// Light face rectify: corrects the faces the platform found, in the preview-sized reference frame
// (reference path) or in a capture turned a quarter and back (capture path). Every entry runs
// under the interface glue's mutex; a path that finds no library registers it itself.
#pragma once

#include <cstdint>
#include <string>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FdcApiRecords.h"

namespace android {

struct DIZRectEXT {
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
};

struct FDCLiteOps {
    void* library;
    void* engine;
    fdcapi::InitFn init;
    fdcapi::UninitFn uninit;
    fdcapi::ProcessFn process;
    fdcapi::GetVersionFn getVersion;
};

extern FDCLiteOps* gFDCOpsPtr;

int faceRectifyRegisterLite(AlgoProcessData* data);
int faceRectifyUnregisterLite(AlgoProcessData* data);
int faceRectifyProcessLite(AlgoProcessData* data);
int faceRectifyRefProcessLite(AlgoProcessData* data);

namespace fdclite {
// The face block's rectangles (left, top, width, height) for the locked planes; false (with a
// log line) when the planes or the crop have no size.
bool fillFaceInfo(AlgoProcessData* data, const DizBufferPlanes& planes, int faces, const DIZRectEXT* rects,
                  bool platformFaces, fdcapi::FdcFaceInfo& info, fdcapi::FdcRect& crop);
// The landmark text of "com.tavro.fb.face.info" scaled to the planes ("" without the tag).
std::string landmarkText(AlgoProcessData* data, const DizBufferPlanes& planes);
}  // namespace fdclite

}  // namespace android
