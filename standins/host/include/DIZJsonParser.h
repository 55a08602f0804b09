// The host's JSON parameter store: tuning values by dotted key, global or per sensor.
//
// Parameter file shape (json-c):
//   {
//     "global":  { "com.tavro.diz.autoPipeline": 1, "com.tavro.diz.params.x": [0.5, 2.0] },
//     "sensors": { "IMX766": { "RAWHDR_BAYER_PATTERN": 1 } },
//     "com.tavro.diz.other": 3          <- any other top-level key is a global key too
//   }
//
// Stored forms (what getJsonMetadata points at):
//   integer          one int32 (low 32 bits of the JSON value), count 1
//   floating point   one float32, count 1 (write 1.0, not 1, for a float key)
//   boolean          one int32 0 or 1, count 1
//   array            one 32-bit element per number; all float32 when any item is
//                    floating point, else int32 (booleans 0/1); nested arrays are
//                    flattened row by row; count = number of elements
//   text             uint32 length, then the text and a NUL from byte 4; the block is
//                    zero-padded to at least kTextBlockSize bytes; count = length + 1
//   array of texts   uint32 number of texts (at most 32), then 32 slots of 128 bytes,
//                    each text NUL-terminated and cut to 127 characters
//                    (kTextBlockSize bytes); count = number of texts
// Empty arrays, nulls, objects and mixed text/number arrays are not stored.
//
// Keys the library reads have a type (src/DIZJsonKeyTypes.def): a value written as another type
// is converted to it with a warning, one that cannot be is refused with an error.
//
// A per-sensor lookup that finds no value in the sensor's section falls back to the
// global section. The value a lookup points at stays valid, whatever other threads write, until
// the same thread looks the same key up again and is handed another value (or the thread ends).
// All functions are thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DIZJsonParser {

constexpr size_t kTextSlots = 32;
constexpr size_t kTextSlotSize = 128;
constexpr size_t kTextBlockSize = 4 + kTextSlots * kTextSlotSize;  // 4100

// Device path of the parameter file loadDefaultFile reads.
constexpr const char* kDefaultParamFile = "/odm/etc/camera/diz_json_params.json";

// Looks a key up: sensorName "" for the global section. Found: *value points at the
// first element and *count holds the element count, result 0. Absent: *value = nullptr,
// *count = 0, result -1. Null out-parameters give -1.
int getJsonMetadata(std::string key, const void** value, size_t* count, std::string sensorName);
// The same without building key texts (nothing is allocated); null texts find nothing.
int getJsonMetadata(const char* key, const void** value, size_t* count, const char* sensorName);
// The same with the size in bytes of the block *value points at (a text array's 4100 bytes, four
// per element otherwise), so a reader of a fixed-size block never reads past it.
int getJsonMetadata(const char* key, const void** value, size_t* count, size_t* bytes, const char* sensorName);

// Loads a parameter file (device path, mapped through the file-system layer) or a JSON
// text and merges it into the store; later values replace earlier ones. A file that is
// missing or malformed leaves the store unchanged and gives -1.
int loadJsonFile(const char* path);
int loadJsonString(const std::string& text);
int loadDefaultFile();

// A parameter file a caller opens itself: its folder and its name without extension.
struct json_file_info {
    const char* folder;
    const char* name;
    int fileType;  // 1: JSON
};
// The parser's session around getJsonFileParam; both answer 0.
int initJsonParser(int flags);
int unInitJsonParser();
// Merges the described file (folder + name, tried as given and with ".json") into the store:
// 0, or -1 for a null description, an unknown type or a missing or malformed file.
int getJsonFileParam(json_file_info* info, int type);

// Sets one key from a JSON value text ("3", "[1, 2]", "\"text\"", "true"); -1 when the
// text does not parse or has no stored form.
int setJsonValue(const std::string& key, const std::string& jsonValue,
                 const std::string& sensorName = "");
int setJsonInts(const std::string& key, const std::vector<int32_t>& values,
                const std::string& sensorName = "");
int setJsonFloats(const std::string& key, const std::vector<float>& values,
                  const std::string& sensorName = "");
int setJsonText(const std::string& key, const std::string& text,
                const std::string& sensorName = "");
// Stores 32-bit words exactly as given, whatever the key's type (nothing converted or refused):
// for tests that hand a reader a block no parameter file can make. -1 for no words.
int setJsonRawWords(const std::string& key, const std::vector<int32_t>& words,
                    const std::string& sensorName = "");
// Stores a key that is configured with no elements: a lookup finds it (non-null value, result
// 0) with count 0, as a host may answer for an empty list; no parameter file makes one here.
// placeholder is the word at that address (not part of the value).
int setJsonNoElements(const std::string& key, const std::string& sensorName = "", uint32_t placeholder = 0);
// With keep set, getJsonMetadata leaves its value and count outputs as they were on a miss
// (some hosts do); off by default (a miss clears them).
void setKeepOutputsOnMiss(bool keep);
// Fault switch: a value set from now on is followed in memory by 4100 bytes of fill (0..255)
// that are not part of it, so a reader copying a fixed size past a shorter value picks them up.
// Negative: off (the default).
void setTrailingFill(int fill);
// Removes one key; 0 when it was present, -1 otherwise.
int removeJsonValue(const std::string& key, const std::string& sensorName = "");
void clearJsonValues();

// Zoom values of the host, read directly by the decisions; settable.
// satUltraWideZoomRange: zoom range [low, high) of the ultra-wide camera (0.6, 1.0).
// superNightRangeMaxZoomRatio: zoom from which a night capture drops the night scene (4.0;
// a negative value switches the limit off). satSupernightFrameZoomRatio: zoom above which
// that capture uses the zoom plan instead of MFNR (6.0).
extern float satUltraWideZoomRange[2];
// satSuperPhotoZoomRatioRange: zoom range [low, high) of the super-resolution capture (1.0, 3.0).
extern float satSuperPhotoZoomRatioRange[2];
extern float superNightRangeMaxZoomRatio;
extern float satSupernightFrameZoomRatio;
// Restores the zoom values above.
void resetZoomValues();

// Number of getJsonMetadata calls since start or the last reset.
size_t getLookupCount();
void resetLookupCount();

}  // namespace DIZJsonParser
