// The EIS configuration loader: typed member reads, the global and camera parts of an element,
// and the choice of section and elements.
#include "JSONUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace {

// Bounds a double before it is narrowed to float, since converting a value outside float's range
// is undefined.
constexpr double kEisFloatMax = 3.4028234e38;

// Checks the kind first because FindMember requires an object. Null covers both a missing key and
// a parent that is no object.
const EisJsonValue* eisMember(const EisJsonValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// These overloads decide which JSON kind each C++ type accepts. A mismatch returns false and
// leaves out untouched, which lets callers keep an earlier value.
bool eisValueAs(const EisJsonValue& v, int& out) {
    if (!v.IsInt()) return false;
    out = v.GetInt();
    return true;
}
bool eisValueAs(const EisJsonValue& v, unsigned& out) {
    if (!v.IsUint()) return false;
    out = v.GetUint();
    return true;
}
bool eisValueAs(const EisJsonValue& v, long& out) {
    if (!v.IsInt64()) return false;
    out = static_cast<long>(v.GetInt64());
    return true;
}
bool eisValueAs(const EisJsonValue& v, unsigned long& out) {
    if (!v.IsUint64()) return false;
    out = static_cast<unsigned long>(v.GetUint64());
    return true;
}
// An integer text is refused here: 2.0 loads and 2 does not. The float overload shares this rule.
bool eisValueAs(const EisJsonValue& v, double& out) {
    if (!v.IsDouble()) return false;
    out = v.GetDouble();
    return true;
}
bool eisValueAs(const EisJsonValue& v, float& out) {
    if (!v.IsDouble()) return false;
    const double d = v.GetDouble();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(d >= -kEisFloatMax && d <= kEisFloatMax)) return false;
    out = static_cast<float>(d);
    return true;
}
bool eisValueAs(const EisJsonValue& v, const char*& out) {
    if (!v.IsString()) return false;
    // The pointer refers to text owned by the JSON value, so it must not be used after the
    // document is gone.
    out = v.GetString();
    return true;
}
bool eisValueAs(const EisJsonValue& v, bool& out) {
    if (!v.IsBool()) return false;
    out = v.GetBool();
    return true;
}

// The length must match exactly; a longer array is refused just like a shorter one.
const EisJsonValue* eisArrayOf(const EisJsonValue& object, const char* key, size_t n) {
    const EisJsonValue* v = eisMember(object, key);
    if (v == nullptr || !v->IsArray() || v->Size() != n) return nullptr;
    return v;
}

// n numbers: only the array's length is checked; a non-number stores 0.
bool eisNumbers(const EisJsonValue& object, const char* key, float* out, size_t n) {
    const EisJsonValue* a = eisArrayOf(object, key, n);
    if (a == nullptr) return false;
    for (size_t i = 0; i < n; ++i) {
        const EisJsonValue& e = (*a)[rapidjson::SizeType(i)];
        // IsNumber also takes integer texts, so 1 and 1.0 load alike here, unlike in the typed
        // float read.
        out[i] = e.IsNumber() ? static_cast<float>(e.GetDouble()) : 0.0f;
    }
    return true;
}

// Coefficients that fail to load are all 0.
void eisCoeffs(const EisJsonValue& object, const char* key, float* out, size_t n) {
    if (!eisNumbers(object, key, out, n)) std::memset(out, 0, n * sizeof(float));
}

// A pair of integers: the low 32 bits of each element's integer value (0 for a non-integer).
bool eisPair(const EisJsonValue& object, const char* key, uint32_t* out) {
    const EisJsonValue* a = eisArrayOf(object, key, 2);
    if (a == nullptr) return false;
    for (rapidjson::SizeType i = 0; i < 2; ++i) {
        const EisJsonValue& e = (*a)[i];
        // Negative values arrive through the signed branch, and the unsigned one is left for
        // values above the signed range. -1 is stored as 4294967295, and 4294967297 as 1.
        if (e.IsInt64()) out[i] = static_cast<uint32_t>(static_cast<uint64_t>(e.GetInt64()));
        else if (e.IsUint64()) out[i] = static_cast<uint32_t>(e.GetUint64());
        else out[i] = 0;
    }
    return true;
}

// Writes the fallback when the key is missing or has the wrong kind. A plain JSONGet would instead
// leave what the field already held.
template <typename T>
void eisOptional(const EisJsonValue& object, const char* key, T& field, T absent) {
    if (!JSONGet(object, key, field)) field = absent;
}

