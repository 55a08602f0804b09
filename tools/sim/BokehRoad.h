// Dual-camera bokeh parts of a scenario: the frame pattern "stereo" (a textured subject before a
// textured background; the slave view shifted by the subject's and the background's
// disparities) and the "bokeh" section (the capture's input metadata with its camera records,
// the focus region, the preview bokeh state and the frames' roles) for the wrapper rows of the
// rear and front bokeh, and the report of what the capture left: the crop rectangle and the
// residuals of frame 0 by region against the noise-free render.
#pragma once

#include <json-c/json.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BokehParallel.h"

namespace android {
struct AlgoProcessData;
}

namespace sim {

struct Scenario;
struct Frame;
struct MetaEntry;
struct BokehAlongsideSpec;
enum class PixelFormat;

constexpr const char* kStereoPattern = "stereo";

struct StereoPatternSpec {
    bool slave = false;                   // "view": "master" (default) or "slave"
    std::array<int, 4> subject{};         // left, top, width, height in the master view (default: the middle third)
    std::array<int, 2> disparity{8, 2};   // subject, background, in pixels
    int blur = 0;                         // defocus: box-blur radius of luma after the noise (0..16)
    uint32_t salt = 1;                    // texture seed
};

// One camera record of "com.tavro.InputMetadataBokehDIZ".
struct BokehCameraSpec {
    int32_t cameraId = 0;
    int32_t masterCameraId = 0;
    std::array<int32_t, 4> fov{0, 0, 4000, 3000};   // fovRectIFE
    std::array<int32_t, 4> crop{0, 0, 4000, 3000};  // ifeAppliedCrop
    double focusDistCm = 60;
    int32_t iso = 100;
};

struct BokehSpec {
    bool enabled = false;
    int generation = 0;                    // the device root's bokeh libraries must be of this one
    bool dump = false;                     // the algorithms' dump switch (error records with images)
    bool debugProperties = false;          // the host's debug-property switch (the tuning properties)
    std::vector<BokehCameraSpec> cameras;  // at most 8 (default: two, the first the master)
    std::vector<int32_t> focusRoi;         // "com.tavro.af.focus.roi" (default: over the subject;
                                           // empty after "none": no tag)
    int32_t previewState = 1;              // the preview's bokeh result
    std::vector<int32_t> roles;            // per input slot, from slot 0
    std::shared_ptr<BokehAlongsideSpec> alongside;  // a capture of the other context at the same time
    BokehParallelSpec parallel;            // the parallel generation's host side
};

constexpr const char* kFocusRoiTag = "com.tavro.af.focus.roi";

// Reads the stereo keys of a generate object whose pattern is "stereo".
void parseStereoPattern(json_object* generate, const std::string& where, int width, int height,
                        StereoPatternSpec* out);
// The noise-free stereo view at brightness 2^ev (YUV formats; chroma neutral).
Frame generateStereoFrame(PixelFormat format, int width, int height, double ev, const StereoPatternSpec& spec);

// Reads the "bokeh" section (its tags join every frame's metadata). Throws ScenarioError.
void parseBokehSection(json_object* root, Scenario* s);
// Reads a "focus_roi" value: six values, or "none" (empty: no tag). The default is over the
// subject of frame 0 when it is a stereo frame.
std::vector<int32_t> parseFocusRoi(json_object* v, const std::string& where);
std::vector<int32_t> defaultFocusRoi(const Scenario& s);
// The focus tag's entry (by name, not yet resolved).
MetaEntry focusRoiEntry(const std::vector<int32_t>& roi);
// The section's request fields (preview state, roles); nothing without the section.
void applyBokehRequest(const Scenario& s, android::AlgoProcessData* request);
// The report's "bokeh" object, or null without the section.
json_object* bokehReport(const Scenario& s, const std::vector<Frame>& inputs, android::AlgoProcessData* request);

}  // namespace sim
