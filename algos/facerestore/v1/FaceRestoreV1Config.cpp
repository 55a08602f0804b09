// Face restore, first generation: configuration file, face-beauty simulation file and
// simulation image names.
#include "facerestore/v1/FaceRestoreV1Config.h"

#include <json.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <sstream>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "testJsonParse.h"

namespace android {
namespace facerestorev1 {

namespace {

// Turns the JSON configuration, the face-beauty text and simulation image names into plain
// records. The JSON readers take a parsed root and leave its release to the caller, except
// getBlurDefThresholdConfig, which opens, reads and releases the document itself. Missing scalar
// keys give fixed defaults, whereas a missing array leaves the record as it was, so the caller
// must preset it. The two text parsers need no file: they work on strings and report absent values
// as zero or through flags.
struct BlurKey {
    const char* key;
    int32_t sFaceBlurDefThreshold::*field;
    int32_t fallback;
};
// Each row binds a JSON key to its field by a pointer to member, so readBlurThresholds picks up a
// new threshold from a new row alone.
constexpr BlurKey kBlurKeys[] = {
    {"slightBlurThreshold", &sFaceBlurDefThreshold::slightBlurThreshold, 10},
    {"severeBlurThreshold", &sFaceBlurDefThreshold::severeBlurThreshold, 220},
    {"slightMotionBlurThreshold", &sFaceBlurDefThreshold::slightMotionBlurThreshold, 20},
    {"severeMotionBlurThreshold", &sFaceBlurDefThreshold::severeMotionBlurThreshold, 220},
    {"minMotionThreshold", &sFaceBlurDefThreshold::minMotionThreshold, 102},
};

// The order is the index order of both IsoThresholds arrays; the face-beauty keys are these names
// with "WithFB" appended.
constexpr const char* kIsoKeys[4] = {"lowISOThreshold", "midISOThreshold", "highISOThreshold", "topISOThreshold"};

// The member under key when it is an array, else null.
array_list* arrayMember(json_object* root, const char* key) {
    json_object* member = nullptr;
    if (root == nullptr || !json_object_object_get_ex(root, key, &member) || !json_object_is_type(member, json_type_array))
        return nullptr;
    // The list still belongs to root and must not be used once root is released.
    return json_object_get_array(member);
}

// Digits at the start of text as a number held to [0, limit]; false when there are none.
bool leadingNumber(const std::string& text, uint64_t limit, uint64_t& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    // A minus sign ends up here too, so "-5" gives false and out keeps its value.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint64_t v = 0;
    // Holding v to limit at each digit keeps the next multiplication within 64 bits for the 32-bit
    // limits used here: "5000000000" against UINT32_MAX ends as 4294967295.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min<uint64_t>(v * 10 + (text[i] - '0'), limit);
    out = v;
    return true;
}

// Empty pieces are kept, so n separators give n + 1 parts: "a__b" yields "a", "" and "b".
// parseSimulationName relies on that count.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

void readBlurThresholds(json_object* root, sFaceBlurDefThreshold& out) {
    for (const BlurKey& k : kBlurKeys) out.*k.field = getValueInt(root, k.key, k.fallback);
}

int getBlurDefThresholdConfig(const char* path, sFaceBlurDefThreshold& out) {
    if (path == nullptr) {
        // Our own line: register always passes the config file's path.
        DIZ_LOGE(ALGO_FACERESTORE, "config path is null!");
        return -1;
    }
    json_object* root = dizfs::jsonFromFile(path);
    if (root == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "json file :%s open parse failed!!!", path);
        return -1;
    }
    readBlurThresholds(root, out);
    // json_object_put returns 1 when the last reference went and the document was freed. Any other
    // result gives -1 although out is already filled.
    return json_object_put(root) == 1 ? 0 : -1;
}

// The ISO array comes first: without it alphaFusion is not read either, while a missing
// alphaFusion leaves the ISO values already stored.
void readAlphaFusion(json_object* root, FaceRestoreInitParam_t& init) {
    array_list* iso = arrayMember(root, "alphaFusionISOThreshold");
    if (iso == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "alphaFusionISOArray is nullptr");
        return;
    }
    const size_t isoSize = std::size(init.alphaFusionISOThreshold);
    const size_t isoCount = array_list_length(iso);
    if (isoCount != isoSize)
        DIZ_LOGE(ALGO_FACERESTORE, "Json iso array size is %lu, not equal to corresponding struct member size(%u)!",
                 static_cast<unsigned long>(isoCount), static_cast<unsigned>(isoSize));
    // A wrong length is only logged; the smaller count bounds the loop. Three JSON values replace
    // indexes 0 to 2 and leave the caller's presets in the rest.
    for (size_t i = 0; i < std::min(isoCount, isoSize); ++i) {
        init.alphaFusionISOThreshold[i] = json_object_get_int(static_cast<json_object*>(array_list_get_idx(iso, i)));
        DIZ_LOGI(ALGO_FACERESTORE, "alphaFusionISOThreshold[%zu] = %d", i, init.alphaFusionISOThreshold[i]);
    }
    array_list* alpha = arrayMember(root, "alphaFusion");
    if (alpha == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "alphaFusionArray is nullptr");
        return;
    }
    const size_t alphaSize = std::size(init.alphaFusion);
    const size_t alphaCount = array_list_length(alpha);
    if (alphaCount != alphaSize)
        DIZ_LOGE(ALGO_FACERESTORE, "Json alpha array size is %lu, not equal to corresponding struct member size(%u)!",
                 static_cast<unsigned long>(alphaCount), static_cast<unsigned>(alphaSize));
    for (size_t i = 0; i < std::min(alphaCount, alphaSize); ++i) {
        init.alphaFusion[i] =
            static_cast<float>(json_object_get_double(static_cast<json_object*>(array_list_get_idx(alpha, i))));
        DIZ_LOGI(ALGO_FACERESTORE, "alphaFusion[%zu] = %f", i, static_cast<double>(init.alphaFusion[i]));
    }
}