bool isDirectory(const std::string& path) {
    // A path that cannot be examined counts as no directory, so a missing file is reported later
    // by the open in json_parse_file.
    struct ::stat st {};
    return dizfs::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives the text for log lines, or null when the key is absent or no string. Matching goes through
// calibModeIs.
const char* calibModeOf(const EisJsonValue& element) {
    const char* mode = nullptr;
    return JSONGet(element, "calibModle", mode) ? mode : nullptr;
}

bool calibModeIs(const EisJsonValue& element, const std::string& mod) {
    const EisJsonValue* v = eisMember(element, "calibModle");
    // Building the string with its stored length compares the whole value, even if it contains a
    // zero byte.
    return v != nullptr && v->IsString() && std::string(v->GetString(), v->GetStringLength()) == mod;
}

}  // namespace

// Returns false for a missing key as well as for a wrong kind, and target then keeps its value.
template <typename T>
bool JSONGet(const EisJsonValue& object, const char* key, T& target) {
    const EisJsonValue* v = eisMember(object, key);
    return v != nullptr && eisValueAs(*v, target);
}

// Stops at the first element of the wrong kind, with the earlier ones already written. If the
// fourth of nine fails, three targets have changed, so a caller that needs all or nothing must
// clear them itself.
template <typename T>
bool JSONGetArray(const EisJsonValue& object, const char* key, T* targets, size_t n) {
    const EisJsonValue* a = eisArrayOf(object, key, n);
    if (a == nullptr) return false;
    for (size_t i = 0; i < n; ++i)
        if (!eisValueAs((*a)[rapidjson::SizeType(i)], targets[i])) return false;
    return true;
}

// The template bodies live in this source file, so other sources can link just to the types listed
// here. A new type needs an eisValueAs overload and its own lines in this list.
template bool JSONGet<int>(const EisJsonValue&, const char*, int&);
template bool JSONGet<unsigned>(const EisJsonValue&, const char*, unsigned&);
template bool JSONGet<long>(const EisJsonValue&, const char*, long&);
template bool JSONGet<unsigned long>(const EisJsonValue&, const char*, unsigned long&);
template bool JSONGet<double>(const EisJsonValue&, const char*, double&);
template bool JSONGet<float>(const EisJsonValue&, const char*, float&);
template bool JSONGet<const char*>(const EisJsonValue&, const char*, const char*&);
template bool JSONGet<bool>(const EisJsonValue&, const char*, bool&);
template bool JSONGetArray<int>(const EisJsonValue&, const char*, int*, size_t);
template bool JSONGetArray<unsigned>(const EisJsonValue&, const char*, unsigned*, size_t);
template bool JSONGetArray<long>(const EisJsonValue&, const char*, long*, size_t);
template bool JSONGetArray<unsigned long>(const EisJsonValue&, const char*, unsigned long*, size_t);
template bool JSONGetArray<double>(const EisJsonValue&, const char*, double*, size_t);
template bool JSONGetArray<float>(const EisJsonValue&, const char*, float*, size_t);
template bool JSONGetArray<const char*>(const EisJsonValue&, const char*, const char**, size_t);
template bool JSONGetArray<bool>(const EisJsonValue&, const char*, bool*, size_t);

namespace {

// Builds the document from the reader's events, converting each number from its text. The
// library's own full-precision conversion returns wrong values for texts with long runs of
// zeros ("0." and 75 zeros) and reads past its power table for others (400 zeros then a 5);
// strtod rounds every text correctly. The kinds stay the library's: an integer text is an int,
// unsigned or 64-bit value while it fits, a double beyond; a fraction or exponent is a double.
struct EisNumberTextHandler {
    // Borrowed, and it must outlive the parse. The callbacks below pass events on and return the
    // document's answer; a false return ends the parse.
    rapidjson::Document& doc;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool StartObject() { return doc.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return doc.EndObject(n); }
    bool StartArray() { return doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return doc.EndArray(n); }

