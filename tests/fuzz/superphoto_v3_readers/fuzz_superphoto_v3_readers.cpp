// The engine interface's readers on inputs of any length. The first byte picks the reader: the
// multi-camera zoom record (entries only as far as their fields reach, at most four; the crop
// rule gives a finite zoom, 1 unless a known pair with non-zero sizes decides), the stored set
// (taken only at exactly 2646 values; the chosen entry inside the table), the brightness set
// through the parameter store (written only at exactly 3906 values), and the general block with
// the AISR list (at most 23 values taken; the AISR sizes within the input).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "superphoto/v3/SuperphotoV3.h"

namespace sp3 = android::superphotov3;

namespace {

template <typename T>
std::vector<T> wordsOf(const uint8_t* data, size_t size) {
    std::vector<T> v(size / sizeof(T));
    if (!v.empty()) std::memcpy(v.data(), data, v.size() * sizeof(T));
    return v;
}

void zoomRecord(const uint8_t* data, size_t size, uint8_t flags) {
    std::vector<uint8_t> block(data, data + size);
    sp3::ZoomEntry entries[4];
    const int n = sp3::zoomEntriesFrom(block.empty() ? nullptr : block.data(), size, entries);
    const size_t fit = size < 412 ? 0 : (size - 412) / sp3::kZoomEntryBytes + 1;
    if (n != static_cast<int>(fit < 4 ? fit : 4)) std::abort();
    sp3::vd_superphoto_param_t p{};
    p.width = 4000;
    p.height = 3000;
    p.izoomSnapshot = flags & 1;
    sp3::RecordCropInputs in;
    in.opticalZoomParam = (flags & 2) != 0;
    in.isz = (flags >> 2) & 1;
    in.frameDimension = (flags & 8) != 0;
    in.fw = size > 2 ? data[1] * 37 : 0;
    in.fh = size > 3 ? data[2] * 29 : 0;
    sp3::cropFromRecord(entries, n, in, &p);
    if (!std::isfinite(p.zoomRatio)) std::abort();
    if (!sp3::state().sat) std::abort();
    sp3::state() = sp3::State{};
}

void storedSet(const uint8_t* data, size_t size) {
    const std::vector<float> values = wordsOf<float>(data, size);
    auto table = std::make_unique<sp3::super_photo_param_t_bytype>(sp3::builtInTable());
    const bool taken = sp3::storedSetFrom(values.empty() ? nullptr : values.data(), values.size(), table.get());
    if (taken != (values.size() == static_cast<size_t>(sp3::kSetValues))) std::abort();
    float zoom = size >= 4 ? values[0] : 0.0f;
    int32_t iso = 0;
    if (size >= 8) std::memcpy(&iso, data + 4, 4);
    const int k = sp3::zoomBlockOf(table->blocks, zoom);
    const int r = sp3::isoEntryOf(table->blocks[k], iso);
    if (k < 0 || k >= sp3::kBlocks || r < 0 || r >= sp3::kRows) std::abort();
}

void brightnessSet(const uint8_t* data, size_t size) {
    const std::vector<int32_t> words = wordsOf<int32_t>(data, size);
    DIZJsonParser::clearJsonValues();
    if (!words.empty())
        DIZJsonParser::setJsonRawWords("com.tavro.diz.params.superphoto.noface.brightnessNR", words, "FUZZ");
    sp3::VDSuperPhotoProcessParameters_s p{};
    p.brightnessNoiseReductionAdjustments[0] = -7.0f;
    char name[] = "FUZZ";
    const float zoom = size >= 4 ? static_cast<float>(data[0]) / 16.0f : 1.0f;
    android::parseJsonBrightNRAdjustments(name, zoom, size >= 8 ? data[1] * 40 : 0, 0, &p, 0);
    const bool whole = words.size() == static_cast<size_t>(sp3::kBrightSetValues);
    if (!whole && std::memcmp(&p.brightnessNoiseReductionAdjustments[0], "\0\0\xe0\xc0", 4) != 0) std::abort();
    DIZJsonParser::clearJsonValues();
}

void generalAndAisr(const uint8_t* data, size_t size) {
    const std::vector<int32_t> values = wordsOf<int32_t>(data, size);
    sp3::GeneralBlock block;
    const bool taken = sp3::generalBlockFrom(values.empty() ? nullptr : values.data(), values.size(), &block);
    if (taken != !values.empty()) std::abort();
    if (values.size() < 23 && values.size() > 0 && block.v[22] != -1) std::abort();
    sp3::AisrList list;
    sp3::aisrListFrom(values.empty() ? nullptr : values.data(), values.size(), &list);
    uint32_t w = 4000, h = 3000;
    const float z = size >= 4 ? static_cast<float>(data[size - 1]) / 32.0f : 1.0f;
    sp3::aisrOutputSize(list, z, size >= 8 ? values[1] : 2000, 1500, &w, &h);
    if (w > 4000 || h > 3000 || w == 0 || h == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    switch (pick % 4) {
        case 0:
            zoomRecord(data, size, static_cast<uint8_t>(pick >> 2));
            break;
        case 1:
            storedSet(data, size);
            break;
        case 2:
            brightnessSet(data, size);
            break;
        default:
            generalAndAisr(data, size);
            break;
    }
    return 0;
}