void readIsoThresholds(json_object* root, IsoThresholds& out) {
    for (int i = 0; i < 4; ++i) {
        out.normal[i] = getValueInt(root, kIsoKeys[i], kDefaultIsoThresholds.normal[i]);
        out.beauty[i] = getValueInt(root, (std::string(kIsoKeys[i]) + "WithFB").c_str(), kDefaultIsoThresholds.beauty[i]);
    }
}

uint32_t fbSimulationLevel(const std::string& text) {
    constexpr int kPairs = 41;
    std::istringstream in(text);
    std::string line;
    bool header = false;
    while (std::getline(in, line))
        if (line.rfind("FbParams:", 0) == 0) {
            header = true;
            break;
        }
    uint32_t values[kPairs] = {};
    // Without the header line the loop does not run and the values stay zero. An incomplete pair
    // at the end of the text stops it.
    for (int i = 0; header && i < kPairs; ++i) {
        std::string name, value;
        if (!std::getline(in, name) || !std::getline(in, value)) break;
        uint64_t v = 0;
        // A value without leading digits keeps its zero and does not shift the pairs after it.
        if (leadingNumber(value, UINT32_MAX, v)) values[i] = static_cast<uint32_t>(v);
    }
    // Index 1 is the second pair: the lines "a", "5", "b", "3" after the header give 3.
    return values[1];
}

// For example "n_a_b_iso-800_c.yuv" has five fields and gives the name "n" and ISO 800, while
// "a_b_c_iso-800.yuv" has four and gives ISO 800 without a name.
SimulationName parseSimulationName(const std::string& fileName) {
    SimulationName out;
    const std::vector<std::string> fields = split(fileName, '_');
    if (fields.size() < 4) return out;
    if (fields.size() == 5) {
        out.hasName = true;
        out.name = fields[0];
    }
    const std::string& fourth = fields[3];
    if (fourth.size() >= 5 && fourth.size() <= 29) {
        const std::vector<std::string> parts = split(fourth, '-');
        uint64_t iso = 0;
        // The INT32_MAX limit makes the cast below keep the value; digits end at the first other
        // character, so "800.yuv" reads as 800.
        if (parts.size() >= 2 && leadingNumber(parts[1], INT32_MAX, iso)) {
            out.hasIso = true;
            out.iso = static_cast<int32_t>(iso);
        }
    }
    return out;
}

}  // namespace facerestorev1
}  // namespace android
