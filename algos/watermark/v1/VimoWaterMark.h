// Capture watermark: the library adapter, its slots and the entries of wrapper row 14.
//
// Three callers share one watermark library, each with its own adapter: capture (type 0,
// the row's register/unregister/process), the reference path with a bitmap (type 1) and with
// a JPEG (type 2). The entries run on the host's threads without a lock; the host runs at most
// one register, unregister or process of a caller type at a time.
#pragma once

#include <string>

#include "DIZAlgoBase.h"
#include "DIZCommon.h"
#include "WaterMarkTypes.h"

namespace android {

// Adapter of "/odm/lib64/libwatermark_photo.so" (first-generation table).
class VimoWaterMark : public DIZAlgoBase {
public:
    ~VimoWaterMark() override;
};

constexpr const char* kWaterMarkLibPath = "/odm/lib64/libwatermark_photo.so";

// Slots 0..2: the adapter of caller type 0..2; slots 3..5: the colour-mark selector of caller
// type 0..2 while a colour card is drawn. Null when empty.
extern DIZ_EXPORT void* gWaterMarkAlgoWrapper[kWaterMarkSlotCount];

VimoWaterMark* waterMarkAdapter(int callerType);

// Wrapper row 14 and the reference path.
DIZ_EXPORT int watermarkRegister(AlgoProcessData* data);
DIZ_EXPORT int watermarkUnregister(AlgoProcessData* data);
DIZ_EXPORT int watermarkProcess(AlgoProcessData* data);
DIZ_EXPORT int watermarkGetInfoFunc(AlgoInfoData* info);
DIZ_EXPORT int watermarkCancel(AlgoProcessData* data);
DIZ_EXPORT int watermarkRefRegister(AlgoProcessData* data);
DIZ_EXPORT int watermarkRefUnregister(AlgoProcessData* data);
DIZ_EXPORT int watermarkRefProcess(AlgoProcessData* data);
DIZ_EXPORT int watermarkRefProcess2(AlgoProcessData* data);

// Creates and binds the adapter of a caller type. -1 for a null request; the library's load or
// init status when it fails (the adapter is then dropped); 0 otherwise, also when the slot is
// already held or the caller type is unknown.
int doWatermarkRegister(AlgoProcessData* data, int callerType);
int doQuickWatermarkRegister(AlgoProcessData* data, int callerType);
// Releases the adapter of a caller type; always 0.
int doWatermarkUnregister(AlgoProcessData* data, int callerType);

// "capture", "ref_bitmap" or "ref_jpeg" (any other value gives "capture").
std::string getCallerTag(int callerType);
// Writes a slogan image's pixel planes and alpha plane under "<dump path>watermark/".
// 0, or -1 for a null image or a format other than 5, 6 and 9.
int dumpWaterMarkImage(WaterMarkImage* image, int index, int callerType);

// Records that a capture ran with "watermark_makeup_enable" (get-info adds 800 MB).
void setWaterMarkMakeupUsed(bool used);

// Tests: empties every slot (adapters uninitialised and unloaded) and restores the load-time
// cost figures.
void waterMarkResetForTest();

}  // namespace android

// Writes the watermark's entries into a wrapper record: algorithm type (as 64 bits), register,
// unregister, process and get-info. Nothing else of the record is touched.
extern "C" DIZ_EXPORT void DizAlgoFuncEntry(AlgoWrapper* wrapper, int algoType);
