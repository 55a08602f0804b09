// The second zoom fusion generation's readers: frame 0's optical-zoom block of any length with
// any entries, the auxiliary frame's AF state and focus distance, and the sensor-name list,
// switch and distance window of any form, through the focus check and the camera records.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "fusion/common/VimoFusionV2.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

camera_metadata* zoomMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(8, 128 * 1024);
    if (in.flag()) {
        // One flag value gives the record's exact size, the other 0 to 60000 bytes, so short, long
        // and empty blocks occur; bytes not overwritten below stay zero.
        std::vector<uint8_t> b(in.flag() ? sizeof(fusion::InputMetadataOpticalZoom) : static_cast<size_t>(in.range(0, 60000)), 0);
        // At most 39 words are overwritten. The size test also keeps the modulo below from
        // dividing by zero: a 10-byte block has two whole words, so writes start at byte 0 or 4
        // and end by byte 8.
        for (int k = in.byte() % 40; k > 0 && b.size() >= 4; --k) {
            const uint32_t v = in.flag() ? static_cast<uint32_t>(in.range(-1, 4)) : in.take<uint32_t>();
            std::memcpy(&b[(in.take<uint16_t>() % (b.size() / 4)) * 4], &v, 4);
        }
        if (!b.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag(fusion::kOpticalZoomTag, TYPE_BYTE), b.data(), b.size());
    }
    return fuzz::slotBlock(meta);
}

camera_metadata* focusMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(4, 256);
    if (in.flag()) {
        const uint8_t state = in.flag() ? 2 : in.byte();
        add_camera_metadata_entry(meta, ANDROID_CONTROL_AF_STATE, &state, 1);
    }
    if (in.flag()) {
        const float d = in.flag() ? static_cast<float>(in.range(0, 50)) / 10.0f : in.take<float>();
        add_camera_metadata_entry(meta, ANDROID_LENS_FOCUS_DISTANCE, &d, 1);
    }
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 2;
    pd->logicMeta[0] = zoomMeta(in);
    // -1 stands for no auxiliary frame and must not index the slots; 2 is one past the two frames
    // announced in frameNum.
    const int aux = in.range(-1, 2);
    if (aux >= 0 && in.flag()) pd->physicMeta[aux] = focusMeta(in);
    if (aux >= 0) pd->dizInputBuff[aux].role = in.range(-2, 40);
    // Done after zoomMeta, which may just have registered the optical-zoom tag, so that the map
    // can include it.
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    // The JSON store is shared between inputs, so leftovers go before this one sets its own.
    DIZJsonParser::clearJsonValues();
    if (in.flag()) {
        std::string list = "[";
        // The counter runs down modulo 3: k = 4 gives S1, S0, S2, S1, so lists of more than three
        // names hold duplicates, and k = 0 gives an empty list.
        for (int k = in.range(0, 40); k > 0; --k) list += std::string(list.size() > 1 ? ", " : "") + "\"S" + std::to_string(k % 3) + "\"";
        DIZJsonParser::setJsonValue("com.tavro.diz.fusion.sensorName", list + "]");
    }
    if (in.flag()) DIZJsonParser::setJsonRawWords("com.tavro.diz.fusion.sensorName", {in.take<int32_t>()});
    for (const char* key : {"NEED_CHECK_AUX_FOCUS", "AUX_FOCUS_DISTANCE_THRESH"}) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, 3)));
        for (int32_t& x : v) x = in.flag() ? in.range(-5, 400) : in.take<int32_t>();
        // The sensor suffix is drawn from the same S0 to S2 as the list, so a setting can match a
        // listed sensor or miss it.
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v, "S" + std::to_string(in.range(0, 2)));
    }
    fusion::isAuxFocusReady(pd.get(), aux);
    fusion::FusionV2Cameras cameras;
    fusion::prepareCameras(pd.get(), &cameras);
    if (cameras.master < 0 || cameras.master > 2 || cameras.aux < 0 || cameras.aux > 2) std::abort();
    // The request frees the slots' logical metadata; the physical block is the target's.
    if (aux >= 0) {
        DIZMemTrace::Native::free(pd->physicMeta[aux], "fuzz", __LINE__);
        // Cleared so that the request's own clean-up at return cannot meet the freed block.
        pd->physicMeta[aux] = nullptr;
    }
    return 0;
}
