// Steps the parallel bokeh's units share: the watchdog, the usable context, the frame planes,
// the focus rectangle, tracked copies.
#pragma once

#include <memory>

#include "DIZTimer.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {
namespace paral {

// Clears the time-out flag and starts the 10 s library-call watchdog; destroying the timer waits
// for a callback that is running.
std::unique_ptr<DIZTimer> bokehStartWatchdog();
// The context when its library is bound and its instance exists; null (with a line) otherwise.
Vbokeh* bokehUsableContext();
// Planes of input slot (locked and released at once; the host keeps the memory); false for an
// empty slot or a failed lock.
bool bokehFramePlanes(AlgoProcessData* request, int slot, DizBufferPlanes& planes);
// The refocus block for the image's faces: the AF region mapped to the image (shrunk by the focus
// scale without faces), the focus rectangle among the faces, night and scene, then the tuning.
void configRefocusParamsParal(Vbokeh* ctx, image_metadata_t* meta);
// faceCount is taken unsigned: any count but 0 keeps the region's size. The turbo-raw bokeh's
// line leaves the focus scale out.
void bokehFillAfInfoParal(const CameraMetadataDIZ& cam, const WeightedRegion& region, int32_t (&out)[4],
                          uint32_t faceCount, bool turboRawLine = false);
bool isNightSceneTypeParal(char* sensorName, int iso, float lux);
// The rectangle rules of the focus choice (touching edges do not overlap).
DIZ_EXPORT bool isOverlapParal(const bokeh_rect_t& a, const bokeh_rect_t& b);
DIZ_EXPORT bool isMaxlapParal(const bokeh_rect_t& a, const bokeh_rect_t& b);
DIZ_EXPORT bool isNeedResetFocusParal();
// The debug overrides of a simulation run (light-spot words and blur intensity from the debug
// properties; a property at its sentinel leaves the field).
DIZ_EXPORT void configSimulateModeRefocusParamsParal(BokehParam* param);
// The three extra-effect switches to the instance (when it takes them) and into the request's
// rear-depth record.
void bokehSendExtraEffects(Vbokeh* ctx, AlgoProcessData* request);
// The effect tuning after the focus rectangle: library row by sensor, neon values, light spots,
// saturations, foreground blur scale, blur intensity, the extension's orientation.
void bokehEffectTuningParal(Vbokeh* ctx, bool night);
// Blur intensity of an application blur value: the level of the faces or focus distance in the
// current library row, scaled by the sensor's level table (its section for the zoom focal length)
// or ratio.
int32_t bokehGetBlurStrengthParal(int32_t blurValue, Vbokeh* ctx);
// What the blur strength reads, for either bokeh generation.
struct BlurStrengthInputs {
    const char* sensorName;
    int32_t portraitMode;
    int32_t isAppSetBlurintensity;
    bool izoomMode;
    int32_t registerOperationMode;  // 0 when the generation has none
    int32_t zoomFocalLength;
    image_metadata_t* faces;
    int32_t objectDistance;
    const BokehLib* lib;
    bool levelSections = true;     // the level table holds focal-length sections (else pairs only)
    bool singlePrecision = false;  // the intensity's ratio product in single precision
};
int32_t bokehBlurStrengthOf(const BlurStrengthInputs& in, int32_t blurValue);
// A tracked copy of size bytes (null for none, with failLine logged when the block cannot be had).
uint8_t* bokehTrackedCopy(const void* src, size_t size, const char* failLine);
void bokehFreeTracked(void* p);

}  // namespace paral
}  // namespace android
