// The remosaic's readers of host data: the 57 parameter words (any count), the calibration tags
// of any length, and the white-balance, focus and exposure tags of any count, through register
// and a run on a small RAW16 frame. Frame 0 is replaced exactly when the run succeeds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "remosaic/VimoRemosaic.h"
#include "remosaic/samsung/samRemosaic.h"

namespace {

// The order matters: entry i takes the length at index i of the lengths array below.
const char* const kBlocks[] = {"com.tavro.fcell.crosstalk.data", "com.tavro.fcell.otp.data"};
const char* const kWords[] = {"com.tavro.fcell.awb.gain", "com.tavro.fcell.af.pos", "com.tavro.fcell.ae.gain"};

android::DIZVendorTagMap& tagMap() {
    // The initialiser runs once, on the first call, and registers the tags before filling the map,
    // so that the map includes them.
    static android::DIZVendorTagMap tags = [] {
        for (const char* t : kBlocks) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        for (const char* t : kWords) android::DIZVendorTags::registerTag(t, TYPE_INT32);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::DIZVendorTagMap& tags = tagMap();
    // The range passes the 57 words on both sides, giving missing, short, exact and overlong
    // lists.
    const size_t count = size_t(in.range(0, 60));
    std::vector<int32_t> words(count);
    // The remainder keeps the sign, so the words lie between -7 and 7; -9 becomes -1.
    for (int32_t& w : words) w = in.take<int32_t>() % 8;
    // Keep the run on this thread's own cores.
    if (count > 55) words[55] = android::DIZCmdThread::getCpuCores();
    // The store outlives a run. With a count of 0 the key is removed, or the previous input's
    // words would be read again.
    if (count > 0) DIZJsonParser::setJsonRawWords("com.tavro.diz.params.remosaic_init_config", words);
    else DIZJsonParser::removeJsonValue("com.tavro.diz.params.remosaic_init_config");

    // The two largest blocks, 9300 and 38400 bytes, add up to 47700, so 50000 bytes hold both.
    // Raise this when raising those limits.
    camera_metadata_t* staticMeta = allocate_camera_metadata(4, 50000);
    const size_t lengths[] = {size_t(in.range(0, 9300)), size_t(in.range(0, 38400))};
    for (int i = 0; i < 2; ++i) {
        // One input byte fills the whole block, and it is consumed even when the length is 0, so
        // later reads do not shift with the length.
        std::vector<uint8_t> block(lengths[i], in.byte());
        if (!block.empty()) android::DIZMetadata::setMetadata(staticMeta, tags, kBlocks[i], block.data(), int(block.size()));
    }
    camera_metadata_t* frame = allocate_camera_metadata(4, 64);
    for (const char* t : kWords) {
        std::vector<int32_t> v(size_t(in.range(0, 5)));
        for (int32_t& x : v) x = in.take<int32_t>();
        if (!v.empty()) android::DIZMetadata::setMetadata(frame, tags, t, v.data(), int(v.size()));
    }

    auto request = std::make_unique<android::AlgoProcessData>();
    request->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
    request->vendorTagMap = &tags;
    request->staticMetadata = staticMeta;
    request->cameraId = in.range(-2, 6);
    // The request gets a copy, which leaves frame with this function, to be freed at the end.
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(frame);
    // RAW10 is offered as well, so the run also meets a frame that is not RAW16.
    const uint32_t format = in.flag() ? DIZ_FMT_RAW16 : DIZ_FMT_RAW10;
    void* buffer = nullptr;
    DIZMemTrace::HardwareBuff::allocate(8, 4, format, &buffer, 0x20003, "fuzz", __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = buffer;
    request->frameNum = 1;

    // The run is tried only after a successful register, while both unregister calls below are
    // made either way.
    if (android::remosaicRegister(request.get()) == 0) {
        const int result = android::remosaicProcess(request.get());
        void* now = request->dizInputBuff[0].imageBuffer;
        // The inequality compares two truth values: the buffer must have changed exactly when the
        // run returned 0 and gSensorVendor is 1. A result of 0 with vendor 2 and a new buffer
        // aborts, as does a failed run that swapped it.
        if ((result == 0 && android::gSensorVendor == 1) != (now != buffer)) std::abort();
        // Replaced or not, the pointer left in the request must still be a buffer the host knows.
        if (!DizHostBuffers::isBuffer(now)) std::abort();
    }
    // Both unregister calls take the request, so they come before its reset.
    android::remosaicUnregister(request.get());
    android::samRemosaicUnregister(request.get());
    // The request points at staticMeta, so it is destroyed before that block is freed.
    request.reset();
    free_camera_metadata(frame);
    free_camera_metadata(staticMeta);
    return 0;
}
