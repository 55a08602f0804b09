// Skin uniformity: the tuning table, the skin-colour target, the engine kept for one geometry and
// the run on slot 0 with the platform's faces scaled to the image.
#include "skinuniformity/VimoSkinUniformity.h"

#include <sys/time.h>

#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "facewhiten/TzFaceLibrary.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {

namespace {

// Evens out skin tones by running a separately loaded library on the image, with a colour target
// chosen from light level, colour temperature and gender. Registering binds the library and stores
// the region; each run then reads the faces, has tzface::Run prepare the image with
// skinUniformityInit as its engine builder, and calls the library. The engine is kept while the
// image geometry stays the same, so the tuning table is reloaded just when a new one is built. The
// binding, the engine and state() outlive a run, and the time of the last successful run feeds the
// reported estimate.
constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/sudump/";
const tzface::Library kLib{"/odm/lib64/libSkinUniformity_Cap.so", "tz_su", "gSkinUniformityLib",
                           "skinUniformityLoadLib", diztag::ALGO_SKIN_UNIFORMITY};

tzface::Binding* gSkinUniformityLib = nullptr;
tzface::Engine gEngine;

using skinuniformity::state;

int64_t nowMs(const timeval& t) { return int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000; }

// Gives 0 when properties are disabled, or when this one is unset or empty, as property_get
// returns the text length. Text that is not a number also gives 0 through atoi.
int dumpLevel() {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("vendor.tavro.skinuniformity.dump", value, "") <= 0) return 0;
    return std::atoi(value);
}

}  // namespace

namespace skinuniformity {

Tuning defaultTuning() {
    Tuning t{};
    const int32_t bounds[6] = {100, 300, 480, 2700, 3800, 5000};
    // The first three bounds are for light and the last three for colour temperature, both
    // ascending as the class tests in getSkinColorTarget need.
    std::memcpy(t.lux, bounds, sizeof(t.lux));
    std::memcpy(t.cct, bounds + 3, sizeof(t.cct));
    const int32_t a[6] = {112, 150, 10, 10, 6, 6};
    const int32_t b[6] = {0, 0, 10, 10, 6, 6};
    // All sixteen light and temperature cells of a component get the same value, so with these
    // defaults the target depends on the gender set alone: 112 and 150 against 0 and 0 in the
    // first two components.
    for (int k = 0; k < 6; ++k)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                t.setA[k][r][c] = a[k];
                t.setB[k][r][c] = b[k];
            }
    return t;
}

State& state() {
    static State s;
    return s;
}

bool registered() { return gSkinUniformityLib != nullptr; }

}  // namespace skinuniformity

int getCountryRegion() { return tzface::countryRegion(); }

// Replaces the whole table or leaves it as it was. The exact word count is checked first because
// the copy takes the size of Tuning without looking at the source again.
void getJsonParams(AlgoProcessData*) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.skincoloruniformity", &data, &count, "");
    if (data == nullptr || count != size_t(skinuniformity::kTuningWords)) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "skin color uniformity json para get failed !!!");
        return;
    }
    std::memcpy(&state().tuning, data, sizeof(skinuniformity::Tuning));
}

// Falls back in stages: a missing tag returns what has been filled in so far. Without the light
// value, for example, the result has the real colour temperature but still the default light
// index, orientation and first cell of set A.
SkinColorTarget getSkinColorTarget(AlgoProcessData* data, int genderValue) {
    const skinuniformity::Tuning& t = state().tuning;
    SkinColorTarget out{5000, 320, {}, {}, 90};
    for (int k = 0; k < 6; ++k) out.target[k] = uint8_t(t.setA[k][0][0] & 0xFF);
    camera_metadata* meta = tzface::requestMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "metaAddr is NULL!");
        return out;
    }
    int32_t cct = 0;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.pf.colortemperature"), &cct)) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "com.tavro.pf.colortemperature is null");
        return out;
    }
    out.colorTemperature = cct == 0 ? 6500 : cct;
    float lux = 0.0f;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &lux)) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "com.qti.chi.statsaec.AecLux is null");
        return out;
    }
    const int32_t index = hybridraw::toInt32(double(lux) + 0.5);
    // A reading of 0 is replaced by 150, as a colour temperature of 0 is by 6500. With the default
    // bounds those two give light class 2 and temperature class 3.
    out.luxIndex = index == 0 ? 150 : index;
    // The light class falls as the index rises, while the temperature class rises with the
    // temperature. With the default bounds, index 320 is above 300 but not 480 and gives class 1,
    // and 4000 lies between 3800 and 5000 and gives class 2. A light index equal to a bound goes
    // to the darker-numbered higher class, and a temperature equal to a bound also goes to the
    // higher class.
    const int luxClass = out.luxIndex > t.lux[2] ? 0 : out.luxIndex > t.lux[1] ? 1 : out.luxIndex > t.lux[0] ? 2 : 3;
    const int cctClass = out.colorTemperature < t.cct[0]   ? 0
                         : out.colorTemperature < t.cct[1] ? 1
                         : out.colorTemperature < t.cct[2] ? 2
                                                           : 3;
    const int32_t(*set)[4][4] = genderValue != 0 ? t.setA : t.setB;
    for (int k = 0; k < 6; ++k) out.target[k] = uint8_t(set[k][luxClass][cctClass] & 0xFF);
    int32_t orientation = 90;
    if (hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.preview.orientation"), &orientation))
        out.orientation = orientation;
    else
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "get face_orientation fail, com.tavro.preview.orientation is null");
    return out;
}

