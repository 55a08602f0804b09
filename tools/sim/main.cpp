// quorvel-sim: a command-line host. Loads libquorvel.so as the service does,
// sets up what a scenario describes, calls the library's exports, and writes
// the output images and a report.
#include <json-c/json.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BlurlessBurst.h"
#include "BokehRoadV1.h"
#include "BokehParallel.h"
#include "BokehRun.h"
#include "DIZHostFaults.h"
#include "DIZHostUtils.h"
#include "DecisionRoad.h"
#include "ErrorRecords.h"
#include "FaceInfoRun.h"
#include "Frames.h"
#include "FusionRoad.h"
#include "DIZBufferAccess.h"
#include "HostRequest.h"
#include "PriorCaptures.h"
#include "NodeRoad.h"
#include "OutputGeometry.h"
#include "Library.h"
#include "HybridRawRoad.h"
#include "Pipeline.h"
#include "Preview.h"
#include "Scenario.h"
#include "Watermark.h"
#include "Document.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitLibrary = 2;
constexpr int kExitPipeline = 3;
constexpr int kExitHostFault = 4;

struct Options {
    std::string scenario;  // "" = built-in
    std::string outDir = "sim-out";
    std::string lib = std::string(QUORVEL_LIB_DIR) + "/libquorvel.so";
};

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: quorvel-sim [SCENARIO.json] [--out DIR] [--lib PATH]\n"
                 "  SCENARIO.json  scenario to run (default: the built-in sample)\n"
                 "  --out DIR      output folder (default: ./sim-out)\n"
                 "  --lib PATH     product library (default: %s/libquorvel.so)\n",
                 QUORVEL_LIB_DIR);
}

// Returns -1 to go on, else the exit code.
int parseArgs(int argc, char** argv, Options* o) {
    bool haveScenario = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            usage(stdout);
            return kExitOk;
        }
        if (a == "--out" || a == "--lib") {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quorvel-sim: %s needs a value\n", a.c_str());
                return kExitBadInput;
            }
            (a == "--out" ? o->outDir : o->lib) = argv[++i];
        } else if (a.rfind("--out=", 0) == 0 || a.rfind("--lib=", 0) == 0) {
            (a[2] == 'o' ? o->outDir : o->lib) = a.substr(6);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "quorvel-sim: unknown option %s\n", a.c_str());
            usage(stderr);
            return kExitBadInput;
        } else if (haveScenario) {
            std::fprintf(stderr, "quorvel-sim: more than one scenario given (%s)\n", a.c_str());
            return kExitBadInput;
        } else {
            o->scenario = a;
            haveScenario = true;
        }
    }
    if (o->outDir.empty() || o->lib.empty()) {
        std::fprintf(stderr, "quorvel-sim: empty --out or --lib\n");
        return kExitBadInput;
    }
    return -1;
}

bool makeDirs(const std::string& path, std::string* error) {
    std::string part;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        if (part.empty() || ::mkdir(part.c_str(), 0755) == 0 || errno == EEXIST) continue;
        *error = "cannot create \"" + part + "\": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "\"" + path + "\" is not a folder";
        return false;
    }
    return true;
}

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        *error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(data.data(), 1, data.size(), fp) == data.size();
    if (std::fclose(fp) != 0 || !ok) {
        *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void progress(size_t i, size_t n, const std::string& what) {
    std::fprintf(stderr, "quorvel-sim: [%zu/%zu] %s\n", i, n, what.c_str());
}

const char* sourceName(sim::FrameSpec::Source s) {
    switch (s) {
        case sim::FrameSpec::Source::Generate: return "generate";
        case sim::FrameSpec::Source::File: return "file";
        case sim::FrameSpec::Source::Jpeg: return "jpeg";
    }
    return "?";
}

json_object* frameEntry(size_t i, const sim::FrameSpec& spec, const sim::Frame& f) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "index", json_object_new_int(int(i)));
    json_object_object_add(o, "source", json_object_new_string(sourceName(spec.source)));
    json_object_object_add(o, "format", json_object_new_string(sim::formatName(f.format)));
    json_object_object_add(o, "width", json_object_new_int(f.width));
    json_object_object_add(o, "height", json_object_new_int(f.height));
    json_object_object_add(o, "stride", json_object_new_int(f.stride));
    json_object_object_add(o, "bytes", json_object_new_int64(int64_t(f.data.size())));
    if (spec.source == sim::FrameSpec::Source::Generate) {
        json_object_object_add(o, "ev", json_object_new_double(spec.ev));
        json_object_object_add(o, "pattern", json_object_new_string(spec.pattern.c_str()));
    } else {
        json_object_object_add(o, "path", json_object_new_string(spec.path.c_str()));
    }
    return o;
}

