/*
 * Loads an effects library at run time, fetches its function table and creates a processing handle
 * from a model file, with everything that differs between libraries supplied by a LibrarySpec.
 * registerLibrary runs loadLibrary and then initLibrary, which needs the symbols found by the
 * former; the library, table and handle are kept in State. unregisterLibrary undoes this in
 * reverse, and ready tells whether processing can start. The remaining helpers look up the sensor
 * name and angle and write debug images.
 */
#include "ixoeffects/IxoEffectsLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {
namespace ixoeffects {

namespace {

constexpr const char* kIxoDir = "/sdcard/Android/data/com.tavro.camera//ixo";
constexpr const char* kCacheDir = "/sdcard/Android/data/com.tavro.camera//ixo/cache77";
constexpr const char* kLibraryDir = "odm/lib64";

using TableFn = int (*)(void* record, int size, int major, int minor, int patch);
using LogLevelFn = void (*)(int level);
using VersionFn = int (*)(const char** text);
using CreateFn = int (*)(void** handle, void* config);
using DestroyFn = int (*)(void** handle);

// dlerror returns null when no error is pending, and the result goes to a %s, so null becomes an
// empty string. Reading also clears the pending error, so call it once per failure.
const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

bool isDir(const char* path) {
    struct ::stat st {};
    return dizfs::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir creates one level at a time, so the parent directory has to exist before the cache
// directory. Failures are only logged, and createHandle goes on either way.
void makeCacheDir(const LibrarySpec& spec) {
    const DIZLogModule& tag = *spec.tag;
    if (isDir(kCacheDir)) {
        DIZ_LOGI_TAG(tag, "%s cache fold already exist", spec.cachePrefix);
        return;
    }
    if (!isDir(kIxoDir) && dizfs::mkdir(kIxoDir, 0775) != 0) {
        DIZ_LOGE_TAG(tag, "%s cache1 fold create failed :%s", spec.cachePrefix, std::strerror(errno));
        return;
    }
    if (dizfs::mkdir(kCacheDir, 0775) != 0)
        DIZ_LOGE_TAG(tag, "%s cache2 fold create failed :%s", spec.cachePrefix, std::strerror(errno));
}

// The model file in a tracked block (null when missing, empty or unreadable).
struct ModelFile {
    void* block = nullptr;
    long size = 0;
    // These two flags let createHandle tell a file that did not open, or could not be measured,
    // from one that opened but gave no data, because each case logs different lines.
    bool opened = false;
    bool seekFailed = false;
};

// Finds the length by seeking to the end, then reads the whole file into one block that the caller
// must free. An empty file has length 0, so nothing is allocated and the block stays null, as
// after a short read.
ModelFile readModel(const LibrarySpec& spec) {
    const DIZLogModule& tag = *spec.tag;
    ModelFile model;
    FILE* f = dizfs::fopen(spec.model, "rb");
    if (f == nullptr) {
        if (spec.modelLines == ModelLines::RetentionFirst)
            DIZ_LOGI_TAG(tag, "VIDEO : model open failed");
        else
            DIZ_LOGE_TAG(tag, "VIDEO : model open failed");
        return model;
    }
    model.opened = true;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        DIZ_LOGE_TAG(tag, "fseek fail");
        std::fclose(f);
        model.seekFailed = true;
        return model;
    }
    void* block = length >= 1 ? DIZMemTrace::Native::malloc(size_t(length), dizBaseName(__FILE__), __LINE__) : nullptr;
    // Every generation drops a model it could not read whole (the first would hand a partial one on).
    if (block != nullptr && std::fread(block, 1, size_t(length), f) != size_t(length)) {
        DIZ_LOGE_TAG(tag, "fread fail length:%d", int(length));
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        block = nullptr;
    }
    std::fclose(f);
    if (spec.modelLines == ModelLines::VideoBokeh) DIZ_LOGI_TAG(tag, "nativeinit model size = %d", int(length));
    if (block == nullptr) DIZ_LOGE_TAG(tag, "VIDEO buffer fill failed ,buff address is %p", block);
    model.block = block;
    model.size = block != nullptr ? length : 0;
    return model;
}

// Reports no status: success shows as a new s.handle, and every failure leaves s.handle as it was.
// The function table must be filled before this runs.
void createHandle(const LibrarySpec& spec, State& s) {
    const DIZLogModule& tag = *spec.tag;
    // Aligned to 8 because the bytes are also accessed as an EffectsConfig, which holds pointers.
    alignas(8) uint8_t config[128] = {};
    // Limits the size told to the library to the local buffer: a spec asking for 200 bytes would
    // pass 128.
    const size_t configBytes = spec.configBytes < sizeof(config) ? spec.configBytes : sizeof(config);
    // The defaults come first, so that the fields set below override them and not the other way
    // round.
    reinterpret_cast<TableFn>(s.initDefaultConfig)(config, int(configBytes), spec.apiMajor, spec.apiMinor, spec.apiPatch);
    makeCacheDir(spec);
    auto* fields = reinterpret_cast<EffectsConfig*>(config);
    if (spec.fillConfig != nullptr) {
        spec.fillConfig(config, kCacheDir, kLibraryDir);
    } else {
        fields->mode = spec.configMode;
        fields->flag = 1;
        fields->cacheDir = kCacheDir;
        fields->libraryDir = kLibraryDir;
    }
    const ModelFile file = readModel(spec);
    void* model = file.block;
    const long modelSize = file.size;
    if (model == nullptr) {
        // The read logged the fill failure of a file that opened and gave no data. The first
        // retention generation goes on with create status 5, except after a failed seek.
        const bool first = spec.modelLines == ModelLines::RetentionFirst && !file.seekFailed;
        // A file that did not open logs the fill failure for RetentionFirst and VideoBokeh. After
        // a failed seek only VideoBokeh logs it, since first is then false. An empty file adds no
        // second fill line, but RetentionFirst still logs the create failure.
        if ((!file.opened || file.seekFailed) && (first || spec.modelLines == ModelLines::VideoBokeh))
            DIZ_LOGE_TAG(tag, "VIDEO buffer fill failed ,buff address is %p", model);
        if (first) DIZ_LOGE_TAG(tag, "VIDEO : create_handle failed");
        return;
    }
    auto create = slot<CreateFn>(s, spec.createSlot);
    if (create != nullptr) {
        if (spec.setModel != nullptr) {
            spec.setModel(config, model, uint64_t(modelSize));
        } else {
            fields->model = model;
            fields->modelSize = uint64_t(modelSize);
        }
        void* handle = nullptr;
        const int status = create(&handle, config);
        if (spec.modelLines == ModelLines::RetentionFirst)
            DIZ_LOGI_TAG(tag, "create_handle IXOHUMStatus status =  %d ", status);
        if (status != 0 || handle == nullptr) {
            DIZ_LOGE_TAG(tag, "VIDEO : create_handle failed");
        } else {
            // A handle of an earlier register is destroyed, not dropped.
            void* old = s.handle;
            // The old handle goes only after the new one exists, so a failed create does not cost
            // a working handle. Destroy gets the address of a local copy, so what it writes there
            // does not touch s.handle.
            if (old != nullptr && slot<DestroyFn>(s, spec.destroySlot) != nullptr) slot<DestroyFn>(s, spec.destroySlot)(&old);
            s.handle = handle;
        }
    }
    // Reached after a successful create, a failed one and a table without a create entry, so the
    // model block is freed on each of these paths. The config still points to it and must not be
    // used afterwards.
    DIZMemTrace::Native::free(model, dizBaseName(__FILE__), __LINE__);
}

}  // namespace

int loadLibrary(const LibrarySpec& spec, State& s) {
    const DIZLogModule& tag = *spec.tag;
    DIZTraceScope trace("loadlib");
    // A library still open from an earlier register is reused. RTLD_NODELETE keeps it mapped after
    // dlclose, so its static data is not set up afresh by a later load.
    if (s.library == nullptr) s.library = dizfs::dlopen(spec.library, RTLD_NODELETE);
    if (s.library == nullptr) {
        DIZ_LOGE_TAG(tag, "%s %s", spec.openFailLine, loaderError());
        return -1;
    }
    s.initDefaultConfig = dizfs::dlsym(s.library, spec.defaultConfigSymbol);
    // The second lookup is skipped when the first failed. One null test then covers both, and the
    // loader error still belongs to the lookup that failed.
    s.getApiImpl = s.initDefaultConfig != nullptr ? dizfs::dlsym(s.library, spec.getApiSymbol) : nullptr;
    if (s.getApiImpl == nullptr) {
        if (s.initDefaultConfig == nullptr)
            DIZ_LOGE_TAG(tag, "dlsym init_default_config failed: %s", loaderError());
        else
            DIZ_LOGE_TAG(tag, "dlsym get_api_impl failed: %s", loaderError());
        dizfs::dlclose(s.library);
        s.library = nullptr;
        return -1;
    }
    return 0;
}

int initLibrary(const LibrarySpec& spec, State& s) {
    const DIZLogModule& tag = *spec.tag;
    // Cleared first so that entries the library does not fill stay null; the checks on the slots
    // below and in ready depend on that.
    std::memset(s.table, 0, sizeof(s.table));
    reinterpret_cast<TableFn>(s.getApiImpl)(s.table, int(spec.tableBytes), spec.apiMajor, spec.apiMinor, spec.apiPatch);
    if (auto logLevel = slot<LogLevelFn>(s, 0)) logLevel(spec.logLevel());
    if (auto version = slot<VersionFn>(s, spec.versionSlot)) {
        const char* text = nullptr;
        version(&text);
        if (text != nullptr) DIZ_LOGI_TAG(tag, "%s %s", spec.versionLine, text);
    }
    createHandle(spec, s);
    if (s.handle == nullptr) {
        DIZ_LOGE_TAG(tag, "%s", spec.initFailLine);
        return -1;
    }
    captureblur::readEstimate(tag, s.estimate, spec.estimateKey);
    return 0;
}

// When initLibrary fails, the library stays open in State: another register reuses it, and
// unregisterLibrary closes it.
int registerLibrary(const LibrarySpec& spec, State& s) {
    AutoMemCalculator meter(spec.memoryScope);
    if (loadLibrary(spec, s) != 0) return -1;
    return initLibrary(spec, s);
}

// The handle is destroyed while the library is still open, because the destroy function lives in
// it. Both fields are reset, so a second call does nothing. The table keeps its old entries, which
// is why ready tests library and handle as well.
void unregisterLibrary(const LibrarySpec& spec, State& s) {
    if (s.handle != nullptr) {
        void* handle = s.handle;
        if (auto destroy = slot<DestroyFn>(s, spec.destroySlot)) destroy(&handle);
        s.handle = nullptr;
    }
    if (s.library != nullptr) dizfs::dlclose(s.library);
    s.library = nullptr;
}

bool ready(const LibrarySpec& spec, const State& s) {
    return s.library != nullptr && s.handle != nullptr && slot<void*>(s, spec.processSlot) != nullptr &&
           slot<void*>(s, spec.setParamSlot) != nullptr;
}

// Needs a non-null data. The returned text is not copied here, and null means that the tag map,
// the metadata or the tag is missing.
const char* sensorName(AlgoProcessData* data) {
    void* sensor = nullptr;
    if (data->vendorTagMap == nullptr || data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], *data->vendorTagMap, "com.tavro", "SensorName", &sensor) != 0)
        return nullptr;
    return static_cast<const char*>(sensor);
}

// On false, angle is left untouched, so a caller can set a default beforehand. Only the first
// value of the entry is copied, even when it holds several.
bool sensorAngle(const char* key, const char* sensor, int32_t* angle) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, sensor) != 0 || value == nullptr || count == 0) return false;
    std::memcpy(angle, value, sizeof(*angle));
    return true;
}

void dumpImage(const char* property, const char* form, const EffectsImage& image) {
    if (stepinput::propertyInt(property, 0) == 0) return;
    char stamp[64] = {};
    getFormatTime(stamp, sizeof(stamp));
    char name[256];
    // form has to take two strings, the path and the time stamp, and then width, height and
    // orientation in this order. A name longer than 255 characters is cut off.
    std::snprintf(name, sizeof(name), form, DIZDump::getDumpPath().c_str(), stamp, image.width, image.height,
                  image.orientation);
    DIZDump::dumpImage(name, image.image, size_t(image.size));
}

}  // namespace ixoeffects
}  // namespace android
