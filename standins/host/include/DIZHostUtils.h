// Host predicates, name texts, platform switches and small text helpers.
#pragma once

#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZPreviewHost.h"

// Non-zero when debug system properties may be read; every such read is skipped
// otherwise. Off by default.
extern bool g_PropEnableFlag;

namespace android {

// True when the request enables the algorithm type (null request: false).
bool isAlgoEnabled(AlgoProcessData* request, AlgoType type);

// Printable names: "init", "uninit", "preprocess", "process", else "FUNC_<n>".
std::string funcType2String(AlgoFuncType type);
// "PT_<n>" for every process type.
std::string processType2String(int type);
// The sub-algorithm's short name ("hdr" for 1029); ids that share a short name get
// "_<id>" added ("bokeh_1005"); ids without a name give "SUB_<n>". One text per id.
std::string subAlgoType2String(SubAlgoType type);

// Puts the host's DSP library search path back into the environment ("ADSP_LIBRARY_PATH") after a
// step handed the DSP its own.
void setADSPPath();
constexpr const char* kHostAdspPath = "/vendor/lib/rfsa/adsp;/vendor/dsp";

// Platform code: 1 Qualcomm (the default), 2 MediaTek.
int getPlatform();
void setPlatform(int platform);
// Physical camera id of a logical one: the stand-in answers the id itself unless
// setLogic2Physic mapped it (a negative physical id removes the mapping).
int logic2Physic(int logicalCameraId);
void setLogic2Physic(int logicalCameraId, int physicalCameraId);
// True on a Qualcomm platform (platform code 1); follows setPlatform.
bool isQcomPlatform();
// Whether a capture feature type is a two-exposure (DOL) capture: 50, 66, 73 and 74.
bool is2DolCapture(int featureType);
// The portrait 3x fallback of a request: the stand-in answers its parameter
// "portrait_3x_fallback" (bool, default false); false without a holder.
bool isPortrait3xFallback(DIZParamsHolder* params);
bool isPortrait3xFallback(AlgoProcessData* request);
// The portrait 6x fallback: the stand-in answers "portrait_6x_fallback" (bool, default false).
bool isPortrait6xFallback(DIZParamsHolder* params);
// Converts the multi-object record (336 bytes: object count at byte 8, then 10 entries of 32
// bytes with a rectangle left, top, width, height at entry bytes 16 to 31) in place for an image
// of width x height: the stand-in takes the rectangles in a 1000 x 1000 space and scales them;
// the count is held to 10. Nothing without a record or with a size under 1.
struct CommonMultiObjects;
struct AlgoProcessData;
void convertMultiObjInfo(CommonMultiObjects* objects, AlgoPreviewProcessData* frame, AlgoProcessData* request,
                         int width, int height);
// Draws each object of the record (the layout above) as a one-pixel border of value 255 on the
// 8-bit luma plane of an image of width x height with rows of stride bytes, clipped to the
// image; the stand-in draws the same for every format. Nothing without a record or a plane.
void drawMultiObjInfo(CommonMultiObjects* objects, void* luma, int width, int height, int stride, int format);
// The host's asynchronous multi-job switch; off by default.
bool isAsyncProcessEnable();
void setAsyncProcessEnable(bool enable);

// Splits text at every delimiter into out (cleared first). Empty pieces are kept
// ("a,,b" gives "a", "", "b"); an empty text gives no piece; an empty delimiter gives
// the whole text as one piece.
void splitString(const std::string& text, std::vector<std::string>& out, const std::string& delimiter);

// Colour code of an Android data space for the YUV conversions: (BT.709 ? 2 : 0) + (full range ?
// 1 : 0) for a BT.601 or BT.709 standard with a full or limited range; -1 for any other.
int dataspace2Colorspace(int dataspace);

// Local time as "YYYYMMDD_HHMMSS_mmm" into buffer (at most size bytes, NUL included).
void getFormatTime(char* buffer, int size = 128);
// A parameter key of four parts (component, phase, name, type), joined with ':'.
std::string buildParamKey(const std::string& component, const std::string& phase, const std::string& name,
                          const std::string& type);

// Normalises an EV value given in 1/6 EV steps: a value within 0.05 of a whole step is
// snapped to it, the result is limited to +-24 steps (+-4 EV), NaN gives 0.
float adjustEvValue(float ev);
// Test switch: added to every adjusted EV (0 at load), so that a caller's rounding of a
// fractional result shows.
void setEvAdjustmentOffset(float offset);

// The quad-Bayer (QCFA) factor of a frame: the stand-in answers entry frameIndex of the request
// parameter kQcfaFactorKey ("[f0, f1, ...]"); 1 when the entry is absent or outside 1..64, or the
// request or its holder is missing. Fault switch: kQcfaFactorZeroKey ("1") makes it answer 0.
int getQCFAFactor(AlgoProcessData* request, int frameIndex);
constexpr const char* kQcfaFactorKey = "host_qcfa_factor";
constexpr const char* kQcfaFactorZeroKey = "host_qcfa_factor_zero";

// Whether a frame of the request came from the sensor's positive shutter lag: the stand-in
// answers entry i of the request parameter kPslFramesKey ("[0, 1, ...]") non-zero for the frame
// whose metadata stands in slot i; false for metadata in no slot or without the entry.
bool isPslFrame(AlgoProcessData* request, camera_metadata* meta);
constexpr const char* kPslFramesKey = "host_psl_frames";

// The algorithm type's name ("diz_algo_hdr"), or "ALGO_<n>" for a type without one.
std::string algoTypeToString(AlgoType type);

// The sub-algorithm flag name of an algorithm name, the registry's outer key of its units:
// "diz_algo_<x>" gives "diz_subalgo_<x>", except where the registry spells it otherwise
// ("diz_algo_face_restore" gives "diz_subalgo_facerestore"). A name without the "diz_algo_"
// prefix (or with nothing after it) gives "diz_subalgo_none".
std::string algoFlagNameToSubAlgoFlagName(const std::string& algoName);

// Host passes of the encode row: raw-to-JPEG and JPEG encode of a frame group.
// The stand-in host records the call and succeeds.
int rtojGroupProcess(AlgoProcessData* request);
int jpegCodecGroupProcess(AlgoProcessData* request);

// A /proc/meminfo figure ("MemAvailable", in kB as the system reports it). The stand-in answers
// the value set with DizHostAnswers::setSystemMemInfo, -1 for a field never set.
long getSystemMemInfo(std::string field);

}  // namespace android

// Test side of the host's answers.
namespace DizHostAnswers {
void setSystemMemInfo(const std::string& field, long value);
void setMasterModeHighResolution(bool yes);
// Forgets every value set.
void reset();
}  // namespace DizHostAnswers