std::string fmtFrame(const sim::Frame& f) {
    return std::string(sim::formatName(f.format)) + " " + std::to_string(f.width) + "x" + std::to_string(f.height);
}

// The preview road: the decision's lines and a report naming them.
int runPreviewScenario(const sim::Library& lib, const sim::Scenario& s, const Options& opt) {
    std::string error;
    json_object* preview = sim::runPreview(lib, s, opt.outDir, &error);
    if (preview == nullptr) {
        std::fprintf(stderr, "quorvel-sim: preview: %s\n", error.c_str());
        return kExitLibrary;
    }
    json_object* report = json_object_new_object();
    json_object_object_add(report, "scenario", json_object_new_string(s.name.c_str()));
    json_object_object_add(report, "scenario_file", json_object_new_string(s.file.empty() ? "(built-in)" : s.file.c_str()));
    json_object_object_add(report, "library", json_object_new_string(lib.path().c_str()));
    json_object_object_add(report, "device_root", json_object_new_string(s.deviceRoot.c_str()));
    if (!s.jsonParams.empty()) json_object_object_add(report, "json_params", json_object_new_string(s.jsonParams.c_str()));
    json_object_object_add(report, "preview", json_object_get(preview));
    const std::string reportPath = opt.outDir + "/report.json";
    int status = kExitOk;
    if (json_object_to_file_ext(reportPath.c_str(), report, JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_NOSLASHESCAPE) != 0) {
        std::fprintf(stderr, "quorvel-sim: cannot write %s: %s\n", reportPath.c_str(), json_util_get_last_err());
        status = kExitBadInput;
    }
    json_object* get = nullptr;
    auto num = [&](const char* key) { return json_object_object_get_ex(preview, key, &get) ? json_object_get_int(get) : 0; };
    std::printf("scenario %s: preview, %d frame%s (%d rejected, %d tuning load%s), library %s\n", s.name.c_str(),
                num("frames"), num("frames") == 1 ? "" : "s", num("rejected"), num("tuning_loads"),
                num("tuning_loads") == 1 ? "" : "s", lib.path().c_str());
    std::printf("lines and report in %s\n", opt.outDir.c_str());
    json_object_put(preview);
    json_object_put(report);
    return status;
}

