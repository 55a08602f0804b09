// The HDR tuning readers: the per-sensor ISO-zone values (versions 1 and 2, with and without the
// ".face" section), the lux table, and a noise-calibration pack file of any content chosen for a
// frame size and ISO; the same values as the low-light HDR intensity rows.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "hdr/VimoHdrTuning.h"
#include "llhdr/LlhdrParams.h"

using namespace android;

namespace {

constexpr const char* kSensor = "FUZZ";
std::string gRoot;
volatile uint32_t gSink;

void checkRows(const arcsoft_hdr_sensor_param_t& table, int status, int count) {
    if (status != 0 && status != -1) std::abort();
    if (status == 0 && (count < 1 || count > kHdrIsoRows)) std::abort();
    if (table.needNcf > 1) std::abort();
    const int row = hdrChooseIsoRow(table, count, table.rows[0][0]);
    if (row < 0 || row >= (count > 0 ? count : 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_hdr_tuning", {"/odm/etc/camera/ashdr"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    // Tuning values: the header and rows as floats, in the face section or the plain one.
    const bool face = in.flag();
    const size_t values = in.byte();
    std::vector<float> tuning;
    for (size_t i = 0; i < values && !in.empty(); ++i) tuning.push_back(in.take<float>());
    if (!tuning.empty()) DIZJsonParser::setJsonFloats(face ? "diz.params.snapshot.hdr.face" : "diz.params.snapshot.hdr", tuning, kSensor);
    for (int version = 1; version <= 2; ++version) {
        arcsoft_hdr_sensor_param_t table;
        int count = 0;
        const int status = version == 1 ? parseJsonParams_v1("diz.params.snapshot.hdr.face", kSensor, &table, count)
                                        : parseJsonParams_v2("diz.params.snapshot.hdr.face", kSensor, &table, count);
        checkRows(table, status, count);
    }
    // The same values as the low-light intensity rows.
    if (!tuning.empty()) {
        DIZJsonParser::setJsonFloats(face ? "diz.params.snapshot.llhdr.face" : "diz.params.snapshot.llhdr", tuning, kSensor);
    }
    arcsoft_llhdr_param_t llhdr;
    int llhdrRows = -1;
    if (parseJsonParamsLLHDR_v1("diz.params.snapshot.llhdr.face", kSensor, &llhdr, llhdrRows) == 0 &&
        (llhdrRows < 0 || llhdrRows > kLlhdrTuningRows)) {
        std::abort();
    }
    if (llhdrChooseRow(llhdr, llhdrRows, in.take<int32_t>()) >= kLlhdrTuningRows) std::abort();
    // The lux table: twelve integers, or the default.
    const size_t luxValues = in.byte() % 16;
    std::vector<int32_t> lux;
    for (size_t i = 0; i < luxValues; ++i) lux.push_back(in.take<int32_t>());
    if (!lux.empty()) DIZJsonParser::setJsonInts("diz.params.snapshot.hdr.scenetype.lux.table", lux, kSensor);
    hdr_array_lux_to_scenetype rows[kHdrLuxRows];
    hdrLoadLuxTable(kSensor, rows);
    // The noise pack: the rest of the input as the sensor's file.
    const int width = in.range(0, 8192), height = in.range(0, 8192), iso = in.take<int32_t>();
    const std::string pack = in.rest();
    const std::string path = gRoot + "/odm/etc/camera/ashdr/ncf_pack_FUZZ.ncf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(pack.data(), 1, pack.size(), f);
    std::fclose(f);
    HdrNoisePack noise;
    int64_t needNcf = 1;
    const uint8_t* table = noise.choose(kSensor, width, height, iso, needNcf);
    if (table == nullptr) {
        if (iso != 0 && needNcf != 0) std::abort();
        return 0;
    }
    // The table handed to the engine is whole inside the pack.
    uint32_t sum = 0;
    for (int i = 0; i < kHdrNcfTableBytes; ++i) sum += table[i];
    gSink = sum;
    if (pack.size() < HdrNoisePack::kHeaderBytes + HdrNoisePack::kEntryBytes) std::abort();
    return 0;
}
