/*
 * Turns a JSON description of a face beauty request, plus an optional binary face block, into a
 * JSON report of the adjusted beauty parameters. run registers the vendor tags, fills a request,
 * extracts its metadata and faces, then takes them through file loading, origin update and
 * adjustment in that order. The small helpers ahead of it read values out of the description or
 * turn native structs into JSON nodes for the report. Input that run rejects comes back through
 * the same string result, as an object with a single "error" key.
 */
#include "fb_adjust_run.h"

#include <json.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "DIZFileSystem.h"
#include "face_request.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsNames.h"
#include "facebeauty/v0/AiFaceBeauty/FbDebugCommand.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjustFactory.h"
#include "facebeauty/v0/FaceBeautyFaces.h"
#include "facebeauty/v0/FaceBeautyRequest.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"

namespace fbadjust {

namespace {

using fbparse::kDefaultKeys;

// The result is borrowed from o and must not be released by the caller. A null parent, a missing
// key and an explicit JSON null all give nullptr, so callers need just one check.
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o != nullptr && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// The fallback covers a missing or null key only. A value of another type goes through json-c's
// conversion, so the string "12" reads as 12 and a non-numeric string as 0, not as the fallback.
int intOf(json_object* o, const char* key, int fallback) {
    json_object* v = member(o, key);
    return v != nullptr ? json_object_get_int(v) : fallback;
}

// The caller owns the returned array, normally passing it straight to json_object_object_add,
// which takes the reference over. Each float is widened to double, so 0.1f is reported with its
// float rounding visible, as about 0.100000001.
json_object* floats(const float* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_double(v[i]));
    return a;
}

json_object* ints(const int32_t* v, int n) {
    json_object* a = json_object_new_array();
    for (int i = 0; i < n; ++i) json_object_array_add(a, json_object_new_int(v[i]));
    return a;
}

json_object* strengths(const FaceBeautyParam_t& p) {
    json_object* o = json_object_new_object();
    for (int s = 0; s < kFbFeatures; ++s) json_object_object_add(o, kDefaultKeys[s], json_object_new_double(p.value[s]));
    json_object_object_add(o, "skinLutType", json_object_new_int(p.skinLutType));
    return o;
}

json_object* metaJson(const face_beauty_meta_t& m) {
    json_object* o = json_object_new_object();
    auto add = [o](const char* k, int v) { json_object_object_add(o, k, json_object_new_int(v)); };
    add("deviceOrientation", m.deviceOrientation);
    add("faceBeautyLevel", m.faceBeautyLevel);
    json_object_object_add(o, "customBeautyParam", ints(m.customBeautyParam, 8));
    add("iso", m.iso);
    json_object_object_add(o, "sensorName", json_object_new_string(m.sensorName));
    json_object_object_add(o, "locale", json_object_new_string(m.locale));
    json_object_object_add(o, "region", json_object_new_string(m.region));
    add("faceBeautyVersion", m.faceBeautyVersion);
    add("colorTemperature", m.colorTemperature);
    add("hdrSceneState", m.hdrSceneState);
    add("previewFaceNum", m.previewFaceNum);
    json_object_object_add(o, "faceLumaRatio", json_object_new_double(m.faceLumaRatio));
    json_object_object_add(o, "faceLuma", ints(m.faceLuma, 4));
    add("makeupType", m.makeupType);
    add("makeupValue", m.makeupValue);
    add("faceBeautyEnable", m.faceBeautyEnable);
    add("aiMakeupState", m.aiMakeupState);
    json_object_object_add(o, "portraitBeautyParam", ints(m.portraitBeautyParam, 5));
    add("portraitParamEnable", m.portraitParamEnable);
    add("supportMakeup", m.supportMakeup);
    return o;
}

json_object* analysisJson(const FaceInfoAnalyse& a) {
    json_object* o = json_object_new_object();
    // Everything passes through an int parameter, so a bool getter shows up as 0 or 1 rather than
    // as true or false.
    auto add = [o](const char* k, int v) { json_object_object_add(o, k, json_object_new_int(v)); };
    add("eyeClose", a.isEyeClose());
    add("eyeCover", a.isEyeCover());
    add("faceCover", a.isFaceCover());
    add("mouthCover", a.isMouthCover());
    add("noseCover", a.isNoseCover());
    add("bigDegree", a.isBigDegree());
    add("smallFace", a.isSmallFace());
    add("raceKnown", a.hasRaceInfo());
    const RegionRatioInfo r = a.getRegionRatioInfo();
    // Reads eight consecutive floats starting at fullFaceRatio, so the array order is the
    // declaration order of the struct. Adding, removing or moving a field there changes this
    // output.
    json_object_object_add(o, "regionRatios", floats(&r.fullFaceRatio, 8));
    add("faceShape", a.getFaceShape());
    add("race", a.getRaceInfo());
    add("humanType", a.getHumanType());
    add("skinLuma", a.getFaceSkinLuma());
    add("faceNum", a.getFaceNum());
    add("gender", a.getGender());
    add("age", a.getAge());
    add("iso", a.getIso());
    add("skinType", a.getSkinType());
    add("countryRegion", a.getCountryRegion());
    json_object_object_add(o, "yaw", json_object_new_double(a.getYaw()));
    json_object_object_add(o, "smallFaceRatio", json_object_new_double(a.getSmallFaceRatio()));
    return o;
}

json_object* subsetJson(const FaceBeautyParamSubset_t& s) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "originFbParam", strengths(s.originFbParam));
    json_object_object_add(o, "inputFbParamScale", floats(s.inputFbParamScale, kFbFeatures));
    json_object_object_add(o, "raceAdjustRatio", floats(s.raceAdjustRatio, kFbFeatures));
    json_object_object_add(o, "ageGenderRegionAdjustRatio", floats(s.ageGenderRegionAdjustRatio, kFbFeatures));
    json_object_object_add(o, "countryRegionRatio", floats(s.countryRegionRatio, kFbFeatures));
    // The three flattened arrays below depend on struct layout in the same way: 12 floats across
    // the curve entries, 4 ints from iso onwards and 15 floats from iso onwards. The counts must
    // follow any change to those types.
    json_object_object_add(o, "attrAdjustCurve", floats(&s.attrAdjustCurve[0].minParamRatio, 12));
    json_object_object_add(o, "bp_params", ints(&s.bp_params.iso, 4));
    json_object_object_add(o, "isoAdjustRatio", floats(&s.isoAdjustRatio.iso, 15));
    return o;
}