    // The reader has checked the syntax: an optional minus, digits, then a fraction or exponent.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        // The copy gives the text a terminating zero, which both the digit loop and strtod rely
        // on.
        const std::string text(s, n);
        if (text.find_first_of(".eE") == std::string::npos) {
            const bool minus = text[0] == '-';
            const char* digits = text.c_str() + (minus ? 1 : 0);
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = digits; *d != '\0'; ++d) {
                const unsigned digit = static_cast<unsigned>(*d - '0');
                // Tests for overflow before multiplying. After 1844674407370955161 a digit 5 still
                // fits and gives the 64-bit maximum, while a 6 does not and sends the text to the
                // double path.
                if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + digit;
            }
            // The smallest kind that holds the value is used: 4294967295 is stored as unsigned,
            // 4294967296 as 64-bit unsigned. A small value such as 5 stored as unsigned still
            // answers IsInt.
            if (fits && !minus) {
                return magnitude <= std::numeric_limits<uint32_t>::max() ? doc.Uint(static_cast<unsigned>(magnitude))
                                                                       : doc.Uint64(magnitude);
            }
            // The negative range reaches one further than the positive one, so -2147483648 stays
            // an int and -2147483649 becomes 64-bit. Subtracting from 0 in unsigned arithmetic
            // wraps to the right bit pattern without signed overflow.
            if (fits && magnitude <= (uint64_t{1} << 31)) return doc.Int(static_cast<int>(0 - magnitude));
            if (fits && magnitude <= (uint64_t{1} << 63)) return doc.Int64(static_cast<int64_t>(0 - magnitude));
        }
        // Reached by fractions, exponents and integers too wide for 64 bits. A text such as 1e999
        // becomes infinity, which the float read then refuses.
        return doc.Double(std::strtod(text.c_str(), nullptr));
    }
};

}  // namespace

// Reads and parses a whole file. On failure it logs the reason and returns false, and the document
// then holds no parsed content.
bool json_parse_file(const std::string& path, rapidjson::Document& document) {
    FILE* file = dizfs::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "can not open the file: %s", path.c_str());
        return false;
    }
    // Static storage keeps 64 KB off the stack, and one buffer per thread lets threads load files
    // at the same time.
    static thread_local char buffer[65536];
    rapidjson::FileReadStream stream(file, buffer, sizeof(buffer));
    rapidjson::ParseResult result;
    // Populate runs this on the document and takes over the finished root if it returns true. The
    // result is kept outside the lambda so that the error can be reported after the file is
    // closed.
    auto parse = [&](rapidjson::Document& doc) {
        EisNumberTextHandler handler{doc};
        rapidjson::Reader reader;
        // The comments flag permits comments in the configuration. The other flag delivers numbers
        // as text, which is what brings them to RawNumber.
        result = reader.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
        return !result.IsError();
    };
    document.Populate(parse);
    // Closed before the result is checked, so both outcomes release the file.
    std::fclose(file);
    if (result.IsError()) {
        DIZ_LOGE(ALGO_SUPEREIS, "Error(offset %u): %s", static_cast<unsigned>(result.Offset()),
                 rapidjson::GetParseError_En(result.Code()));
        return false;
    }
    return true;
}

namespace {

// The global part of an element.
bool LoadCamCfg(const EisJsonValue& e, EIS_CFG* cfg) {
    // These keys are required, and the first one that fails ends the load with the fields before
    // it already written.
    if (!eisPair(e, "frameSize", cfg->frameSize) || !eisPair(e, "gridSize", cfg->gridSize) ||
        !eisPair(e, "gridSizePreToCur", cfg->gridSizePreToCur) || !eisPair(e, "frameOutSize", cfg->frameOutSize) ||
        !eisNumbers(e, "cropFactor", cfg->cropFactor, 2) || !JSONGet(e, "strength", cfg->strength) ||
        !JSONGet(e, "gyroInterval", cfg->gyroInterval))
        return false;
    eisOptional(e, "oisInterval", cfg->oisInterval, 0u);
    // These four have no fallback: if the key is missing, the value the caller put in the record
    // stays. The two intervals around them become 0 instead.
    JSONGet(e, "strengthDeferMin", cfg->strengthDeferMin);
    JSONGet(e, "strengthDeferMax", cfg->strengthDeferMax);
    JSONGet(e, "exposureThresholdMin", cfg->exposureThresholdMin);
    JSONGet(e, "exposureThresholdMax", cfg->exposureThresholdMax);
    eisOptional(e, "gravityInterval", cfg->gravityInterval, 0u);
    return true;
}

// A LUT of `length` decimals into a new table hung on the record.
bool eisLut(const EisJsonValue& model, const char* key, uint32_t length, float*& table) {
    // The table is attached to the record before it is filled, so freeConfiguration can release it
    // even when the read below fails.
    table = static_cast<float*>(std::calloc(length, sizeof(float)));
    if (table == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "alloc %s of %u floats failed", key, length);
        return false;
    }
    // The array must hold exactly the announced number of entries, each written as a decimal; an
    // integer entry fails the table.
    return JSONGetArray(model, key, table, length);
}

