// A simulator scenario: what the host sets up and which exports it calls.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FaceBeautySpec.h"
#include "BlurlessBurst.h"
#include "BokehDebug.h"
#include "BokehRoad.h"
#include "FaceEditStep.h"
#include "FaceInfoSpec.h"
#include "FusionSpec.h"
#include "GalleryStep.h"
#include "GpuStep.h"
#include "HybridRawTags.h"
#include "TurboHdrRoad.h"
#include "WrapperStep.h"

struct json_object;

namespace sim {

// Any problem with the scenario; the text names the offending field.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class PixelFormat { NV21, NV12, P010, RAW16 };
const char* formatName(PixelFormat f);
const char* formatExtension(PixelFormat f);
// Bytes of one sample on the luma / Bayer plane.
int bytesPerSample(PixelFormat f);

enum class MetaType { Byte, Int32, Float, Int64, Double, Rational };  // a rational: numerator, denominator in ints
const char* metaTypeName(MetaType t);

struct MetaEntry {
    std::string tagName;        // as written; empty when given by number
    uint32_t tag = 0;           // filled when given by number, else resolved later
    bool byNumber = false;
    MetaType type = MetaType::Int32;
    std::vector<int64_t> ints;  // byte, int32, int64
    std::vector<double> reals;  // float, double
    size_t count() const { return type == MetaType::Rational ? ints.size() / 2 : ints.empty() ? reals.size() : ints.size(); }
};

struct FrameSpec {
    enum class Source { Generate, File, Jpeg };
    Source source = Source::Generate;
    PixelFormat format = PixelFormat::NV21;
    bool packed10 = false;      // generated "RAW10": the RAW16 mosaic handed over as MIPI RAW10
    int width = 0;
    int height = 0;
    int stride = 0;             // bytes per row; 0 for generated and decoded frames
    double ev = 0.0;
    std::string pattern;        // generated frames
    double noise = 0.0;         // generated frames: sigma of added Gaussian noise, 8-bit code values
    uint32_t seed = 0;          // its seed (kFrameSeedUnset: the frame's index)
    FacePatternSpec facePattern;  // pattern "faces"
    BurstPatternSpec burst;       // pattern "textured"
    StereoPatternSpec stereo;     // pattern "stereo"
    std::string path;           // file and jpeg frames, resolved against the scenario folder
    std::vector<MetaEntry> metadata;  // this frame only, after the common entries
    std::vector<MetaEntry> physicalMetadata;  // the frame's physical camera metadata (none: no block)
    float accelerometer[3] = {};  // the slot's motion samples (x, y, z), as the host fills them
    float magnetometer[3] = {};
};

struct AlgoRef {
    std::string text;           // name as written, empty when given as a number
    int type = 0;
};

// One step of a stage record: sub-algorithm id (or a probe id), function type, process type.
struct StageStepSpec {
    int sub = 0;
    int funcType = 3;       // 0 init, 1 uninit, 2 preprocess, 3 process
    int processType = 0;
    std::vector<std::pair<std::string, std::string>> params;  // set_params: keys stored in the request
};

// A capture pipeline stage as the capture decision writes it into a stage record.
struct StageSpec {
    std::string name;
    int state = 0;
    bool needCopy = false;
    std::vector<StageStepSpec> steps;
    std::vector<std::string> dependencies;
};

// A capture run through the stage road before the scenario's own, on a request of its own.
struct PriorCaptureSpec {
    std::vector<std::pair<std::string, std::string>> params;  // replace or add to the scenario's
    bool hasStages = false;                                   // its own stages (default the scenario's)
    std::vector<StageSpec> stages;
};
constexpr int kMaxPriorCaptures = 8;

// The automatic road: units made from the library's registry for these names.
struct AutoPipelineSpec {
    std::vector<std::string> flags;
    bool serial = true;     // each flag's stages also wait for the previous flag's stages
};

struct PreviewSpec;  // the preview road (Preview.h)
// The decision road (DecisionRoad.h): captures built by the library's capture decision.
struct DecisionSpec {
    int captures = 1;             // requests made from the scenario, identities and sequence ids 1, 2, ...
    bool overlap = false;         // captures run at once (their jobs added in order first)
    bool async = false;           // the host's asynchronous multi-job switch
    int cameraId = 0;             // the requests' camera id
    std::string answer = "1";     // the host's answer to the next-deferred-job question: "1", "0", "none", "empty"
    std::vector<std::vector<int>> readyJobs;  // deferred jobs announced first, by their algorithms
    int stepDelayMs = 0;          // simulated work per step
    bool removeAfterAll = false;  // overlapping captures leave only when all have run
    int keepAfter = 0;            // sub-algorithm whose process step's slot 0 is kept for the report (0: none)
};

struct Scenario {
    std::string name;
    std::string file;           // "" for the built-in scenario
    std::string deviceRoot;     // "" when not given
    std::vector<std::pair<std::string, std::string>> properties;
    std::string jsonParams;     // "" when not given
    std::vector<std::pair<std::string, std::string>> params;  // request parameter holder
    int captureMode = 0;
    int cameraId = 0;  // the request's camera id
    int platform = 0;  // the host's platform code (1 Qualcomm, 2 other); 0 leaves the host's default
    int hdrScene = 0;  // the request's HDR scene word (the host's scene detection; 0: none)
    std::vector<AlgoRef> enabledAlgos;
    std::vector<MetaEntry> metadata;  // every frame
    std::vector<MetaEntry> staticMetadata;  // the request's static metadata
    bool exifMetadata = false;        // the request carries an EXIF block (a copy of frame 0's metadata)
    bool hasCropRect = false;
    int32_t cropRect[4] = {};         // the request's crop rectangle: left, top, right, bottom
    std::string watermark;            // the "watermark" section as JSON text (Watermark.cpp)
    std::string document;             // the "document" section as JSON text (Document.cpp)
    std::vector<FrameSpec> frames;
    std::vector<std::string> steps;
    // At most one pipeline road: stage records, or the automatic constructor.
    bool hasStages = false;
    std::vector<StageSpec> stages;
    std::vector<PriorCaptureSpec> priorCaptures;  // "prior_captures": run before the stages, one by one
    bool hasAutoPipeline = false;
    AutoPipelineSpec autoPipeline;
    int threads = 4;        // pipeline worker threads
    int rowAlign = 1;       // row stride alignment of the request's host buffers (1: packed rows)
    FaceInfoSpec faceInfo;  // the "face_info" section
    FaceBeautySpec faceBeauty;  // the "face_beauty" section
    BlurlessSpec blurless;  // the "blurless" section
    BokehSpec bokeh;        // the "bokeh" section
    BokehDebugSpec bokehDebug;  // the "bokeh" section's debug switches, dump folder and clock
    // The preview road: set when the scenario has a "preview" object (and then no frames).
    std::shared_ptr<PreviewSpec> preview;
    bool hasDecision = false;  // the decision road, in place of "stages" and "auto_pipeline"
    DecisionSpec decision;
    WrapperSpec wrapper;  // the "wrapper" section
    GallerySpec gallery;  // the "gallery" section
    GpuSpec gpu;          // the "gpu" section
    FaceEditSpec faceEdit;  // the "face_edit" section
    HybridRawSpec hybridRaw;  // the "hybrid_raw" section
    bool ultraHdr = false;    // "ultra_hdr": the request's two Ultra HDR records (source: frame 0's copy)
    FusionSpec fusion;        // the "fusion" section
    TurboHdrRoadSpec turboHdr;  // the "turbo_hdr" section
    std::string nodeRoadJson;  // the node road as given ("" when none; NodeRoad.cpp reads it)
};

// Inputs a request holds (24 slots, the last input followed by the output),
// and limits that keep a frame in memory.
constexpr int kMaxFrames = 23;
constexpr uint32_t kFrameSeedUnset = 0xFFFFFFFFu;  // a generated frame's seed: its index
constexpr int kMaxDimension = 16384;
constexpr uint64_t kMaxFrameBytes = 512ull << 20;

// Probe steps: sub-algorithm ids the simulator serves itself (the library's ids end at 1098).
constexpr int kProbeSubFirst = 9000;
constexpr int kProbeSubLast = 9099;
constexpr int kProbeSub = 9000;      // records what it sees
constexpr int kProbeMeetSub = 9001;  // records, then waits for another meet probe (at most 2 s)
constexpr int kSetParamsSub = 9002;  // stores its parameters in the request (what the host changed)
constexpr int kHybridRawSecondSub = 9003;  // runs hybrid raw's unit of its process type on a second request
constexpr int kMaxThreads = 64;

// Limits of a stage record (at most 100 stages per capture).
constexpr int kStageNameMax = 63;
constexpr int kMaxStageSteps = 100;
constexpr int kMaxStageDependencies = 100;
constexpr int kMaxStages = 100;

// "init", "uninit", "preprocess", "process"; "FUNC_<n>" otherwise.
std::string funcTypeName(int funcType);

// The steps the simulator knows, in their usual order.
const std::vector<std::string>& knownSteps();

// Parses a list of metadata entries ({"tag", "type", "values"}); throws ScenarioError naming
// the entry.
std::vector<MetaEntry> parseMetaEntries(json_object* v, const std::string& where);

// Parses and validates a scenario text. baseDir resolves relative paths.
Scenario parseScenario(const std::string& text, const std::string& baseDir);
Scenario loadScenarioFile(const std::string& path);

// Bytes of a frame of the given geometry; throws ScenarioError (naming where)
// on bad geometry or a size beyond kMaxFrameBytes.
uint64_t frameBytes(PixelFormat f, int width, int height, int stride, const std::string& where);

// The sample scenario compiled into the program.
extern const char kBuiltinScenario[];

}  // namespace sim
