// HDR transform: converts images between HLG 10-bit P010 and sRGB 8-bit NV21 with the capture
// library in two pipeline stages (source: process type 72, final: any other), and on the quick
// reference path with its own object. The stages hold gHdrTransformMutex for their whole run; the
// library handle lives only during a run.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZAlgoEntries.h"
#include "DIZExport.h"
#include "DIZMemTrace.h"
#include "dizcommon/AlgoProcessData.h"
#include "glue/DIZGlueObjects.h"
#include "inc/HDRTransformParam.h"

namespace android {

constexpr const char* kHdrTransformCameraLib = "/odm/lib64/libTZAlgoCamHDRTransformCamera.so";
constexpr const char* kHdrTransformQuickLib = "/odm/lib64/libTZAlgoCamHDRTransformQuick.so";
constexpr const char* kHdrTransformAlgoName = "HDRTransform";

class VimoHdrTransform : public DIZAlgoBase_V2 {
public:
    VimoHdrTransform();
    ~VimoHdrTransform() override;

    // Gamma caches of the reference path: the first from the sRGB destination table, the second
    // from the HLG destination table of its last successful run.
    int32_t mFirstGammaCache[kHdrGammaTableSize];
    int32_t mSecondGammaCache[kHdrGammaTableSize];
};

DIZ_EXPORT extern VimoHdrTransform* pHDRTransform;
DIZ_EXPORT extern VimoHdrTransform* pHDRTransformRef;
DIZ_EXPORT extern HDRTransform_InitParams gHdrTransformInitParams;
DIZ_EXPORT extern HDRTransform_InitParams gHdrTransformRefInitParams;
DIZ_EXPORT extern std::mutex gHdrTransformMutex;

DIZ_EXPORT int hdrTransformInitParam(AlgoProcessData* request, HDRTransform_InitParams& params);
// 0, or -1 with the object unloaded and destroyed (the caller clears the slot that held it).
DIZ_EXPORT int hdrTransformInit(VimoHdrTransform* object, HDRTransform_InitParams& params);
DIZ_EXPORT void hdrTransformUninit(CallerType caller);
DIZ_EXPORT int getInitCameraMode(AlgoProcessData* request);
DIZ_EXPORT int hdrTransformProcessSrc(AlgoProcessData* request);
DIZ_EXPORT int hdrTransformProcessFinal(AlgoProcessData* request);

DIZ_EXPORT int getHDRMetadata(AlgoProcessData* request, int frameIndex, HdrTransformMetadataHDR* record);
DIZ_EXPORT void printHdrTransformMetadataHDR(const HdrTransformMetadataHDR& record);

DIZ_EXPORT void hdrTransformSaveParametes(AlgoProcessData* request, HDRTransformProcess_InputParams* in,
                                          HDRTransformProcess_OutputParams* out, CallerType caller,
                                          std::string suffix, const char* directory);
DIZ_EXPORT void releaseInputParamsMem(AlgoProcessData* request, HDRTransformProcess_InputParams& in);
DIZ_EXPORT void releaseOutputParamsMem(AlgoProcessData* request, HDRTransformProcess_OutputParams& out);
DIZ_EXPORT void releaseProcessResources(int result, AlgoProcessData* request, void* outputBuffer,
                                        InputImage& images, void* gainmaskBuffer,
                                        HDRTransformProcess_InputParams& in, HDRTransformProcess_OutputParams& out);

namespace hdrtrans {

// How a frame summary is gathered: the capture path's rules by default; the portrait conversion
// truncates the EV, caps the faces at 10 without the AEC count fallback, skips the master-mode lux
// and writes the adjusted EV zero into the local-HDR record.
struct GatherRules {
    bool masterLux = true;
    int faceCap = 5;
    bool faceFromAecCount = true;
    bool truncateEv = false;
    bool writeEvZero = false;
};
DIZ_EXPORT int gatherSummary(AlgoProcessData* request, int frameIndex, HdrTransformMetadataHDR* record,
                             const GatherRules& rules);

// The camera mode bit of a physical camera id: 1 front 16, 2 ultra-wide 2, 3 tele 4, 4 ultra-tele 8,
// any other main 1.
DIZ_EXPORT int cameraModeBit(int physicalCameraId);

// The sensor name of the per-sensor JSON look-ups, shared by the stages and the reference path;
// each read and replacement takes a short lock of its own.
std::string sensorName();
void setSensorName(const char* name);

// Runs a stage under gHdrTransformMutex with the capture object's handle: -1 when the object is
// gone or its init fails (the object is then destroyed and the slot cleared), else run's result.
int withCaptureHandle(AlgoProcessData* request, const std::function<int()>& run);

// A debug property, read only while the host's property switch is set.
int debugProperty(const char* name);
// "picture_title", or the formatted current time when empty; at most 255 characters.
std::string dumpName(AlgoProcessData* request);

// The records of one run, released whichever exit the run takes: every owned pointer once, with
// its own allocator (native blocks for the output tables of the capture and reference paths).
struct RunRecords {
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    RunRecords();
    ~RunRecords();
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;
};

// Tracked array and object allocation of the records (null on failure); arrays zero-filled.
using glue::deleteTracked;
using glue::deleteTrackedArray;
using glue::newTracked;
using glue::newTrackedArray;

// Native block of the host allocator, freed and cleared when set.
template <typename T>
void freeNative(T*& block, const char* file, int line) {
    if (block == nullptr) return;
    DIZMemTrace::Native::free(block, file, line);
    block = nullptr;
}

}  // namespace hdrtrans
}  // namespace android