// The camera model of an element.
bool LoadCamDetail(const EisJsonValue& model, EIS_CAM_CFG_HEAD* cam) {
    // The optical centre and focal lengths are optional and keep their old values when absent.
    JSONGet(model, "opticalCenterX", cam->opticalCenterX);
    JSONGet(model, "opticalCenterY", cam->opticalCenterY);
    JSONGet(model, "focalLengthX", cam->focalLengthX);
    JSONGet(model, "focalLengthY", cam->focalLengthY);
    // A missing or zero length skips the table without an error. Once a length is given, a missing
    // or mismatched table fails the whole record.
    if (JSONGet(model, "forwardProjLength", cam->forwardProjLength) && cam->forwardProjLength != 0 &&
        !eisLut(model, "forwardProjLUT", cam->forwardProjLength, cam->forwardProjLUT))
        return false;
    if (JSONGet(model, "backwardProjLength", cam->backwardProjLength) && cam->backwardProjLength != 0 &&
        !eisLut(model, "backwardProjLUT", cam->backwardProjLength, cam->backwardProjLUT))
        return false;
    return true;
}

// The camera part of an element into one record of either layout.
bool LoadCamSingle(const EisJsonValue& e, EIS_CAM_CFG_HEAD* cam, EIS_CAM_NEW_CFG* newCam) {
    DIZ_LOGI(ALGO_SUPEREIS, "%s", newCam == nullptr ? "LoadCamSingle form old camcfg" : "LoadCamSingle form new camcfg");
    // The two keys every record must have. They are read before any table is allocated.
    if (!JSONGet(e, "frameInterval", cam->frameInterval) || !JSONGet(e, "Readout", cam->readout)) return false;
    eisCoeffs(e, "lagCoeffs", cam->lagCoeffs, 4);
    eisPair(e, "fullFrameSize", cam->fullFrameSize);
    eisOptional(e, "oisEnabled", cam->oisEnabled, 0u);
    eisOptional(e, "oisExposureFactor", cam->oisExposureFactor, 0.0f);
    eisOptional(e, "oisLag", cam->oisLag, 0);
    eisCoeffs(e, "oisCoeffsX", cam->oisCoeffsX, 4);
    eisCoeffs(e, "oisCoeffsY", cam->oisCoeffsY, 4);
    if (newCam != nullptr) {
        // Value 2 reads all five fields in these two blocks, and 3 reads the last two. With other
        // values the fields are left as they were, not zeroed.
        if (cam->oisEnabled == 2) {
            eisCoeffs(e, "oisSSCoeffs", newCam->oisSSCoeffs, 4);
            eisCoeffs(e, "oisMergeCoeffsX", newCam->oisMergeCoeffsX, 2);
            eisCoeffs(e, "oisMergeCoeffsY", newCam->oisMergeCoeffsY, 2);
        }
        if (cam->oisEnabled == 2 || cam->oisEnabled == 3) {
            eisCoeffs(e, "oisSRCenter", newCam->oisSRCenter, 2);
            eisOptional(e, "oisSRFactorZ", newCam->oisSRFactorZ, 0.0f);
        }
    }
    // The model may be missing, but one that is present with a bad table fails the record.
    if (const EisJsonValue* model = eisMember(e, "cameraModel"); model != nullptr && model->IsObject()) {
        if (!LoadCamDetail(*model, cam)) return false;
    }
    // A table the engine reads whole: entries the file does not give stay 0.
    cam->gyroOrientation = static_cast<float*>(std::calloc(9, sizeof(float)));
    if (cam->gyroOrientation != nullptr) JSONGetArray(e, "GyroOrientation", cam->gyroOrientation, 9);
    else DIZ_LOGE(ALGO_SUPEREIS, "alloc GyroOrientation failed");
    // Without the orientation table the new layout still reads its remaining keys.
    if (newCam == nullptr) return true;
    eisOptional(e, "undistortion", newCam->undistortion, 0);
    DIZ_LOGI(ALGO_SUPEREIS, "LoadCamSingle form new camcfg, isUndistortion: %d", newCam->undistortion);
    eisCoeffs(e, "gravityLagCoeffs", newCam->gravityLagCoeffs, 4);
    eisOptional(e, "gravityEnabled", newCam->gravityEnabled, 0u);
    eisOptional(e, "panningEnabled", newCam->panningEnabled, 0);
    eisOptional(e, "horizontalEnabled", newCam->horizontalEnabled, 0);
    eisOptional(e, "maxHzlCorrectAngle", newCam->maxHzlCorrectAngle, 0.0f);
    return true;
}

