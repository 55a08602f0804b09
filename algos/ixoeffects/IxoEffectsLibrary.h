// The Ixo human-effects libraries as colour retention and video bokeh drive them: the library
// with its two exported entries and function table, and the algorithm handle created from the
// library's default config, the cache folder and the model file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZInterfaceLog.h"
#include "dizcommon/DIZLayout.h"
#include "singleblur/CaptureBlurCommon.h"

namespace android {
namespace ixoeffects {

// The fields the steps set in a library's config (64 or 56 bytes as the library has it).
struct EffectsConfig {
    int32_t mode;
    int32_t flag;
    uint8_t reserved8[8];
    const void* model;
    uint64_t modelSize;
    const char* cacheDir;
    const char* libraryDir;
    uint8_t reserved48[16];
};
DIZ_CHECK_OFFSET(EffectsConfig, cacheDir, 32);
DIZ_CHECK_SIZE(EffectsConfig, 64);

// An image record of the process entry (80 bytes; retention reads the first 72).
struct EffectsImage {
    int32_t code0;
    int32_t code1;
    uint8_t reserved8[8];
    uint8_t* image;
    uint64_t size;
    int32_t width;
    int32_t height;
    int32_t orientation;
    uint8_t reserved44[36];
};
DIZ_CHECK_OFFSET(EffectsImage, image, 16);
DIZ_CHECK_OFFSET(EffectsImage, orientation, 40);
DIZ_CHECK_SIZE(EffectsImage, 80);

// The lines of the model read and the create, which the generations give apart.
enum class ModelLines {
    // A missing file at info level; without model data (but after a failed seek) the fill and
    // the create fail; the create's status line.
    RetentionFirst,
    // The fill failure only for a file that opened and gave no data.
    RetentionSecond,
    // The fill failure whenever there is no model data; the model size line.
    VideoBokeh,
};

// One step generation's library, layout and texts.
struct LibrarySpec {
    const DIZLogModule* tag;
    const char* library;
    size_t tableBytes;
    int apiPatch;        // third number of the get-api and default-config calls
    size_t configBytes;
    int configMode;      // config word 0
    int versionSlot;     // -1: not read
    int createSlot, setParamSlot, destroySlot, processSlot;
    const char* model;
    const char* memoryScope;
    const char* openFailLine;     // "%s": the loader's error text
    const char* versionLine;      // "%s": the version text
    const char* cachePrefix;      // of the cache folder lines
    const char* initFailLine;
    const char* estimateKey;
    ModelLines modelLines;
    int (*logLevel)();
    // Generations with entries and config layouts of their own.
    const char* defaultConfigSymbol = "_ixo_human_effects_init_default_config";
    const char* getApiSymbol = "_ixo_human_effects_get_api_impl";
    int apiMajor = 1;
    int apiMinor = 0;
    // Writes the fields the step sets into the config (null: EffectsConfig's layout).
    void (*fillConfig)(uint8_t* config, const char* cacheDir, const char* libraryDir) = nullptr;
    // Puts the model into the config (with fillConfig).
    void (*setModel)(uint8_t* config, const void* model, uint64_t size) = nullptr;
};

struct State {
    void* library = nullptr;
    void* initDefaultConfig = nullptr;
    void* getApiImpl = nullptr;
    void* table[15] = {};
    void* handle = nullptr;
    captureblur::Estimate estimate{270, 200, 270, 270};
};

template <typename Fn>
Fn slot(const State& s, int i) {
    return i >= 0 ? reinterpret_cast<Fn>(s.table[i]) : nullptr;
}

// Register: opens and binds the library (kept open when a later step fails), fills the table,
// sets the log level, logs the version, creates the handle from the model and reads the
// estimate. 0 when a handle exists at the end, else -1.
int registerLibrary(const LibrarySpec& spec, State& s);
// Register's two halves: the library opened and its two entries bound (0 or -1, closed again),
// then the table, log level, version, handle and estimate (0 when a handle exists).
int loadLibrary(const LibrarySpec& spec, State& s);
int initLibrary(const LibrarySpec& spec, State& s);
// Unregister: the handle destroyed and the library closed.
void unregisterLibrary(const LibrarySpec& spec, State& s);
// Whether process may call the library: library, handle and the process and set-parameter
// entries present.
bool ready(const LibrarySpec& spec, const State& s);

// The request's sensor name (null when the frame has none) and the per-sensor angle of key
// (false, *angle untouched, when absent).
const char* sensorName(AlgoProcessData* data);
bool sensorAngle(const char* key, const char* sensor, int32_t* angle);
// The dump of an image when the property asks for one (and debug properties are on).
void dumpImage(const char* property, const char* form, const EffectsImage& image);

}  // namespace ixoeffects
}  // namespace android
