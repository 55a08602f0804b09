// The reference frame's readers: the simulation file "pfb_param.txt" of any content read at
// register, then a frame whose face-information and dense-landmark tags hold any bytes of any
// length (no slender library, so no GL). Process answers 0, the texture ids stay, and unregister
// leaves nothing outstanding in the memory trace.
#include <system/camera_metadata.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "FuzzDeviceRoot.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::string& root() {
    static std::string r;
    return r;
}

// The initialiser runs once: both tags must be registered before the map is filled from the
// registry. The map lives as long as the process, so requests can keep its address.
android::DIZVendorTagMap& tags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.fb.face.info", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.preview.ffd", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    root() = fuzz::tempDeviceRoot("fuzz-fbref", {"/odm/etc/camera/config"});
    // Called for its side effect, so the tags are registered before the first input.
    tags();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const std::string simulation = in.text(255);
    // The three lengths are drawn apart from the bytes, so a short input can still ask for a large
    // file or tag.
    const size_t simulationSize = static_cast<size_t>(in.range(0, 1500));
    const size_t infoSize = static_cast<size_t>(in.range(0, 6900));
    const size_t denseSize = static_cast<size_t>(in.range(0, 30800));
    const std::string payload = in.rest();
    {
        const std::vector<uint8_t> text = fuzz::cyclic(simulation, simulationSize);
        // The temporary stream truncates the previous input's file and closes at the end of this
        // statement, so the text is complete before register reads it.
        std::ofstream(root() + "/odm/etc/camera/config/pfb_param.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
    }
    auto r = std::make_unique<android::AlgoProcessData>();
    r->vendorTagMap = &tags();
    r->pParamsHolder = new android::DIZParamsHolder();
    // The holder comes from plain new, so it is entered in the trace by hand. That happens before
    // the snapshot below, which therefore counts it.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "fuzz", 1));
    r->pParamsHolder->setValue("quick_jpeg_version", "2");
    r->pParamsHolder->setValue("host_ref_buffer_size", "[144, 108]");
    // The top four flag bits give widths from 1 to 1501 in steps of 100; flags 0x30 gives 301. Bit
    // 0 picks the camera and bit 1 the make-up type.
    r->pParamsHolder->setValue("preview_width", std::to_string(1 + (flags >> 4) * 100));
    if (flags & 2) r->pParamsHolder->setValue("makeup_type", "groomed");
    r->cameraId = flags & 1;
    // Arbitrary ids with no texture created behind them; they serve to show that process leaves
    // both fields alone.
    r->refTextureIn = 3;
    r->refTextureOut = 4;
    // Room for both tags at their largest: 6900 + 30800 = 37700 data bytes, under the 40000
    // reserved.
    camera_metadata* meta = allocate_camera_metadata(8, 40000);
    const std::vector<uint8_t> info = fuzz::cyclic(payload, infoSize);
    // Starting one byte later makes the two tags differ although they share a payload. The empty
    // case is kept apart because substr(1) on an empty string throws.
    const std::vector<uint8_t> dense = fuzz::cyclic(payload.empty() ? payload : payload.substr(1), denseSize);
    // An empty record is not written at all, so frames lacking either tag are covered too.
    if (!info.empty())
        android::DIZMetadata::setMetadata(meta, tags(), "com.tavro.fb.face.info", info.data(), int(info.size()));
    if (!dense.empty())
        android::DIZMetadata::setMetadata(meta, tags(), "com.tavro.preview.ffd", dense.data(), int(dense.size()));
    r->logicMeta[0] = meta;
    // Taken once the request is fully built, so that only what register and process leave behind
    // can change the count.
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    android::faceBeautyRefRegister(r.get());
    if (android::faceBeautyRefProcess(r.get()) != 0) std::abort();
    if (r->refTextureIn != 3 || r->refTextureOut != 4) std::abort();
    android::faceBeautyRefUnregister(r.get());
    if (DIZMemTrace::outstanding().count != before.count) std::abort();
    // The request outlives the metadata until this function returns, so its pointer is cleared
    // before the free.
    r->logicMeta[0] = nullptr;
    free_camera_metadata(meta);
    return 0;
}