// Record i of whichever array the configuration carries.
struct EisCamRecords {
    EIS_CFG* cfg;
    uint32_t* touched;  // records written so far (their tables need freeing)
    // The new layout wins when both arrays are set, and freeConfiguration uses this same choice to
    // find the tables. The index is not checked here, so callers keep it below the capacity.
    EIS_CAM_CFG_HEAD* head(uint32_t i) const {
        return cfg->camNewCfg != nullptr ? &cfg->camNewCfg[i].head : &cfg->camCfg[i].head;
    }
    bool load(const EisJsonValue& element, uint32_t i, uint32_t cameraId) const {
        EIS_CAM_CFG_HEAD* cam = head(i);
        // Raised before anything is read, so a record that fails halfway is counted too: starting
        // record 2 makes it 3. As those records are later freed, their table pointers must be null
        // or valid before loading.
        if (touched != nullptr && *touched < i + 1) *touched = i + 1;
        cam->cameraId = cameraId;
        return LoadCamSingle(element, cam, cfg->camNewCfg != nullptr ? &cfg->camNewCfg[i] : nullptr);
    }
};

// Fills the records in position order. "Normal" reads from the start of the section; other values
// of mod treat the section as consecutive blocks of cap elements, with output choosing the block.
bool loadSat(const EisJsonValue& section, EISOutput output, const std::string& mod, uint32_t cap, EIS_CFG* cfg, uint32_t* touched) {
    const EisCamRecords records{cfg, touched};
    const uint32_t size = section.Size();
    if (mod == "Normal") {
        if (!LoadCamCfg(section[0], cfg)) return false;
        for (uint32_t i = 0; i < cap; ++i) {
            // A section shorter than the capacity fails the load, though the records read before
            // that stay counted.
            if (i >= size || !records.load(section[i], i, kEisCameraPositions[i])) return false;
            cfg->camCfgCount = i + 1;
        }
        return true;
    }
    // Checked before the conversion to unsigned, where a negative output would become a huge
    // offset.
    if (output < 0 || output > 2) return false;
    // With cap 3 and output 1 the base is 3, so elements 3, 4 and 5 fill records 0, 1 and 2. The
    // global part comes from element 3.
    const uint32_t base = cap * static_cast<uint32_t>(output);
    if (base >= size || !LoadCamCfg(section[base], cfg)) return false;
    for (uint32_t i = 0; i < cap; ++i) {
        if (base + i >= size || !records.load(section[base + i], i, kEisCameraPositions[i])) return false;
    }
    cfg->camCfgCount = cap;
    return true;
}

// Picks the elements whose calibration mode equals mod. The first match also supplies the global
// part, and the load fails if nothing matches.
bool loadHyperlapse(const EisJsonValue& section, const std::string& mod, uint32_t cap, EIS_CFG* cfg, uint32_t* touched) {
    if (cap == 0) return false;
    const EisCamRecords records{cfg, touched};
    // Just the first cap elements are examined, so a match further on is not found.
    const uint32_t n = std::min(cap, section.Size());
    bool matched = false;
    for (uint32_t i = 0; i < n; ++i) {
        const EisJsonValue& e = section[i];
        const char* calib = calibModeOf(e);
        DIZ_LOGI(ALGO_SUPEREIS, "Loading config calibModel: %s, mod: %s", mod.c_str(), calib != nullptr ? calib : "");
        if (!calibModeIs(e, mod)) continue;
        if (!matched && !LoadCamCfg(e, cfg)) return false;
        matched = true;
        DIZ_LOGI(ALGO_SUPEREIS, "Loading config eisCtx->camCfgCount: %d, i: %d, mod: %s", cfg->camCfgCount, i, calib);
        // Matches are packed: elements 1 and 3 fill records 0 and 1 and take camera positions 0
        // and 1, not 1 and 3. The count cannot pass i, so k stays below the capacity.
        const uint32_t k = cfg->camCfgCount;
        if (!records.load(e, k, kEisCameraPositions[k])) return false;
        ++cfg->camCfgCount;
    }
    return matched;
}

