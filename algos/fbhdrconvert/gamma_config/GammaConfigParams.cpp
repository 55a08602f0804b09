/*
 * Reads gamma tuning records from JSON files on the device and appends them to two vectors of the
 * caller, one for entries with face light limits and one for entries without. parse turns the
 * process mode into a file path; parseGammaParams loads that file, picks the camera's set and runs
 * both entry parsers on it. These share parseEntries, which zeroes a record for each array element
 * and has a lambda fill it through the getConfigParams overloads. Structural failures come back as
 * -1, while a missing scalar just takes its default. The singleton is created on first use and
 * deleted by release, after which pointers from getInstance are dead.
 */
#include "fbhdrconvert/gamma_config/GammaConfigParams.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace fbhdrconvert {

// Null means not created yet; release sets it back to null, so a later getInstance builds a new
// object.
GammaConfigParams* GammaConfigParams::sInstance = nullptr;

namespace {

constexpr const char* kDir = "/odm/etc/camera";
// Indexed directly by processMode, so the order is part of the interface: 4 gives
// gamma_quick_sdr_conf. The upper bound tested in parse must follow when a name is added.
constexpr const char* kFiles[] = {"gamma_photo_sdr_conf",   "gamma_photo_hdr_conf", "gamma_preview_sdr_conf",
                                  "gamma_preview_hdr_conf", "gamma_quick_sdr_conf", "gamma_quick_hdr_conf",
                                  "gamma_masterMode_quick_hdr_conf"};

// The modes are single bits but are compared as whole values, so a combination such as 3 has no
// set and gives null.
const char* setName(int cameraMode) {
    switch (cameraMode) {
        case 1: return "MainGammaSet";
        case 2: return "UWGammaSet";
        case 4: return "TeleGammaSet";
        case 8: return "UteleGammaSet";
        case 16: return "FrontGammaSet";
        default: return nullptr;
    }
}

// The result is borrowed: json_object_object_get_ex takes no reference, so callers must not put
// it, and it lives only as long as the root.
json_object* member(json_object* object, const char* key) {
    if (object == nullptr || key == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] jsonObjectPtr or tag is NULL: %p, %p",
                 static_cast<void*>(object), static_cast<const void*>(key));
        return nullptr;
    }
    json_object* value = nullptr;
    // json-c represents a JSON null as a null pointer, so a key present with the value null is
    // treated like a missing key.
    if (!json_object_object_get_ex(object, key, &value) || value == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] json_object '%s' is null", key);
        return nullptr;
    }
    return value;
}

// Copies a JSON array into out, converting each element with get. The checks before the loop leave
// out untouched when they fail.
template <typename T, typename Get>
int readArray(json_object* object, const char* key, T* out, int n, Get get) {
    if (object == nullptr || key == nullptr || out == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] jsonObjectPtr or tag or defaultValuePtr is NULL: %p, %p, %p",
                 static_cast<void*>(object), static_cast<const void*>(key), static_cast<void*>(out));
        return -1;
    }
    json_object* array = nullptr;
    if (!json_object_object_get_ex(object, key, &array) || array == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] json_array_object is null");
        return -1;
    }
    if (!json_object_is_type(array, json_type_array)) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] Json object is not array object!!!");
        return -1;
    }
    // The length must match exactly: with n = 257, an array of 256 or 258 values is refused, not
    // padded or cut.
    if (static_cast<int>(json_object_array_length(array)) != n) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] Error Length of Json Array object!!!");
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        json_object* item = json_object_array_get_idx(array, static_cast<size_t>(i));
        if (item == nullptr) {
            DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] json_array_object '%s' is null", key);
            // Elements before the null one are already written by now: a null at index 3 leaves 0
            // to 2 filled.
            return -1;
        }
        out[i] = get(item);
    }
    return 0;
}

// The elements of a set's array, each read into a zeroed record by fill.
template <typename Record, typename Fill>
int parseEntries(json_object* set, const char* array, const char* nullMessage, std::vector<Record>& list, Fill fill) {
    if (set == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "%s", nullMessage);
        return -1;
    }
    json_object* entries = nullptr;
    if (!json_object_object_get_ex(set, array, &entries) || entries == nullptr ||
        !json_object_is_type(entries, json_type_array)) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] Json object is NULL or not array object!!!");
        return -1;
    }
    // An empty array is valid: it adds nothing and returns 0.
    const size_t n = json_object_array_length(entries);
    for (size_t i = 0; i < n; ++i) {
        Record r;
        // Gives the whole record defined content, including a gammaTable the fill step could not
        // read. Record must stay a plain struct: a member such as a string or vector would be
        // destroyed by the memset.
        std::memset(&r, 0, sizeof(r));
        fill(json_object_array_get_idx(entries, i), r);
        // Entries are added to what the list already holds, so a caller that wants one file's
        // entries alone must pass an empty vector.
        list.push_back(r);
    }
    return 0;
}

}  // namespace

GammaConfigParams::~GammaConfigParams() = default;

GammaConfigParams* GammaConfigParams::getInstance() {
    if (sInstance == nullptr) {
        sInstance = new GammaConfigParams();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(sInstance, sizeof(GammaConfigParams), __FILE__, __LINE__));
    }
    return sInstance;
}

void GammaConfigParams::release() {
    if (sInstance == nullptr) return;
    // The tracking entry is removed before the delete, while the address still belongs to this
    // object; afterwards the allocator could hand it to another one.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(sInstance, __FILE__, __LINE__));
    delete sInstance;
    sInstance = nullptr;
}

