// Face whitening: the region code, the engine kept for one geometry, and the run on slot 0 with
// the platform's faces scaled to the image.
#include "facewhiten/VimoFaceWhiten.h"

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {

namespace {

// Lightens faces through a library reached by the path and symbol names in kLib. Registering binds
// the library and notes the region code. The init builds one engine for the current image
// geometry, and the process call passes that engine the image, the scaled face rectangles, a
// strength and a table type. Binding, engine and state record are shared by the whole process, and
// init and process both refuse to run until the binding exists.
const tzface::Library kLib{"/odm/lib64/libFaceWhiten.so", "tz_fw", "gFaceWhitenLib", "faceWhitenLoadLib",
                           diztag::ALGO_FACE_WHITEN};

tzface::Binding* gFaceWhitenLib = nullptr;
tzface::Engine gEngine;

using facewhiten::state;

// The JSON entry is eight floats in two sets of four: type 1 reads entries 0 to 3, any other type
// 4 to 7. The caller must therefore set s.type first. Any other count leaves the defaults of 30,
// 0.4, 4500 and 3200.
void readTuning(facewhiten::State& s) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.facewhiten", &data, &count, "");
    // Reset before the check, so that a failed read does not leave the values of an earlier type
    // in place.
    s.tuning = facewhiten::Tuning{};
    if (data != nullptr && count == 8) {
        const float* v = static_cast<const float*>(data) + (s.type == 1 ? 0 : 4);
        s.tuning = facewhiten::Tuning{v[0], v[1], v[2], v[3]};
    } else {
        DIZ_LOGE(ALGO_FACE_WHITEN, "face whiten json para get failed !!!");
    }
    DIZ_LOGI(ALGO_FACE_WHITEN, "JsonParams, level:%f, thresholds:[%f, %f, %f]", double(s.tuning.level),
             double(s.tuning.lumaThreshold), double(s.tuning.upperCct), double(s.tuning.lowerCct));
}

}  // namespace

namespace facewhiten {

State& state() {
    static State s;
    return s;
}

bool registered() { return gFaceWhitenLib != nullptr; }

// Level 30 with ratio 1.25 gives 30 + 25 = 55. A ratio below 1 weakens, and the result may go
// negative: ratio 0.5 gives 30 - 50 = -20.
int32_t strengthOf(float level, float ratio) { return dizcommon::saturatedInt32(level + (ratio - 1.0f) * 100.0f); }

// The order of the tests decides: face brightness wins over colour temperature. With the default
// tuning, luma 0.3 gives 1 whatever the temperature; luma 0.5 gives 2 at 5000, 3 at 3000 and 0 at
// 4000. Values equal to a bound fall through to 0. Type 2 answers 0 before any metadata is read.
int32_t getSkinLutType(AlgoProcessData* data, camera_metadata* meta) {
    const State& s = state();
    if (s.type == 2) return 0;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "metaAddr is NULL!");
        return 0;
    }
    float luma = 0.0f;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.aec.faceLumaRatio"), &luma))
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLumaRatio is NULL!");
    if (luma < s.tuning.lumaThreshold) return 1;
    int32_t cct = 0;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.pf.colortemperature"), &cct))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.pf.colortemperature is null");
    if (float(cct) > s.tuning.upperCct) return 2;
    if (float(cct) < s.tuning.lowerCct) return 3;
    return 0;
}

}  // namespace facewhiten

int faceWhitenLoadLib() { return tzface::loadLib(gFaceWhitenLib, kLib); }

// The region is read only after the library is bound, and must be in the state before
// faceWhitenInit copies it into the engine's record.
int faceWhitenRegister(AlgoProcessData*) {
    DIZTraceScope trace("faceWhitenRegister");
    if (tzface::registerLib(gFaceWhitenLib, kLib) != 0) return -1;
    state().region = tzface::countryRegion();
    return 0;
}

