// The single-portrait regression unit's two readers: the input is a unit file, a NUL byte and a
// parameter file. A read unit holds its paths within 511 characters; the faces handed on never
// exceed the unit's arrays or the "faceRect" list, and each code is one of the readers' own.
#include <json.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "DIZFileSystem.h"
#include "FuzzSupport.h"
#include "VimoSinglePortraiTest_V3.h"
#include "singleportrait/SinglePortraitRecords.h"

namespace {

void writeDeviceFile(const char* path, const char* data, size_t size) {
    std::ofstream out(dizfs::devicePath(path), std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = [] {
        dizfs::mkdir("/sdcard", 0777);
        dizfs::mkdir("/sdcard/fuzz_sp", 0777);
        return true;
    }();
    (void)made;
    const char* text = reinterpret_cast<const char*>(data);
    const void* cut = std::memchr(data, 0, size);
    const size_t unitSize = cut != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cut) - data) : size;
    writeDeviceFile("/sdcard/fuzz_sp/unit.json", text, unitSize);
    const size_t rest = unitSize < size ? unitSize + 1 : size;
    writeDeviceFile("/sdcard/fuzz_sp/param.json", text + rest, size - rest);

    android::SinglePortraitBokehTest unit;
    const int config = unit.getUnitConfigInfo("/sdcard/fuzz_sp", "/sdcard/fuzz_sp/unit.json");
    if (config != 0 && config != -1 && config != 258) std::abort();
    if (unit.imgDataPath.size() > 511 || unit.paramDataPath.size() > 511) std::abort();

    unit.paramDataPath = "/sdcard/fuzz_sp/param.json";
    android::BokehProcessParam param{};
    const int ret = unit.getInputImgParam(&param);
    if (ret != 0 && ret != 257 && ret != 776) std::abort();
    if (ret == 0) {
        if (param.faceCount > android::SinglePortraitBokehTest::kMaxFaces) std::abort();
        if (param.faceLeft != unit.faceLeft || param.faceYaw != unit.faceYaw) std::abort();
        json_object* file = dizfs::jsonFromFile("/sdcard/fuzz_sp/param.json");
        json_object* faces = nullptr;
        if (file == nullptr || !json_object_object_get_ex(file, "faceRect", &faces)) std::abort();
        if (param.faceCount > 0 && static_cast<size_t>(param.faceCount) > json_object_array_length(faces)) std::abort();
        json_object_put(file);
    }
    int w = 0, h = 0;
    android::SinglePortraitBokehTest::getWidthHeightByPath(std::string(text, unitSize), &w, &h);
    return 0;
}