// Loads a single camera into record 0. An element matching both camera and mod is preferred;
// failing that, the camera's place in the position table selects the element.
bool loadSuper(const EisJsonValue& section, uint32_t cameraId, const std::string& mod, uint32_t cap, EIS_CFG* cfg, uint32_t* touched) {
    if (cap == 0) return false;  // no record to fill
    const EisCamRecords records{cfg, touched};
    for (const EisJsonValue& e : section.GetArray()) {
        // An element without a usable cameraID keeps 0 and can therefore match camera 0.
        int id = 0;
        JSONGet(e, "cameraID", id);
        if (static_cast<uint32_t>(id) != cameraId || !calibModeIs(e, mod)) continue;
        if (!LoadCamCfg(e, cfg)) return false;
        cfg->camCfgCount = 1;
        // The first match decides the outcome; if it fails to load, the fallback below is not
        // tried.
        return records.load(e, 0, cameraId);
    }
    bool result = false;
    for (uint32_t i = 0; i < cap; ++i) {
        // The fallback ignores mod. If the camera stands at position 2 of the table, element 2 is
        // loaded, still into record 0.
        if (kEisCameraPositions[i] != cameraId) continue;
        if (i >= section.Size() || !LoadCamCfg(section[i], cfg)) return false;
        cfg->camCfgCount = 1;
        result = records.load(section[i], 0, cameraId);
        if (!result) return false;
    }
    return result;
}

}  // namespace

// On entry camCfgCount is the capacity of the caller's record array; on return it is the number of
// records in use. After a failure the caller should still call freeConfiguration, since tables may
// be attached.
bool JsonUtils::loadConfiguration(const std::string& path, EISMode mode, EISOutput output, uint32_t cameraId,
                                  const std::string& mod, EIS_CFG* cfg) {
    if (isDirectory(path)) {
        DIZ_LOGE(ALGO_SUPEREIS, "the file name was directory %s", path.c_str());
        return false;
    }
    DIZ_LOGI(ALGO_SUPEREIS, "Loading video configuration file from %s cfgIdx %d", path.c_str(), static_cast<int>(output));
    // At least one record array must be supplied, because the loaders write into it and do not
    // allocate it.
    if (cfg == nullptr || (cfg->camCfg == nullptr && cfg->camNewCfg == nullptr)) {
        DIZ_LOGE(ALGO_SUPEREIS, "no camera records to fill");
        return false;
    }
    rapidjson::Document document;
    if (!json_parse_file(path, document)) {
        DIZ_LOGE(ALGO_SUPEREIS, "Failed to load configuration");
        return false;
    }
    const EisJsonValue* section = nullptr;
    const EisJsonValue* sat = eisMember(document, "SAT_EIS");
    const EisJsonValue* hyper = eisMember(document, "SAT_Hyperlapse_EIS");
    // The 4K section is looked up once the plain one exists, so a file with just the 4K section is
    // refused. If the 4K one is missing, the plain section serves.
    if (mode == EIS_MODE_SUPER && (section = eisMember(document, "SuperEIS")) != nullptr) {
        if (output == EIS_OUTPUT_4K) {
            if (const EisJsonValue* k4 = eisMember(document, "SuperEIS_4K")) section = k4;
        }
        DIZ_LOGI(ALGO_SUPEREIS, "Loading from SuperEIS");
    } else if (mode == EIS_MODE_SAT && sat != nullptr) {
        section = sat;
        DIZ_LOGI(ALGO_SUPEREIS, "Loading from SAT_EIS");
    } else if (mode == EIS_MODE_SAT_HYPERLAPSE && hyper != nullptr) {
        section = hyper;
        if (output == EIS_OUTPUT_4K) {
            if (const EisJsonValue* k4 = eisMember(document, "SAT_Hyperlapse_EIS_4K")) section = k4;
        }
    } else {
        DIZ_LOGE(ALGO_SUPEREIS, "there was no correct item for SuperEIS and SAT_EIS");
        return false;
    }
    // The loaders read elements by index without checking for an empty section, so this test has
    // to come before them.
    if (!section->IsArray() || section->Empty()) {
        DIZ_LOGE(ALGO_SUPEREIS, "format was not correct");
        return false;
    }
    DIZ_LOGI(ALGO_SUPEREIS, "cameracfg cnt %d", static_cast<int>(section->Size()));
    // The position table has eight entries: a larger capacity is cut to it.
    const uint32_t cap = std::min(cfg->camCfgCount, kEisMaxCameraRecords);
    // Cleared after the capacity has been read, because the loaders count upwards from zero.
    cfg->camCfgCount = 0;
    uint32_t touched = 0;
    bool loaded = false;
    switch (mode) {
        case EIS_MODE_SAT: loaded = loadSat(*section, output, mod, cap, cfg, &touched); break;
        case EIS_MODE_SAT_HYPERLAPSE: loaded = loadHyperlapse(*section, mod, cap, cfg, &touched); break;
        // Just the super mode can get here, as any other value was turned away when the section
        // was chosen.
        default: loaded = loadSuper(*section, cameraId, mod, cap, cfg, &touched); break;
    }
    // A failed load still counts the records it wrote, so freeConfiguration releases their tables.
    if (!loaded && cfg->camCfgCount < touched) cfg->camCfgCount = touched;
    return loaded;
}

