// A simulator scenario: what the host sets up and which exports it calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

enum class MetaType { Byte, Int32, Float, Int64, Double };
const char* metaTypeName(MetaType t);

struct MetaEntry {
    std::string tagName;        // as written; empty when given by number
    uint32_t tag = 0;           // filled when given by number, else resolved later
    bool byNumber = false;
    MetaType type = MetaType::Int32;
    std::vector<int64_t> ints;  // byte, int32, int64
    std::vector<double> reals;  // float, double
    size_t count() const { return ints.empty() ? reals.size() : ints.size(); }
};

struct FrameSpec {
    enum class Source { Generate, File, Jpeg };
    Source source = Source::Generate;
    PixelFormat format = PixelFormat::NV21;
    int width = 0;
    int height = 0;
    int stride = 0;             // bytes per row; 0 for generated and decoded frames
    double ev = 0.0;
    std::string pattern;        // generated frames
    std::string path;           // file and jpeg frames, resolved against the scenario folder
    std::vector<MetaEntry> metadata;  // this frame only, after the common entries
};

struct AlgoRef {
    std::string text;           // name as written, empty when given as a number
    int type = 0;
};

struct Scenario {
    std::string name;
    std::string file;           // "" for the built-in scenario
    std::string deviceRoot;     // "" when not given
    std::vector<std::pair<std::string, std::string>> properties;
    std::string jsonParams;     // "" when not given
    std::vector<std::pair<std::string, std::string>> params;  // request parameter holder
    int captureMode = 0;
    std::vector<AlgoRef> enabledAlgos;
    std::vector<MetaEntry> metadata;  // every frame
    std::vector<FrameSpec> frames;
    std::vector<std::string> steps;
};

// Inputs a request holds (24 slots, the last input followed by the output),
// and limits that keep a frame in memory.
constexpr int kMaxFrames = 23;
constexpr int kMaxDimension = 16384;
constexpr uint64_t kMaxFrameBytes = 512ull << 20;

// The steps the simulator knows, in their usual order.
const std::vector<std::string>& knownSteps();

// Parses and validates a scenario text. baseDir resolves relative paths.
Scenario parseScenario(const std::string& text, const std::string& baseDir);
Scenario loadScenarioFile(const std::string& path);

// Bytes of a frame of the given geometry; throws ScenarioError (naming where)
// on bad geometry or a size beyond kMaxFrameBytes.
uint64_t frameBytes(PixelFormat f, int width, int height, int stride, const std::string& where);

// The sample scenario compiled into the program.
extern const char kBuiltinScenario[];

}  // namespace sim