int faceWhitenUnregister(AlgoProcessData*) {
    DIZTraceScope trace("faceWhitenUnregister E");
    tzface::unregisterLib(gFaceWhitenLib, gEngine, kLib);
    DIZ_LOGI(ALGO_FACE_WHITEN, "faceWhitenUnregister X!");
    return 0;
}

int faceWhitenGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 15;
    info->runTimeMemSize = 100;
    return 0;
}

int faceWhitenInit(FImageSizeInfo* size, AlgoProcessData* data) {
    facewhiten::State& s = state();
    if (size == nullptr || data == nullptr || gFaceWhitenLib == nullptr) return -1;
    if (tzface::sameGeometry(gEngine, *size)) return 0;
    // The old engine goes before the new type and tuning are read, since it was built from the
    // former ones.
    tzface::dropEngine(gFaceWhitenLib, gEngine, kLib);
    // The word after the capture mode: 1 a front capture.
    s.type = data->cameraId == 1 ? 1 : 2;
    DIZ_LOGI(ALGO_FACE_WHITEN, "face whiten type: %d", s.type);
    readTuning(s);
    FaceWhitenInitRecord record{};
    record.size = *size;
    record.region = s.region;
    record.lutFolder = "/odm/etc/camera/fw_lut/";
    record.type = s.type;
    record.one = 1;
    gEngine.engine = tzface::entry<void* (*)(FaceWhitenInitRecord*)>(gFaceWhitenLib->init)(&record);
    if (gEngine.engine == nullptr) return -1;
    // The size is recorded only once an engine exists, so a failed creation is not noted as a
    // match for this geometry.
    gEngine.cached = *size;
    return 0;
}

// The answer -1 covers real failures as well as a capture that needs no whitening; only the log
// tells them apart.
int faceWhitenProcess(AlgoProcessData* data) {
    DIZTraceScope trace("faceWhitenProcess");
    AutoTimeCalculater timer("faceWhitenProcess", 0, 0);
    camera_metadata* meta = tzface::requestMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "metaAddr is NULL");
        return -1;
    }
    if (gFaceWhitenLib == nullptr) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "gFaceWhitenLib is null!");
        return -1;
    }
    const tzface::FaceSet found = tzface::readFaces(data, meta, diztag::ALGO_FACE_WHITEN);
    int32_t beauty = 0;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.facebeauty.level"), &beauty))
        DIZ_LOGE(ALGO_FACE_WHITEN, "com.tavro.facebeauty.level is NULL!");
    // Only level 0 counts as beauty off; any other value, negative ones included, skips the run.
    if (found.count == 0 || beauty != 0) {
        DIZ_LOGI(ALGO_FACE_WHITEN, "no need do process, return");
        return -1;
    }
    // The run owns the image and rectangles that the library gets by pointer, so it has to stay in
    // scope until the process call returns.
    tzface::Run run;
    if (!run.start(data, found, kLib, &faceWhitenInit, "malloc failed")) return -1;
    float ratio = 1.0f;
    if (!hybridraw::firstValue(hybridraw::vendorTag(data, meta, "com.tavro.facewhiten.adjratio"), &ratio)) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "com.tavro.facewhiten.adjratio is NULL!");
        // Ratio 1 makes the strength equal to the tuned level.
        ratio = 1.0f;
    }
    int32_t strength[4] = {facewhiten::strengthOf(state().tuning.level, ratio), 0, 0, 0};
    FaceWhitenFaces faces{};
    faces.count = found.count;
    faces.rects = run.rects;
    faces.strength = strength;
    faces.lutType = facewhiten::getSkinLutType(data, meta);
    const int rc = tzface::entry<int (*)(void*, FaceWhitenImage*, FaceWhitenFaces*)>(gFaceWhitenLib->process)(
        gEngine.engine, &run.image, &faces);
    if (rc != 0) {
        DIZ_LOGE(ALGO_FACE_WHITEN, "process failed, result:%d", rc);
        return -1;
    }
    DIZ_LOGI(ALGO_FACE_WHITEN, "faceWhitenProcess X, result:%d", rc);
    return 0;
}

}  // namespace android