int GammaConfigParams::parse(int processMode, int cameraMode, std::vector<NofaceGammaParams>& noface,
                             std::vector<FaceGammaParams>& face) {
    // The cast covers both ends with one test: -1 becomes 4294967295, which is above 6.
    if (static_cast<unsigned>(processMode) > 6) return -1;
    // Ample room: the longest path, for mode 6, has 52 characters.
    char path[512];
    std::snprintf(path, sizeof(path), "%s/%s.json", kDir, kFiles[processMode]);
    return parseGammaParams(path, cameraMode, noface, face) != -1 ? 0 : -1;
}

int GammaConfigParams::parseGammaParams(const char* path, int cameraMode, std::vector<NofaceGammaParams>& noface,
                                        std::vector<FaceGammaParams>& face) {
    // The root is owned here and must reach json_object_put on each path after the null check,
    // which is why the branches below set result and do not return.
    json_object* root = path != nullptr ? dizfs::jsonFromFile(path) : nullptr;
    if (root == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] Failed to open and parse tuning json file!!!");
        return -1;
    }
    int result = 0;
    const char* name = setName(cameraMode);
    json_object* set = nullptr;
    if (name == nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[GammaConfigParams] Unsupport HRCameraMode!!!");
        result = -1;
    } else if (!json_object_object_get_ex(root, name, &set) || set == nullptr) {
        // A file without this camera's set is no error: the result stays 0 and both vectors are
        // unchanged, so the caller has to look at their contents.
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "[ConfigParams] Has no %s!!!", name);
    } else if (parseNofaceGammaParams(set, noface) == -1 || parseFaceGammaParams(set, face) == -1) {
        // The no-face entries are parsed first. If they fail the face entries are not tried; if
        // the face entries fail, the no-face ones already added remain.
        result = -1;
    }
    // Frees the whole tree, set included, so it has to come after both parsers. The records hold
    // copied values and stay usable.
    json_object_put(root);
    return result;
}

int GammaConfigParams::parseNofaceGammaParams(json_object* set, std::vector<NofaceGammaParams>& noface) {
    return parseEntries(set, "NofaceGammaSet",
                        "[GammaConfigParams] json object is NULL in NofaceGamma params parser!!!", noface,
                        [this](json_object* e, NofaceGammaParams& r) {
                            r.luxLow = getConfigParams(e, "luxLow", 0);
                            r.luxHigh = getConfigParams(e, "luxHigh", 0);
                            // The type of the default picks the overload: 0.0f reads a float, 0 an
                            // int. Writing plain 0 here would turn a ratio of 1.5 into 1.
                            r.zoomRatioLow = getConfigParams(e, "zoomRatioLow", 0.0f);
                            r.zoomRatioHigh = getConfigParams(e, "zoomRatioHigh", 0.0f);
                            // The count must equal both the size of gammaTable and the array
                            // length in the file.
                            getConfigParams(e, "gammaTable", r.gammaTable, 257);
                        });
}

int GammaConfigParams::parseFaceGammaParams(json_object* set, std::vector<FaceGammaParams>& face) {
    return parseEntries(set, "FaceGammaSet", "[GammaConfigParams] json object is NULL in FaceGamma params parser!!!",
                        face, [this](json_object* e, FaceGammaParams& r) {
                            r.luxLow = getConfigParams(e, "luxLow", 0);
                            r.luxHigh = getConfigParams(e, "luxHigh", 0);
                            // The face light limits are what these records have beyond the no-face
                            // ones; the other fields are read the same way.
                            r.faceLightRatioLow = getConfigParams(e, "faceLightRatioLow", 0.0f);
                            r.faceLightRatioHigh = getConfigParams(e, "faceLightRatioHigh", 0.0f);
                            r.zoomRatioLow = getConfigParams(e, "zoomRatioLow", 0.0f);
                            r.zoomRatioHigh = getConfigParams(e, "zoomRatioHigh", 0.0f);
                            getConfigParams(e, "gammaTable", r.gammaTable, 257);
                        });
}

// json-c converts other types: a non-zero number is true, and so is any non-empty string, even
// "false".
bool GammaConfigParams::getConfigParams(json_object* object, const char* key, bool defaultValue) {
    json_object* v = member(object, key);
    return v != nullptr ? json_object_get_boolean(v) != 0 : defaultValue;
}

// The default applies only to a missing or null key. A value json-c cannot convert, such as the
// string "abc", gives 0.
int GammaConfigParams::getConfigParams(json_object* object, const char* key, int defaultValue) {
    json_object* v = member(object, key);
    return v != nullptr ? json_object_get_int(v) : defaultValue;
}

float GammaConfigParams::getConfigParams(json_object* object, const char* key, float defaultValue) {
    json_object* v = member(object, key);
    return v != nullptr ? static_cast<float>(json_object_get_double(v)) : defaultValue;
}

// The array overloads are chosen by the pointer type of out and report failure by -1, as there is
// no default to fall back on.
int GammaConfigParams::getConfigParams(json_object* object, const char* key, int* out, int n) {
    return readArray(object, key, out, n, [](json_object* item) { return json_object_get_int(item); });
}

// json-c delivers doubles, so each element is narrowed to float and keeps about seven significant
// digits.
int GammaConfigParams::getConfigParams(json_object* object, const char* key, float* out, int n) {
    return readArray(object, key, out, n,
                     [](json_object* item) { return static_cast<float>(json_object_get_double(item)); });
}

}  // namespace fbhdrconvert
