// What the front night generations share: the frame metadata views, the run size, the skel
// library name, the gains of a frame, the red and blue positions of a format code and the log
// bracket of an engine call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "hdr/VimoHdrMeta.h"
#include "SuperNightRecords.h"

namespace android {
namespace frontnight {

// The slot's metadata (null past the slots) with the request's tag map.
HdrMetaSource frameMeta(AlgoProcessData* data, int index);

// Width, height and pitch from "com.tavro.ainight.snapshot.size", else the first buffer's
// description; without the tag the camera id is the first slot's and absentLine is logged
// (neither when absentLine is null).
void readRunSize(AlgoProcessData* data, const HdrMetaSource& m0, int32_t* width, int32_t* height, int32_t* pitch,
                 int32_t* cameraId, const char* absentLine);

// The JSON skel library name into block (the value's text), or "null" when not configured.
void readSkelName(char* block, size_t size);

// The gains and lux of one frame, each kept when its tags are absent: sensor gain from
// "com.tavro.rawhdr.sensor.gain" or the sensitivity / 100; ISP gain from its tag or the post-RAW
// boost / 100, 1.0 when neither, never below 1.0; lux from "com.tavro.rawhdr.isp.luxindex" or the
// AEC lux + 0.5, truncated.
void readFrameGains(const HdrMetaSource& frame, float* sensorGain, float* ispGain, int32_t* lux);
// The sensitivity / 100 into gain; false (logged, gain kept) when absent.
bool readSensitivity(const HdrMetaSource& frame, float* gain);

// One frame handed to the engine, timed by the clock and logged; the engine's status.
long addOneInput(ArcSnAddOneInputInfoFn add, void* handle, void* raw, SNImageInfo* image, int index, int64_t (*clock)());

// Positions of the red and the blue gain among the four stored in a format code's order.
void redBluePositions(int32_t code, int* red, int* blue);

// Index of the largest of the first count EVs (0 when none is above 0), each EV logged.
int brightestEv(const int32_t* evs, int count);

// True, with "pFaceRects is NULL" logged, when the face count of a platform face block makes its
// rectangle array (16 bytes a face) a size that is negative as a 32-bit number: such a count
// (a negative one among them) gives no faces.
bool faceArrayRefused(const void* block);

// The parameter text file of a capture, appended to; each piece formatted in 512 bytes.
class ParamText {
public:
    // Opens name for appending ("saveParametes to file:%s", else "open file fail: %s").
    explicit ParamText(const char* name);
    ~ParamText();
    ParamText(const ParamText&) = delete;
    ParamText& operator=(const ParamText&) = delete;
    bool open() const { return file_ != nullptr; }
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The version line (when the record is there) and the title line of frame 0.
    void header(const void* versionRecord);
    // "[InputFrameIndex:%d]" up to "bFlashUsed:0": the red and blue gains by the format code.
    void gains(int frameIndex, int32_t code, const float wb[4], float sensorGain, float ispGain, int32_t ev);
    // "face_cnt:%d" and each face's rectangle with the rotation.
    void faces(const SNFaceInfo& faces);
    // The switch, the sizes and the four lens-shading tables, a row of 17 values a line.
    void lsc(int64_t enable, int rows, const float (*tables)[1024]);

private:
    FILE* file_ = nullptr;
};

// One engine call between "%s start" and "%s process_time %ld ms", timed by the clock.
template <int64_t (*Clock)()>
class Timed {
public:
    explicit Timed(const char* name) : name_(name), start_(Clock()) { DIZ_LOGI(ALGO_SUPER_NIGHT, "%s start", name_); }
    ~Timed() { DIZ_LOGI(ALGO_SUPER_NIGHT, "%s process_time %ld ms", name_, static_cast<long>(Clock() - start_)); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    const char* name_;
    int64_t start_;
};

}  // namespace frontnight
}  // namespace android
