/*
 * Builds synthetic motion data for each frame and reports what a record carries afterwards.
 * checkMotion has to pass first; addMotionEntries then reads the same fields again with the same
 * defaults and ranges, works out one frame time and spreads the gyro and OIS samples over the step
 * before it. Each blob goes through putBlob into both metadata blocks. Nothing is kept between
 * calls, so a frame's data depends on the motion object and the index alone.
 */
#include "NodeRoadMotion.h"

#include <json-c/json.h>

#include <cmath>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "ScenarioJson.h"
#include "supereis/SuperEISSamples.h"

namespace sim {

namespace {

// An absent key gives def without a range check, so a default must itself lie within lo to hi. The
// defaults stand in both checkMotion and addMotionEntries and have to be changed together.
int64_t motionInt(json_object* motion, const char* key, int64_t def, int64_t lo, int64_t hi) {
    json_object* v = sj::field(motion, key);
    return v == nullptr ? def : sj::getInt(v, sj::sub("node_road.motion", key), lo, hi);
}

double motionNumber(json_object* motion, const char* key, double def) {
    json_object* v = sj::field(motion, key);
    return v == nullptr ? def : sj::getNumber(v, sj::sub("node_road.motion", key));
}

std::string motionText(json_object* motion, const char* key, const char* def) {
    json_object* v = sj::field(motion, key);
    return v == nullptr ? def : sj::getString(v, sj::sub("node_road.motion", key));
}

// The frames listed in "repeat_time" carry the frame time of the frame before them.
bool repeatsTime(json_object* motion, int index) {
    // The entries are read without a type check because checkMotion has already made one. A
    // missing list means that no frame repeats a time.
    json_object* list = sj::field(motion, "repeat_time");
    for (size_t i = 0; list != nullptr && i < json_object_array_length(list); ++i)
        if (json_object_get_int(json_object_array_get_idx(list, i)) == index) return true;
    return false;
}

// A 16-bit two's-complement hall word.
uint32_t hallWord(double v) {
    // Rounding to a signed integer before masking keeps the sign bits: 100 becomes 0x0064 and -100
    // becomes 0xFF9C. Converting a negative double straight to an unsigned type would be
    // undefined.
    return uint32_t(int32_t(std::lround(v))) & 0xFFFFu;
}

template <typename Blob>
void putBlob(android::AlgoPreviewProcessData& d, android::DIZVendorTagMap& tags, const char* name, const Blob& blob,
             size_t cut) {
    // A cut of 0, or one not below the blob's size, writes the whole blob; a smaller one writes
    // just the first cut bytes, which gives the reader a short entry.
    const size_t bytes = cut != 0 && cut < sizeof(blob) ? cut : sizeof(blob);
    for (camera_metadata* m : {d.metadata, d.inputImages.empty() ? nullptr : d.inputImages[0].metadata})
        if (m != nullptr) android::DIZMetadata::setMetadata(m, tags, name, &blob, int(bytes));
}

}  // namespace

void checkMotion(json_object* motion) {
    sj::expectType(motion, json_type_object, "node_road.motion");
    sj::checkKeys(motion, {"gyro", "shake", "shake_period", "frame_step_ns", "exposure_ns", "ois", "ois_samples",
                       "short_bytes", "repeat_time"},
              "node_road.motion");
    // The values are dropped here; these calls are made for the errors they throw.
    motionInt(motion, "gyro", 4, 0, 120);
    motionNumber(motion, "shake", 0.0);
    motionInt(motion, "shake_period", 8, 1, 1000);
    motionInt(motion, "frame_step_ns", 33333333, 1, 1000000000);
    motionInt(motion, "exposure_ns", 10000000, 0, 1000000000);
    motionInt(motion, "ois_samples", 4, 0, 100);
    motionInt(motion, "short_bytes", 0, 0, 1 << 16);
    const std::string ois = motionText(motion, "ois", "none");
    if (ois != "none" && ois != "ois" && ois != "dual") sj::fail("node_road.motion.ois", "must be \"none\", \"ois\" or \"dual\"");
    if (json_object* list = sj::field(motion, "repeat_time")) {
        sj::expectType(list, json_type_array, "node_road.motion.repeat_time");
        // Index 0 is refused because no frame comes before it, and a frame time of 0 would make
        // frameTime - step wrap round in addMotionEntries.
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            sj::getInt(json_object_array_get_idx(list, i), sj::idx("node_road.motion.repeat_time", i), 1, 1 << 30);
    }
}

void addMotionEntries(json_object* motion, int index, android::AlgoPreviewProcessData& d,
                      android::DIZVendorTagMap& tags) {
    const uint64_t step = uint64_t(motionInt(motion, "frame_step_ns", 33333333, 1, 1000000000));
    // With the default step frame 2 gets 99999999 and frame 3 gets 133333332. If 3 is listed in
    // repeat_time, it gets 3 * 33333333 = 99999999 again.
    const uint64_t frameTime = step * uint64_t(index + (repeatsTime(motion, index) ? 0 : 1));
    const double shake = motionNumber(motion, "shake", 0.0);
    const double period = double(motionInt(motion, "shake_period", 8, 1, 1000));
    const size_t cut = size_t(motionInt(motion, "short_bytes", 0, 0, 1 << 16));
    const auto samples = uint32_t(motionInt(motion, "gyro", 4, 0, 120));
    // Samples spread over the frame before the frame time; the shake turns about x.
    auto sampleTime = [&](uint32_t s, uint32_t n) { return frameTime - step + step * (s + 1) / (n + 1); };
    android::EisGyroBlob gyro = {};
    gyro.count = samples;
    gyro.frameTime = frameTime;
    for (uint32_t s = 0; s < samples; ++s) {
        // Time is counted in frames, so the sine runs on without a jump from one frame to the
        // next. With a period of 8, the first sample of frame 2 is at the peak, sin(pi / 2) = 1.
        // With no samples the loop is not entered, so nothing is divided by zero.
        const double t = double(index) + double(s) / double(samples);
        // Four samples and the default step give offsets of 6666666, 13333333, 19999999 and
        // 26666666 ns after the start of the step, so none falls on either frame time.
        gyro.samples[s] = {float(shake * std::sin(2.0 * M_PI * t / period)), 0.0f, 0.0f, 0, sampleTime(s, samples)};
    }
    putBlob(d, tags, "com.tavro.camera.gyro.value.gyrotoeis", gyro, cut);
    const std::string ois = motionText(motion, "ois", "none");
    const auto oisSamples = uint32_t(motionInt(motion, "ois_samples", 4, 0, 100));
    if (ois == "ois") {
        android::EisOisBlob blob = {};
        blob.activeNum = oisSamples;
        for (uint32_t s = 0; s < oisSamples; ++s)
            blob.samples[s] = {hallWord(100.0 * (s + 1)), hallWord(-100.0 * (s + 1)), sampleTime(s, oisSamples)};
        putBlob(d, tags, "com.tavro.camera.ois.value.oistoeis", blob, cut);
    } else if (ois == "dual") {
        android::EisDualOisBlob blob = {};
        blob.activeNum = oisSamples;
        for (uint32_t s = 0; s < oisSamples; ++s) {
            // Each value differs by position and sample, so a mixed-up order shows: the fifth
            // value of the second sample is 10 * 5 * 2 = 100.
            for (uint32_t k = 0; k < 5; ++k) blob.samples[s].values[k] = hallWord(10.0 * (k + 1) * (s + 1));
            blob.samples[s].timestamp = sampleTime(s, oisSamples);
        }
        putBlob(d, tags, "com.tavro.camera.dualois.value.oistoeis", blob, cut);
    }
    const int64_t exposure = motionInt(motion, "exposure_ns", 10000000, 0, 1000000000);
    for (camera_metadata* m : {d.metadata, d.inputImages.empty() ? nullptr : d.inputImages[0].metadata})
        if (m != nullptr) android::DIZMetadata::setMetadata(m, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
}

json_object* recordReport(const android::AlgoPreviewProcessData& d) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "frame_number", json_object_new_int(d.frameNumber));
    json_object_object_add(o, "frame_id",
                           json_object_new_int64(d.inputImages.empty() ? -1 : d.inputImages[0].frameId));
    json_object_object_add(o, "identity", json_object_new_int64(d.identity));
    json_object_object_add(o, "output_timestamp", json_object_new_int64(d.outputTimeStamp));
    json_object_object_add(o, "drop_output", json_object_new_int(d.dropOutput));
    void* out = d.outputImages.empty() ? nullptr : d.outputImages[0].imageBuffer;
    json_object_object_add(o, "output", json_object_new_boolean(out != nullptr));
    // The output's middle luma row (at most 64 samples; 8-bit frames).
    DizHostBufferLayout l;
    // P010 is left out because its samples take two bytes while the loop below reads single bytes.
    // Without an output buffer there is no "output_row" at all.
    if (out != nullptr && DizHostBuffers::layout(out, &l) && l.format != DIZ_FMT_P010) {
        json_object* row = json_object_new_array();
        const uint8_t* y = DizHostBuffers::planeRow(out, 0, l.height / 2);
        for (uint32_t x = 0; x < l.width && x < 64; ++x) json_object_array_add(row, json_object_new_int(y[x]));
        json_object_object_add(o, "output_row", row);
    }
    return o;
}

}  // namespace sim