int skinUniformityLoadLib() { return tzface::loadLib(gSkinUniformityLib, kLib); }

int skinUniformityRegister(AlgoProcessData*) {
    DIZTraceScope trace("skinUniformityRegister");
    AutoMemCalculator meter("skinUniformity");
    if (tzface::registerLib(gSkinUniformityLib, kLib) != 0) return -1;
    state().region = getCountryRegion();
    return 0;
}

int skinUniformityUnregister(AlgoProcessData*) {
    DIZTraceScope trace("skinUniformityUnregister E");
    tzface::unregisterLib(gSkinUniformityLib, gEngine, kLib);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "skinUniformityUnregister X!");
    return 0;
}

// Averages the old estimate with the last run's time, so 200 and 100 give 150. This happens on
// each call with a non-null info, not once per run: asking again without a new run gives 125.
int skinUniformityGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    skinuniformity::State& s = state();
    s.estimate = int32_t((int64_t(s.estimate) + int32_t(uint32_t(uint64_t(s.lastRunMs)))) / 2);
    info->processTimeEstimate = s.estimate;
    info->runTimeMemSize = 100;
    return 0;
}

// Keeps the current engine when the geometry matches. Otherwise the old one is dropped before the
// new one is built, and the new size is stored only after the library returned an engine.
int skinUniformityInit(ImageSizeInfo* size, AlgoProcessData* data) {
    if (size == nullptr || gSkinUniformityLib == nullptr) return -1;
    if (tzface::sameGeometry(gEngine, *size)) return 0;
    tzface::dropEngine(gSkinUniformityLib, gEngine, kLib);
    getJsonParams(data);
    SkinUniformityInitRecord record{};
    record.size = *size;
    record.region = state().region;
    record.two = 2;
    record.one9 = 1;
    record.one10 = 1;
    gEngine.engine = tzface::entry<void* (*)(SkinUniformityInitRecord*)>(gSkinUniformityLib->init)(&record);
    if (gEngine.engine == nullptr) return -1;
    gEngine.cached = *size;
    return 0;
}

// Returns 0 just when the library ran without error; an image without faces also gives -1. The
// time is stored on success alone, so failed runs do not shift the estimate.
int skinUniformityProcess(AlgoProcessData* data) {
    DIZTraceScope trace("skinUniformityProcess");
    AutoTimeCalculater timer("skinUniformityProcess", 0, 0);
    timeval start{};
    gettimeofday(&start, nullptr);
    camera_metadata* meta = tzface::requestMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "metaAddr is NULL");
        return -1;
    }
    if (gSkinUniformityLib == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "gSkinUniformityLib is null!");
        return -1;
    }
    const tzface::FaceSet found = tzface::readFaces(data, meta, diztag::ALGO_SKIN_UNIFORMITY);
    if (found.count == 0) {
        DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "FaceNum is 0, no need do process, return");
        return -1;
    }
    tzface::Run run;
    if (!run.start(data, found, kLib, &skinUniformityInit, "face_rect invalid!")) return -1;
    // The library gets a pointer to this value, and static storage keeps the address valid after
    // the call. The separate assignment is needed because a static initialiser runs once.
    static int32_t gender = 0;
    gender = found.gender;
    const SkinColorTarget target = getSkinColorTarget(data, found.gender);
    const int level = dumpLevel();
    if (level >= 1 && createDumpDirectory(kDumpFolder) == -1)
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "createDumpDirectory: %s failed !!", kDumpFolder);
    uint8_t zeroBlock[16] = {};
    SkinUniformityFaces faces{};
    faces.count = found.count;
    faces.gender = &gender;
    faces.rects = run.rects;
    faces.zeroBlock = zeroBlock;
    // Copies the leading bytes of SkinColorTarget, so the order of its fields is part of what the
    // library reads. The orientation is set separately below.
    std::memcpy(faces.target, &target, sizeof(faces.target));
    faces.orientation = target.orientation;
    faces.tuningWord = state().tuning.word198;
    faces.dumpLevel = level;
    faces.dumpFolder = kDumpFolder;
    const int rc = tzface::entry<int (*)(void*, FaceWhitenImage*, SkinUniformityFaces*)>(
        gSkinUniformityLib->process)(gEngine.engine, &run.image, &faces);
    if (rc != 0) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "process failed, result:%d", rc);
        return -1;
    }
    timeval end{};
    gettimeofday(&end, nullptr);
    state().lastRunMs = nowMs(end) - nowMs(start);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "SkinUniformity Capture process_time:%lld", static_cast<long long>(state().lastRunMs));
    return 0;
}

}  // namespace android