// The match is exact and case-sensitive, and 0 stands for an unknown name, which run turns into an
// error.
uint32_t standardTag(const std::string& name) {
    if (name == "sensitivity") return ANDROID_SENSOR_SENSITIVITY;
    if (name == "post_raw_boost") return ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST;
    if (name == "jpeg_orientation") return ANDROID_JPEG_ORIENTATION;
    return 0;
}

std::string error(const std::string& text) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "error", json_object_new_string(text.c_str()));
    // The serialised text belongs to o, so it is copied into s before o is released.
    std::string s = json_object_to_json_string_ext(o, JSON_C_TO_STRING_PRETTY);
    json_object_put(o);
    return s;
}

}  // namespace

std::string run(const std::string& deviceRoot, const std::string& requestText, const std::string& blockPath) {
    json_object* desc = json_tokener_parse(requestText.c_str());
    if (desc == nullptr || !json_object_is_type(desc, json_type_object)) {
        // Malformed text parses to nullptr, while an array or a bare number parses fine but is not
        // an object. Only the latter has something to release, and hold does not exist yet at this
        // point.
        if (desc != nullptr) json_object_put(desc);
        return error("request description is not a JSON object");
    }
    // Frees the description on every later return, including the early error ones. Everything
    // member returns from desc is borrowed, so it stays valid until run ends.
    std::unique_ptr<json_object, decltype(&json_object_put)> hold(desc, json_object_put);
    dizfs::setDeviceRoot(deviceRoot);
    // Names are registered before addVendor uses them further down. The type given here must agree
    // with the template argument there: a name under vendor_float is registered as TYPE_FLOAT and
    // later added with addVendor<float>.
    for (const auto& [group, type] : {std::pair<const char*, int>{"vendor_int", TYPE_INT32},
                                      {"vendor_float", TYPE_FLOAT},
                                      {"vendor_bytes", TYPE_BYTE}}) {
        if (json_object* tags = member(desc, group)) {
            json_object_object_foreach(tags, name, value) {
                (void)value;
                android::DIZVendorTags::registerTag(name, type);
            }
        }
    }
    const int width = intOf(desc, "width", 320), height = intOf(desc, "height", 240);
    facetest::FaceRequest request(1, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    android::AlgoProcessData* r = request.get();
    if (json_object* params = member(desc, "params")) {
        // Non-string values are passed as their JSON text, so 5 and "5" set the same parameter
        // value.
        json_object_object_foreach(params, key, text) request.set(key, json_object_get_string(text));
    }
    if (json_object* tags = member(desc, "int_tags")) {
        json_object_object_foreach(tags, name, values) {
            // Values are read as arrays even for a single number, for example "sensitivity":
            // [400].
            std::vector<int32_t> v;
            for (size_t i = 0; i < json_object_array_length(values); ++i)
                v.push_back(json_object_get_int(json_object_array_get_idx(values, i)));
            if (standardTag(name) == 0) return error(std::string("unknown tag ") + name);
            request.add<int32_t>(standardTag(name), v);
        }
    }
    if (json_object* tags = member(desc, "vendor_int")) {
        json_object_object_foreach(tags, name, values) {
            std::vector<int32_t> v;
            for (size_t i = 0; i < json_object_array_length(values); ++i)
                v.push_back(json_object_get_int(json_object_array_get_idx(values, i)));
            request.addVendor<int32_t>(name, v);
        }
    }
    if (json_object* tags = member(desc, "vendor_float")) {
        json_object_object_foreach(tags, name, values) {
            std::vector<float> v;
            for (size_t i = 0; i < json_object_array_length(values); ++i)
                v.push_back(static_cast<float>(json_object_get_double(json_object_array_get_idx(values, i))));
            request.addVendor<float>(name, v);
        }
    }
    if (json_object* tags = member(desc, "vendor_bytes")) {
        json_object_object_foreach(tags, name, file) {
            // The JSON value is a path, and the whole content of that file becomes the tag
            // payload.
            std::ifstream in(json_object_get_string(file), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            request.addVendor<uint8_t>(name, bytes);
        }
    }
    if (!blockPath.empty()) {
        std::ifstream in(blockPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The size must match exactly, which ties the file to the struct layout of this build. A
        // file that cannot be opened reads as empty and is reported as "face block of 0 bytes".
        if (bytes.size() != sizeof(SnapFaceInfo)) return error("face block of " + std::to_string(bytes.size()) + " bytes");
        // The pointer members of a written block mean nothing here.
        SnapFaceInfo& block = request.block();
        // One copy fills two members from the start of the file, so snapFaceFFdData has to be the
        // first member and snapFaceAttrData has to follow it without a gap.
        std::memcpy(&block.snapFaceFFdData, bytes.data(), sizeof(block.snapFaceFFdData) + sizeof(block.snapFaceAttrData));
    }
    json_object* facing = member(desc, "facing");
    // Anything other than exactly "front", including a missing key, selects camera id 0.
    const bool front = facing != nullptr && std::strcmp(json_object_get_string(facing), "front") == 0;
    r->cameraId = front ? 1 : 0;
    r->capMode = static_cast<android::DIZCapMode>(intOf(desc, "cap_mode", 0));

    face_beauty_meta_t meta;
    // Fields that getAlgoMetaData leaves alone are then reported as 0 or as empty strings. Its
    // result is not checked here, only reported as meta_result.
    std::memset(&meta, 0, sizeof meta);
    const int metaResult = android::getAlgoMetaData(&meta, r);
    // Applied after getAlgoMetaData so that the override wins. A list of [40, 55] changes entries
    // 0 and 1 only, and values past the fourth are ignored.
    if (json_object* lips = member(desc, "lip_saturation"))
        for (size_t i = 0; i < json_object_array_length(lips) && i < 4; ++i)
            meta.lipHSV[i][1] = json_object_get_int(json_object_array_get_idx(lips, i));

    // The request's faces.
    const int faceNum = facebeauty::beautyFaceNum(request.block().snapFaceFFdData.faceNum, meta.previewFaceNum);
    // faces, attrs and later analyses all have kFbMaxFaces slots, and index i means the same face
    // in each.
    std::vector<FaceFfdResult> faces(kFbMaxFaces);
    FaceAttrResult attrs[kFbMaxFaces];
    facebeauty::facesFromBlock(&request.block(), faceNum, faces.data(), attrs);

    // A new handle for the request, as the driver builds it.
    FbCommand command;
    android::faceBeauty_debug(&command);
    configParam_t config{kFaceBeautyLogTag, facebeauty::debugLevel(), 0};
    FaceBeautyConfigParam_t initCfg{};
    initCfg.logTag = config.logTag;
    initCfg.logLevel = config.logLevel;
    ParamAdjustFactory factory(&initCfg);
    FaceBeautyParam param(&config);
    // Computed once and shared by the parameter file choice, the config, the face analysis and the
    // report, so they all work with the same region.
    const int region = getCountryRegion(meta.systemVersion, meta.region, meta.locale);
    param.countryRegion = region;
    // param keeps a pointer to the local command, which therefore has to outlive the factory
    // calls.
    param.fbCommand = &command;
    // The request size fills both size pairs, so they are always equal here.
    facebeauty::RequestFacts facts{front, static_cast<int>(r->capMode), width, height, width, height, 3,
                                   intOf(desc, "flash", 0) != 0};
    fileParseInfo_t info;
    facebeauty::fillFileInfo(meta.sensorName, facts, region, &info);
    // Has to come before fillConfig, which dereferences param.paramSet to build the config.
    factory.getParamFromFile(&param, &info);
    FaceBeautyConfigParam_t cfg;
    facebeauty::fillConfig(meta, facts, *param.paramSet, region, config, &cfg);
    FaceInfoAnalyse analyses[kFbMaxFaces];
    facebeauty::analyseFaces(analyses, faceNum, faces.data(), attrs, width, height, meta.iso,
                             static_cast<CountryRegion_t>(region), &config);
    AppFaceBeautyParam_t app;
    facebeauty::fillApp(meta, request.params().hasValue("support_makeup"), &app);
    param.faceBeautyEnable = meta.faceBeautyEnable;
    // The origin strengths are set first and adjustParameters then works on the same param. The
    // report reads faceSubsets and faceParams only after both calls.
    factory.updateOriginParam(&param, &app, analyses, &cfg);
    factory.adjustParameters(&param, analyses, &cfg);

    json_object* out = json_object_new_object();
    json_object_object_add(out, "meta_result", json_object_new_int(metaResult));
    json_object_object_add(out, "meta", metaJson(meta));
    json_object_object_add(out, "country_region", json_object_new_int(region));
    json_object_object_add(out, "param_file", json_object_new_string(info.sensor_name));
    json_object_object_add(out, "version_id", json_object_new_int(param.paramSet->versionId));
    json_object_object_add(out, "face_num", json_object_new_int(faceNum));
    json_object* list = json_object_new_array();
    // Without faces the loop still runs once, so the list has one entry from slot 0 holding
    // analysis, working and params but no rect, occluded_points or attributes. Two faces give two
    // full entries.
    for (int i = 0; i < (faceNum > 0 ? faceNum : 1); ++i) {
        json_object* f = json_object_new_object();
        if (faceNum > 0) {
            const FaceFfdResult& rec = faces[static_cast<size_t>(i)];
            const int32_t rect[4] = {rec.left, rec.top, rec.right, rec.bottom};
            json_object_object_add(f, "rect", ints(rect, 4));
            int occluded = 0;
            // Only a flag of exactly 1 counts: flags 0, 1, 2, 1 give 2.
            for (int k = 0; k < kFaceLandmarkSlots; ++k) occluded += rec.points[k].flag == 1 ? 1 : 0;
            json_object_object_add(f, "occluded_points", json_object_new_int(occluded));
            // Views the attribute struct as kFaceAttrSlots consecutive 32-bit integers, so the
            // array follows its field order.
            json_object_object_add(f, "attributes", ints(reinterpret_cast<const int32_t*>(&attrs[i]), kFaceAttrSlots));
        }
        json_object_object_add(f, "analysis", analysisJson(analyses[i]));
        json_object_object_add(f, "working", subsetJson(param.faceSubsets[i]));
        json_object_object_add(f, "params", strengths(param.faceParams[i]));
        json_object_array_add(list, f);
    }
    json_object_object_add(out, "faces", list);
    // The no-escape flag keeps slashes in strings as they are instead of writing them as \/. The
    // text is copied before out is released, and that one release frees the whole tree, since each
    // add handed its node over.
    std::string text = json_object_to_json_string_ext(out, JSON_C_TO_STRING_PRETTY | JSON_C_TO_STRING_NOSLASHESCAPE);
    json_object_put(out);
    return text;
}

}  // namespace fbadjust
