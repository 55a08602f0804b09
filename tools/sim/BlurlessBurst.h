// Blurless parts of a scenario: the burst pattern "textured" (noisy copies of one textured scene,
// any frame blurred) and the "blurless" section (frame roles and ids, the best-frame selection,
// face records, the glue steps), with the run that carries them out and reports what it left.
#pragma once

#include <json-c/json.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;
struct Frame;
class Library;
enum class PixelFormat;

// Pattern "textured": a scene of waves and grain. A burst is noisy copies of it (the frame's
// "noise" and "seed"); `blur` is the radius of a box blur of luma applied after the noise (0: none).
struct BurstPatternSpec {
    int blur = 0;
};

// The platform face record (12072 bytes) of one frame, added to its metadata under
// "com.tavro.PlatformFaceROIInfoDIZ": faces as left, top, width, height on a detection frame.
struct FaceRecordSpec {
    int frame = 0;
    std::vector<std::array<uint32_t, 4>> faces;
    int fdWidth = 0;
    int fdHeight = 0;
    int orientation = 0;
};

struct BlurlessSpec {
    bool enabled = false;
    std::vector<int32_t> roles;      // per input slot, from slot 0
    std::vector<int64_t> frameIds;   // per input slot, from slot 0
    bool hasSelection = false;
    int selectionFlag = 0;           // picBestProcessFlag
    std::vector<int> selected;       // slots
    std::vector<FaceRecordSpec> faceRecords;
    std::vector<std::string> steps;  // glue exports, in order
    bool clean = false;              // write the noiseless scene of frame 0's geometry
    bool platformP010 = false;       // P010 frames in the platform's variant (0x7FA30C0A)
};

constexpr const char* kTexturedPattern = "textured";

// Reads "blur" of a generate object whose pattern is "textured".
void parseBurstPattern(json_object* generate, const std::string& where, BurstPatternSpec* out);
// Reads the "blurless" section; the face records join their frames' metadata.
void parseBlurlessSection(json_object* root, Scenario* s);
// The noiseless scene (NV21, NV12 or P010, whose 10-bit values lie in the high bits).
Frame generateTexturedFrame(PixelFormat format, int width, int height);
// Box blur of luma: each sample the integer mean of the samples of its window inside the frame.
void blurLuma(Frame* frame, int radius);

class BlurlessRun {
public:
    BlurlessRun();
    ~BlurlessRun();
    BlurlessRun(const BlurlessRun&) = delete;
    BlurlessRun& operator=(const BlurlessRun&) = delete;

    // Gives the request the section's roles, frame ids and selection (nothing without the section).
    void prepare(const Scenario& s, android::AlgoProcessData* request);
    // Runs the section's steps on the request; one line per step goes to *lines.
    void runSteps(const Library& lib, std::vector<std::string>* lines);
    // The report's "blurless" object (null without the section): the steps, the request's frame
    // count, its frame ids and the noise-reduction strength byte of the base frame; the first
    // slot's image is written as result_00 and, when asked, the clean scene as clean_00.
    json_object* report(const Scenario& s, const std::string& outDir) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
