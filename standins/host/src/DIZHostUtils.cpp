// Host predicates, name texts, platform switches and small text helpers.
#include "DIZHostUtils.h"
#include "DIZDateTime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/time.h>

#include "DIZDataUtils.h"
#include "HostCoreLog.h"

// Answers small questions about the host: names of algorithm types, platform and async switches,
// camera ids, colour spaces, EV values and text handling. The settable answers are atomics, apart
// from the camera id map, which has its own mutex. Each setter takes effect at the next query, and
// nothing is cached in between. The three enum-to-text lookups that use name tables or cases do
// not fail on an unknown value but build a text from its number.
bool g_PropEnableFlag = false;

namespace android {

namespace {

// isQcomPlatform compares with 1, so it answers true until setPlatform stores something else.
std::atomic<int> gPlatform{1};
std::atomic<bool> gAsyncProcess{false};

// The numbering has gaps: 1035, 1041, 1042 and 1078 have no entry. The table is built once and not
// changed afterwards, so it can be read without a lock.
const std::map<int, const char*>& subAlgoNames() {
    static const std::map<int, const char*> kNames = {
        {1001, "rotateMirror"}, {1002, "upscale"}, {1003, "MD"}, {1004, "bokehHdr"},
        {1005, "bokeh_1005"}, {1006, "bokeh_1006"}, {1007, "bokeh_1007"}, {1008, "bokeh_1008"},
        {1009, "bokeh_1009"}, {1010, "bokeh_1010"}, {1011, "TRBokeh"}, {1012, "bokeh_1012"},
        {1013, "bokeh_1013"}, {1014, "bokeh_1014"}, {1015, "bokeh_1015"}, {1016, "bokeh_1016"},
        {1017, "bokeh_1017"}, {1018, "bokeh_1018"}, {1019, "faceinfo"}, {1020, "facebeauty"},
        {1021, "filter"}, {1022, "watermark"}, {1023, "pickbest"}, {1024, "facerectify"},
        {1025, "facerectify_seg"}, {1026, "facerectify_facedetect"}, {1027, "rectify"}, {1028, "CFR"},
        {1029, "hdr"}, {1030, "chdr"}, {1031, "llhdr"}, {1032, "hdrUnion"},
        {1033, "copyframe"}, {1034, "copyGroup"}, {1036, "getbaseframe"}, {1037, "blurless"},
        {1038, "superphoto"}, {1039, "yuvsr"}, {1040, "adjustframe"}, {1043, "r2y"},
        {1044, "encode"}, {1045, "AIDebulur"}, {1046, "sleep"}, {1047, "postProcess"},
        {1048, "serialproc"}, {1049, "singleportrait_1049"}, {1050, "singleportrait_1050"},
        {1051, "singleportrait_1051"}, {1052, "singleportrait_1052"}, {1053, "singleportrait_1053"},
        {1054, "chdr_sp"}, {1055, "pf_v1"}, {1056, "portraitrepair"}, {1057, "mhdr"},
        {1058, "supernight"}, {1059, "frontnight"}, {1060, "iceAinr"}, {1061, "2ipe"},
        {1062, "sortframe"}, {1063, "fusion"}, {1064, "turboHDR"}, {1065, "tiltshift"},
        {1066, "textEnhance"}, {1067, "motionBlur"}, {1068, "skinuniformity"}, {1069, "singlebokeh"},
        {1070, "facerestore"}, {1071, "facebaseretouch"}, {1072, "hybridraw"}, {1073, "aimoon"},
        {1074, "skybeautyengine"}, {1075, "swpngencode"}, {1076, "maskrefine"}, {1077, "aiCut"},
        {1079, "MFNR"}, {1080, "basictone"}, {1081, "raw_sr"}, {1082, "snse"},
        {1083, "turboMoon"}, {1084, "starmode"}, {1085, "unpackMipiRaw"}, {1086, "bokeh_1086"},
        {1087, "bokeh_1087"}, {1088, "hdrtransform"}, {1089, "edof"}, {1090, "copyUhdrP010"},
        {1091, "jpegrSrcCodec"}, {1092, "segment"}, {1093, "fbHdrConvert"}, {1094, "jpegSrcCodec"},
        {1095, "notify"}, {1096, "deflare"}, {1097, "aiDeHazy"}, {1098, "aiRectify"},
    };
    return kNames;
}

}  // namespace

bool isAlgoEnabled(AlgoProcessData* request, AlgoType type) {
    if (request == nullptr) return false;
    const auto& list = request->enabledAlgoList;
    return std::find(list.begin(), list.end(), type) != list.end();
}

std::string funcType2String(AlgoFuncType type) {
    switch (type) {
        case ALGO_FUNC_INIT: return "init";
        case ALGO_FUNC_UNINIT: return "uninit";
        case ALGO_FUNC_PREPROCESS: return "preprocess";
        case ALGO_FUNC_PROCESS: return "process";
    }
    // Reached by values outside the four cases; 9 gives "FUNC_9".
    return "FUNC_" + std::to_string(static_cast<int>(type));
}

std::string processType2String(int type) { return "PT_" + std::to_string(type); }

std::string subAlgoType2String(SubAlgoType type) {
    const auto& names = subAlgoNames();
    auto it = names.find(static_cast<int>(type));
    if (it != names.end()) return it->second;
    // A number missing from the table still gets a distinct text, such as "SUB_1035".
    return "SUB_" + std::to_string(static_cast<int>(type));
}

// The last argument makes setenv replace a value that is already there. The change applies to the
// whole process.
void setADSPPath() { setenv("ADSP_LIBRARY_PATH", kHostAdspPath, 1); }

int getPlatform() { return gPlatform.load(); }
void setPlatform(int platform) { gPlatform.store(platform); }
bool isQcomPlatform() { return gPlatform.load() == 1; }

namespace {
std::mutex gPhysicLock;
std::map<int, int>& physicIds() {
    static std::map<int, int> ids;
    return ids;
}
}  // namespace

int logic2Physic(int logicalCameraId) {
    std::lock_guard<std::mutex> lock(gPhysicLock);
    auto it = physicIds().find(logicalCameraId);
    // An id without a mapping is its own physical id.
    return it != physicIds().end() ? it->second : logicalCameraId;
}

void setLogic2Physic(int logicalCameraId, int physicalCameraId) {
    std::lock_guard<std::mutex> lock(gPhysicLock);
    // A negative physical id removes the mapping, after which logic2Physic returns the logical id
    // itself again.
    if (physicalCameraId < 0)
        physicIds().erase(logicalCameraId);
    else
        physicIds()[logicalCameraId] = physicalCameraId;
}
int dataspace2Colorspace(int dataspace) {
    // Unsigned, so that the shifts below bring in zeros and not copies of the sign bit.
    const uint32_t ds = uint32_t(dataspace);
    const uint32_t standard = (ds >> 16) & 0x3f;  // 1 BT.709, 2 to 5 the BT.601 variants
    const uint32_t range = (ds >> 27) & 0x7;      // 1 full, 2 limited
    if (standard < 1 || standard > 5 || range < 1 || range > 2) return -1;
    // Gives 0 for BT.601 limited, 1 for BT.601 full, 2 for BT.709 limited and 3 for BT.709 full.
    // For example, 0x08020000 has standard 2 and range 1, which yields 1.
    return (standard == 1 ? 2 : 0) + (range == 1 ? 1 : 0);
}
bool is2DolCapture(int featureType) {
    return featureType == 50 || featureType == 66 || featureType == 73 || featureType == 74;
}

bool isAsyncProcessEnable() { return gAsyncProcess.load(); }
void setAsyncProcessEnable(bool enable) { gAsyncProcess.store(enable); }

void splitString(const std::string& text, std::vector<std::string>& out, const std::string& delimiter) {
    // The output is emptied before the text is read, so text must not be an element of out.
    out.clear();
    if (text.empty()) return;
    if (delimiter.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(delimiter, start);
        if (pos == std::string::npos) {
            // The rest after the last delimiter is added even when empty: "a,,b," split at ","
            // gives "a", "", "b" and "".
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + delimiter.size();
    }
}

void getFormatTime(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm t {};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &t);
    // For a four-digit year the text has 19 characters, so the buffer needs 20 bytes to hold it
    // whole. A smaller one gets a cut but terminated text.
    snprintf(buffer, static_cast<size_t>(size), "%04d%02d%02d_%02d%02d%02d_%03d", t.tm_year + 1900, t.tm_mon + 1,
             t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(tv.tv_usec / 1000));
}

void getDateTime(DateTime* out) {
    if (out == nullptr) return;
    time_t secs = time(nullptr);
    struct tm t {};
    // The fields are passed on as localtime_r fills them, so the year counts from 1900 and the
    // month from 0: March 2024 is 124 and 2. getFormatTime corrects both, this function does not.
    localtime_r(&secs, &t);
    *out = DateTime{t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

namespace {
std::atomic<float> gEvAdjustmentOffset{0.0f};
}  // namespace

float adjustEvValue(float ev) {
    // NaN ends here with a plain 0, without the offset.
    if (std::isnan(ev)) return 0.0f;
    float nearest = std::round(ev);
    // Values close to a whole step snap to it: 1.96 becomes 2, while 1.9 stays.
    if (std::fabs(ev - nearest) <= 0.05f) ev = nearest;
    // The limit applies before the offset is added, so the result can leave the range: 30 with an
    // offset of 1 gives 25.
    return std::min(24.0f, std::max(-24.0f, ev)) + gEvAdjustmentOffset.load();
}

void setEvAdjustmentOffset(float offset) { gEvAdjustmentOffset.store(offset); }

}  // namespace android

namespace DIZDataUtils {

bool isEqual(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

std::string removeSubstrings(const std::string& text, const std::vector<std::string>& substrings) {
    std::string out = text;
    for (const auto& sub : substrings) {
        // An empty substring is found at position 0 every time, so the loop below would never end.
        if (sub.empty()) continue;
        // Each search starts again from the front, so matches formed by a removal go too: taking
        // "ab" out of "aabb" leaves nothing. The list is worked through in order, and earlier
        // substrings are not tried again after later removals.
        size_t pos;
        while ((pos = out.find(sub)) != std::string::npos) out.erase(pos, sub.size());
    }
    return out;
}

}  // namespace DIZDataUtils

namespace android {

std::string algoTypeToString(AlgoType type) {
    for (const auto& entry : dizAlgoTypeNames()) {
        // A reverse search through the name table; if several names share a type, the first one
        // met is returned.
        if (entry.second == type) return entry.first;
    }
    return "ALGO_" + std::to_string(static_cast<int>(type));
}

std::string algoFlagNameToSubAlgoFlagName(const std::string& algoName) {
    static const std::map<std::string, std::string> kSpelledApart = {
        {"diz_algo_face_restore", "diz_subalgo_facerestore"},
        {"diz_algo_motion_blur", "diz_subalgo_motionBlur"},
        {"diz_algo_copyframe_r2y", "diz_subalgo_raw2yuv"},
    };
    static const std::string kPrefix = "diz_algo_";
    // Looked up before the prefix rule, because these names carry the prefix as well and would
    // otherwise turn into a different spelling, such as "diz_subalgo_face_restore".
    auto it = kSpelledApart.find(algoName);
    if (it != kSpelledApart.end()) return it->second;
    // The name needs text after the prefix. So "diz_algo_hdr" becomes "diz_subalgo_hdr", while
    // "diz_algo_" alone gives the none name.
    if (algoName.size() <= kPrefix.size() || algoName.compare(0, kPrefix.size(), kPrefix) != 0) {
        return "diz_subalgo_none";
    }
    return "diz_subalgo_" + algoName.substr(kPrefix.size());
}

int rtojGroupProcess(AlgoProcessData* request) {
    HOST_LOGI("rtojGroupProcess: request %p", static_cast<void*>(request));
    // The request is only tested for null; its contents are neither read nor changed.
    return request != nullptr ? 0 : -1;
}

int jpegCodecGroupProcess(AlgoProcessData* request) {
    HOST_LOGI("jpegCodecGroupProcess: request %p", static_cast<void*>(request));
    return request != nullptr ? 0 : -1;
}

std::string buildParamKey(const std::string& component, const std::string& phase, const std::string& name,
                          const std::string& type) {
    return component + ":" + phase + ":" + name + ":" + type;
}

}  // namespace android