// Reads the version text alone. A null version is allowed and makes this a check that the file
// parses and has a string Ver.
bool JsonUtils::loadConfigurationVersion(const std::string& path, char* version) {
    if (isDirectory(path)) {
        DIZ_LOGE(ALGO_SUPEREIS, "the file name was directory %s", path.c_str());
        return false;
    }
    DIZ_LOGI(ALGO_SUPEREIS, "Loading video configuration file from %s", path.c_str());
    rapidjson::Document document;
    if (!json_parse_file(path, document)) {
        DIZ_LOGE(ALGO_SUPEREIS, "Failed to load configuration");
        return false;
    }
    const EisJsonValue* ver = eisMember(document, "Ver");
    if (ver == nullptr || !ver->IsString()) {
        DIZ_LOGE(ALGO_SUPEREIS, "Configuration no member called Ver!");
        return false;
    }
    // Up to seven bytes are copied without a terminator, so the caller's buffer needs eight bytes
    // set to zero beforehand. "1.2.3" writes five bytes; a text of eight or more leaves the buffer
    // as it was.
    if (version != nullptr && ver->GetStringLength() < 8) std::memcpy(version, ver->GetString(), ver->GetStringLength());
    DIZ_LOGI(ALGO_SUPEREIS, "Configuration Version: %.8s", version != nullptr ? version : "");
    return true;
}

// Releases the tables first, since their pointers live inside the record arrays, then the arrays;
// cfg itself stays with the caller. A second call finds both arrays null and returns.
void JsonUtils::freeConfiguration(EIS_CFG* cfg) {
    if (cfg == nullptr) return;
    const EisCamRecords records{cfg, nullptr};
    if (cfg->camCfg == nullptr && cfg->camNewCfg == nullptr) return;
    // Uses the same limit as the load, so a count the caller set above eight does not run past the
    // records that can have tables.
    const uint32_t n = std::min(cfg->camCfgCount, kEisMaxCameraRecords);
    for (uint32_t i = 0; i < n; ++i) {
        EIS_CAM_CFG_HEAD* cam = records.head(i);
        // The tables came from calloc and go back through free, which accepts null for those not
        // loaded. The record arrays go through the tracing allocator instead, and the two must not
        // be mixed.
        std::free(cam->forwardProjLUT);
        std::free(cam->backwardProjLUT);
        std::free(cam->gyroOrientation);
        cam->forwardProjLUT = cam->backwardProjLUT = cam->gyroOrientation = nullptr;
    }
    if (cfg->camNewCfg != nullptr) {
        DIZMemTrace::Native::free(cfg->camNewCfg, dizBaseName(__FILE__), __LINE__);
        cfg->camNewCfg = nullptr;
    }
    if (cfg->camCfg != nullptr) {
        DIZMemTrace::Native::free(cfg->camCfg, dizBaseName(__FILE__), __LINE__);
        cfg->camCfg = nullptr;
    }
}

}  // namespace android
