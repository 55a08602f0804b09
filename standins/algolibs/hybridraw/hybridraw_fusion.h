// Fusion and second pass of the stand-in hybrid raw library (hybridraw_fusion.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace hybridraw_standin {

// A field of a record by byte offset (T{} from a null record).
template <class T>
T readAt(const void* base, size_t offset) {
    T v{};
    if (base != nullptr) std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof(T));
    return v;
}
template <class T>
void writeAt(void* base, size_t offset, const T& v) {
    std::memcpy(static_cast<uint8_t*>(base) + offset, &v, sizeof(T));
}

// The process record's size: first version, second version.
constexpr size_t kRecordV1 = 58576;
constexpr size_t kRecordV2 = 560;
// The staged version's record (7,880 bytes): its face mask at 296 is a 104-byte table record.
constexpr size_t kRecordV3 = 7880;
constexpr size_t kRemapTableBytes = 104;

// Writes bytes to "<root>/standin/<name>", next to the control file (nothing without a root).
void saveBytes(const std::string& name, const void* bytes, size_t size);

// A fusion call; init is the 440-byte init record the handle keeps.
int fusion(standin_lib* lib, const uint8_t* init, InputImage* in, Image* out, void* record, void* outRecord);
// Byte copies of a call's records and Images (hybridraw_saved.cpp); recordBytes 58,576 (first
// version) or 560 (second version), outRecord the 160-byte output record or null.
void saveCall(const InputImage* in, const Image* out, const void* record, size_t recordBytes, const void* outRecord);
// A second pass over the first input image.
int secondPass(standin_lib* lib, InputImage* in, Image* out, void* record, size_t recordBytes);

// Where red and blue stand in a 2 x 2 Bayer cell (x, y of each); the greens fill the rest.
struct CellOrder {
    int rx, ry, bx, by;
};
CellOrder cellOrder(int patternType);
// The pattern type (0 RGGB, 1 GBRG, 2 GRBG, 3 BGGR) of a raw format code; 0 for unknown codes.
int patternOfRawFormat(int rawFormat);

// The rules, for tests: the mean's demosaic into P010 planes, and the nearest resample of a
// region of src (luma pixels) onto out's planes.
struct Region {
    int x, y, w, h;
};
void demosaicToP010(const std::vector<int>& mean, int w, int h, int patternType, Image* out);
Region wholeFrame(const Image& src);
Region motionCrop(const Image& src, const void* recordV2);
void resamplePlanes(const Image& src, const Region& region, Image* out);

// Second-version outputs beside the P010 (hybridraw_outputs.cpp): linear mask, face mask,
// motion crop, shifted faces and the professional mosaic, from the frames' mean.
void writeOutputsV2(standin_lib* lib, const void* record, void* out, const std::vector<int>& mean, int w, int h,
                    int frames);
// The mean's samples of the crop as the professional Bayer mosaic (16-bit).
void writeMosaic(const std::vector<int>& mean, int w, int h, const int32_t crop[4], Image* mosaic);

// Staged outputs beside the P010 (hybridraw_staged.cpp): the gray mask from the mean, a drawn skin
// mask, the five light-up coefficients (unless control "keep_light_up"), one shifted face, the output rectangle and the
// hand-off block's frame count and status.
void writeOutputsV3(standin_lib* lib, void* out, const std::vector<int>& mean, int w, int h, int frames);
// Bytes per sample: 2 for 16-bit images (P010 whose rows hold two bytes a sample), else 1.
int bytesPerSample(const Image& im);
// The staged sharpening: an unsharp mask of the 8-bit luma (in + (in - 3x3 mean) / 2), chroma
// copied; 16-bit images are copied.
int sharpenV3(standin_lib* lib, InputImage* in, Image* out);
// The staged raw align: tables of the hand-off the output record names, filled by the shift.
int alignV3(standin_lib* lib, InputImage* in, void* record, void* out);

// The base frame's per-frame record of a second-version record (null without one), its first
// black level and its red and blue gains.
const void* baseFrameRecord(const void* record, int frames);
float baseBlack(const void* base);
int basePattern(const void* base);
void baseGains(const void* base, float* red, float* blue);

}  // namespace hybridraw_standin