int run(const Options& opt) {
    using namespace sim;
    Scenario s;
    std::vector<Frame> frames;
    try {
        if (opt.scenario.empty()) {
            s = parseScenario(kBuiltinScenario, "");
            s.file.clear();
        } else {
            s = loadScenarioFile(opt.scenario);
        }
        if (s.name.empty()) s.name = "builtin";

        // The device root the library maps device paths under.
        std::string root = s.deviceRoot;
        if (root.empty()) {
            const char* env = std::getenv("QUORVEL_DEVICE_ROOT");
            root = env && *env ? env : QUORVEL_DEVICE_DIR;
        }
        if (!isDir(root)) throw ScenarioError("device_root: \"" + root + "\" is not a folder");
        s.deviceRoot = root;
        ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
        checkBokehDeviceRoot(s);

        resolveMetadataTags(&s);
        if (s.preview) resolvePreviewTags(s.preview.get());
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const FrameSpec& spec = s.frames[i];
            const std::string where = "frames[" + std::to_string(i) + "]";
            switch (spec.source) {
                case FrameSpec::Source::Generate:
                    if (spec.pattern == kStereoPattern) {
                        frames.push_back(generateStereoFrame(spec.format, spec.width, spec.height, spec.ev, spec.stereo));
                    } else {
                        frames.push_back(spec.pattern == kTexturedPattern
                                             ? generateTexturedFrame(spec.format, spec.width, spec.height)
                                             : generateFrame(spec.format, spec.width, spec.height, spec.ev, spec.pattern));
                    }
                    if (spec.pattern == "faces") drawFacePattern(spec.facePattern, &frames.back());
                    addNoise(&frames.back(), spec.noise, spec.seed == kFrameSeedUnset ? uint32_t(i) : spec.seed);
                    if (spec.pattern == kTexturedPattern) blurLuma(&frames.back(), spec.burst.blur);
                    if (spec.pattern == kStereoPattern) blurLuma(&frames.back(), spec.stereo.blur);
                    break;
                case FrameSpec::Source::File: frames.push_back(loadRawFrame(spec, where)); break;
                case FrameSpec::Source::Jpeg: frames.push_back(decodeJpegToNv21(spec.path, where)); break;
            }
            progress(i + 1, s.frames.size(), "frame " + fmtFrame(frames.back()) + " (" + sourceName(spec.source) + ")");
        }
        setHostProperties(s);
        if (!s.jsonParams.empty()) loadHostJsonParams(s.jsonParams);
        drawFusionScene(&s, &frames);
        applyFusionJson(s.fusion);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "quorvel-sim: scenario %s: %s\n",
                     opt.scenario.empty() ? "(built-in)" : opt.scenario.c_str(), e.what());
        return kExitBadInput;
    }

    std::string error;
    if (!makeDirs(opt.outDir, &error)) {
        std::fprintf(stderr, "quorvel-sim: output folder: %s\n", error.c_str());
        return kExitBadInput;
    }

    Library lib;
    if (!lib.open(opt.lib, &error)) {
        std::fprintf(stderr, "quorvel-sim: cannot load library %s: %s\n", opt.lib.c_str(), error.c_str());
        return kExitLibrary;
    }

    if (s.preview) {
        // The preview road starts here: the decision's class follows the platform.
        if (s.platform != 0) android::setPlatform(s.platform);
        return runPreviewScenario(lib, s, opt);
    }

    DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    layout.strideAlign = uint32_t(s.rowAlign);
    DizHostBuffers::setDefaultLayout(layout);
    HostRequest request;
    FaceInfoRun faceInfo;
    BlurlessRun blurless;
    BokehParallelHost bokehParallel;
    try {
        request.build(s, frames);
        faceInfo.prepare(s, frames, request.record());
        blurless.prepare(s, request.record());
        applyBokehRequest(s, request.record());
        stageBokehDebug(s);
        bokehParallel.prepare(s, request.record());
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "quorvel-sim: request: %s\n", e.what());
        return kExitBadInput;
    }

    json_object* report = json_object_new_object();
    json_object_object_add(report, "scenario", json_object_new_string(s.name.c_str()));
    json_object_object_add(report, "scenario_file",
                           json_object_new_string(s.file.empty() ? "(built-in)" : s.file.c_str()));
    json_object_object_add(report, "library", json_object_new_string(lib.path().c_str()));
    json_object_object_add(report, "device_root", json_object_new_string(s.deviceRoot.c_str()));
    json_object* props = json_object_new_object();
    for (const auto& [name, value] : s.properties) json_object_object_add(props, name.c_str(), json_object_new_string(value.c_str()));
    json_object_object_add(report, "properties", props);
    if (!s.jsonParams.empty()) json_object_object_add(report, "json_params", json_object_new_string(s.jsonParams.c_str()));

    json_object* steps = json_object_new_array();
    std::vector<std::string> stepLines;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        std::string summary;
        json_object_array_add(steps, runStep(lib, s.steps[i], &summary));
        stepLines.push_back(s.steps[i] + ": " + summary);
        progress(i + 1, s.steps.size(), "step " + stepLines.back());
    }
    json_object_object_add(report, "steps", steps);
    const size_t genericSteps = stepLines.size();
    faceInfo.runSteps(lib, &stepLines);
    json_object* faceBeauty = runFaceBeautySteps(s.faceBeauty, lib, request.record(), &stepLines, opt.outDir);
    for (size_t i = genericSteps; i < stepLines.size(); ++i)
        progress(i - genericSteps + 1, stepLines.size() - genericSteps, "face step " + stepLines[i]);
    if (faceBeauty != nullptr) json_object_object_add(report, "face_beauty", faceBeauty);
    if (s.platform != 0) android::setPlatform(s.platform);
    s.wrapper.deviceRoot = s.deviceRoot;
    BokehRun bokehRun;
    GpuRun gpu(s.gpu, request.record());
    json_object* wrapper = bokehRun.wrapperStep(lib, s, frames, request.record(), &stepLines);
    if (wrapper) json_object_object_add(report, "wrapper", wrapper);
    if (json_object* g = gpu.finish(opt.outDir)) json_object_object_add(report, "gpu", g);
    if (json_object* gallery = runGalleryStep(lib, s.gallery, request.record(), opt.outDir, &stepLines))
        json_object_object_add(report, "gallery", gallery);
    try {
        if (json_object* fe = runFaceEditStep(lib, s.faceEdit, frames, request.record(), s.deviceRoot, opt.outDir, &stepLines))
            json_object_object_add(report, "face_edit", fe);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "quorvel-sim: scenario: %s\n", e.what());
        json_object_put(report);
        return kExitBadInput;
    }
    if (json_object* turbo = runTurboHdrRoad(lib, s.turboHdr, s.deviceRoot, opt.outDir, &stepLines))
        json_object_object_add(report, "turbo_hdr", turbo);
    blurless.runSteps(lib, &stepLines);
    if (json_object* doc = runDocumentSteps(lib, s, request.record(), opt.outDir, &stepLines))
        json_object_object_add(report, "document", doc);

    std::vector<std::string> priorLines;
    json_object* prior = runPriorCaptures(lib, s, frames, &priorLines);
    HybridRawRoad hybridRawRoad(lib, s, frames, request.record());
    const PipelineOutcome pipe = runPipeline(lib, s, request.record());
    if (prior != nullptr) {
        finishPriorCaptures(prior, request.record());
        json_object_object_add(report, "prior_captures", prior);
    }
    if (json_object* h = hybridRawRoad.finish()) json_object_object_add(report, "hybrid_raw", h);
    if (pipe.report) {
        json_object_object_add(report, "pipeline", pipe.report);
        std::fprintf(stderr, "quorvel-sim: %s\n", pipe.lines.front().c_str());
    }
    const DecisionOutcome decision = runDecisionRoad(lib, s, frames, opt.outDir);
    if (decision.report) json_object_object_add(report, "decision", decision.report);

    std::vector<std::string> nodeLines;
    try {
        if (json_object* nodes = runNodeRoad(lib, s, frames, opt.outDir, &nodeLines)) json_object_object_add(report, "node_road", nodes);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "quorvel-sim: scenario: %s\n", e.what());
        json_object_put(report);
        return kExitBadInput;
    }

    json_object* frameList = json_object_new_array();
    json_object* outputs = json_object_new_array();
    int status = kExitOk;
    // No algorithm runs yet: the outputs are the input frames.
    for (size_t i = 0; i < frames.size(); ++i) {
        json_object_array_add(frameList, frameEntry(i, s.frames[i], frames[i]));
        char base[64];
        std::snprintf(base, sizeof base, "output_%02zu", i);
        const std::string raw = std::string(base) + "." + formatExtension(frames[i].format);
        const std::string jpg = std::string(base) + ".jpg";
        if (!writeFile(opt.outDir + "/" + raw, frames[i].data, &error) ||
            !writeJpeg(frames[i], opt.outDir + "/" + jpg, 90, &error)) {
            std::fprintf(stderr, "quorvel-sim: output: %s\n", error.c_str());
            status = kExitBadInput;
            break;
        }
        json_object* o = json_object_new_object();
        json_object_object_add(o, "index", json_object_new_int(int(i)));
        json_object_object_add(o, "raw", json_object_new_string(raw.c_str()));
        json_object_object_add(o, "jpeg", json_object_new_string(jpg.c_str()));
        json_object_object_add(o, "format", json_object_new_string(formatName(frames[i].format)));
        json_object_object_add(o, "width", json_object_new_int(frames[i].width));
        json_object_object_add(o, "height", json_object_new_int(frames[i].height));
        json_object_object_add(o, "stride", json_object_new_int(frames[i].stride));
        json_object_object_add(o, "bytes", json_object_new_int64(int64_t(frames[i].data.size())));
        json_object_array_add(outputs, o);
        progress(i + 1, frames.size(), "wrote " + raw + " and " + jpg);
    }
    json_object_object_add(report, "frames", frameList);
    json_object_object_add(report, "outputs", outputs);
    if (status == kExitOk && (pipe.report || wrapper)) {
        if (json_object* result = writeFirstSlotResult(request.record(), opt.outDir, &error)) {
            json_object_object_add(report, "result", result);
        } else {
            std::fprintf(stderr, "quorvel-sim: result: %s\n", error.c_str());
        }
    }
    if (json_object* wm = writeWatermarkOutputs(s, request.record(), opt.outDir, &error))
        json_object_object_add(report, "watermark", wm);
    json_object_object_add(report, "request", request.describe());
    if (json_object* face = faceInfo.report(opt.outDir, s.deviceRoot)) json_object_object_add(report, "face_info", face);
    if (json_object* burst = blurless.report(s, opt.outDir)) json_object_object_add(report, "blurless", burst);
    if (json_object* f = fusionReport(s, opt.outDir)) json_object_object_add(report, "fusion", f);
    if (json_object* bokeh = bokehReport(s, frames, request.record())) {
        bokehRun.addToReport(bokeh);
        addBokehDebugReport(s, request.record(), bokeh);
        if (json_object* p = bokehParallel.report(s, opt.outDir)) json_object_object_add(bokeh, "parallel", p);
        json_object_object_add(report, "bokeh", bokeh);
    }
    if (json_object* errors = errorRecordsReport(s.deviceRoot)) json_object_object_add(report, "error_records", errors);

    const std::string reportPath = opt.outDir + "/report.json";
    if (json_object_to_file_ext(reportPath.c_str(), report, JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_NOSLASHESCAPE) != 0) {
        std::fprintf(stderr, "quorvel-sim: cannot write %s: %s\n", reportPath.c_str(), json_util_get_last_err());
        status = kExitBadInput;
    }
    json_object_put(report);

    std::printf("scenario %s: %zu frame%s, library %s\n", s.name.c_str(), frames.size(),
                frames.size() == 1 ? "" : "s", lib.path().c_str());
    for (const std::string& line : stepLines) std::printf("  %s\n", line.c_str());
    for (const std::string& line : priorLines) std::printf("%s\n", line.c_str());
    for (const std::string& line : pipe.lines) std::printf("%s\n", line.c_str());
    for (const std::string& line : decision.lines) std::printf("%s\n", line.c_str());
    for (const std::string& line : nodeLines) std::printf("%s\n", line.c_str());
    std::printf("outputs and report in %s\n", opt.outDir.c_str());
    if (!pipe.runnable) {
        std::fprintf(stderr, "quorvel-sim: pipeline: %s\n", pipe.error.c_str());
        if (status == kExitOk) status = kExitPipeline;
    }
    if (!decision.ok) {
        std::fprintf(stderr, "quorvel-sim: %s\n", decision.error.c_str());
        if (status == kExitOk) status = kExitPipeline;
    }
    return status;
}

}  // namespace

// The faults the host recorded during the run (a buffer released while locked, an unknown handle,
// a double free, ...) and the locks left on live buffers, one line each on stderr.
bool hostFaultsReported() {
    const uint64_t faults = dizhost_fault_count();
    for (uint64_t i = 0; i < faults; ++i) {
        char line[1024];
        if (dizhost_fault_line(i, nullptr, line, sizeof(line)) == 0)
            std::fprintf(stderr, "quorvel-sim: host fault: %s\n", line);
    }
    const long locks = dizhost_locks_outstanding();
    if (locks != 0) {
        std::string held(dizhost_locked_buffers(nullptr, 0), '\0');
        dizhost_locked_buffers(&held[0], held.size());
        std::fprintf(stderr, "quorvel-sim: host fault: %ld lock(s) left on live buffers\n%s", locks, held.c_str());
    }
    return faults != 0 || locks != 0;
}

int main(int argc, char** argv) {
    Options opt;
    const int rc = parseArgs(argc, argv, &opt);
    if (rc >= 0) return rc;
    const int status = run(opt);
    return hostFaultsReported() && status == kExitOk ? kExitHostFault : status;
}
