// The merge-HDR noise-table file reader: a file of any content under the sensor's name, chosen
// for a frame size and ISO through the engine's denoise record.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "mergehdr/HybridHDR.h"

namespace android {
// The reader takes the parameter block of the run in progress; the fuzzer stands in for a run.
class MergeHdrTestAccess {
public:
    static void setParam(MergeHdrParam* p) { HybridHDR::getInstance().mParamPtr = p; }
};
}  // namespace android

using namespace android;

namespace {
std::string gRoot;
volatile uint32_t gSink;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_mergehdr_ncf", {"/odm/etc/camera/ashdr"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    MergeHdrParam param{};
    std::snprintf(param.SensorName, sizeof(param.SensorName), "%s", in.flag() ? "FUZZ" : "../FUZZ");
    param.Width = in.range(0, 8192);
    param.Height = in.range(0, 8192);
    param.iso = in.take<int32_t>();
    const std::string pack = in.rest();
    FILE* f = std::fopen((gRoot + "/odm/etc/camera/ashdr/ncf_pack_FUZZ.ncf").c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(pack.data(), 1, pack.size(), f);
    std::fclose(f);
    MergeHdrDenoiseParam denoise{};
    denoise.needNcf = 1;
    MergeHdrParamBlock block{};
    block.denoiseParam = &denoise;
    MergeHdrEngine engine{};
    engine.hdrDenoiseParam = &block;
    HybridHDR& hdr = HybridHDR::getInstance();
    MergeHdrTestAccess::setParam(&param);
    hdr.loadNcfFile(&engine);
    MergeHdrTestAccess::setParam(nullptr);
    if (denoise.pNcfTable != nullptr) {
        if (pack.size() < 256 + 4108) std::abort();
        uint32_t sum = 0;
        for (int i = 0; i < MERGE_HDR_NCF_TABLE_BYTES; ++i) sum += denoise.pNcfTable[i];
        gSink = sum;
    }
    if (denoise.needNcf != 0 && denoise.needNcf != 1) std::abort();
    hdr.releaseNcf();
    return 0;
}
