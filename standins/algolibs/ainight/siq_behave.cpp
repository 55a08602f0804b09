// Behaviour of the SuperIQ engine stand-in: meg_siq_get_api fills the five entries; the process
// writes into the output's data the gain-corrected mean of the input records' frames,
// black + mean((value - black) x E0 / Ei), Ei = exposure x sensor gain x ISP gain, clamped to
// the white level 1023, never past any record's data size. The handler configuration and every
// record are journalled decoded and byte for byte (addresses zeroed).
//
// Control keys: "fail_table" (meg_siq_get_api answers it), "null_handler" (creation answers 0
// and leaves the handler null), "process_status" (the process answers it and writes nothing),
// "answer_at_once" (the process answers 0 at once, journalling nothing), "process_sleep_ms" (the
// process sleeps that long first), "null_entry" (1 to 5: meg_siq_get_api leaves that entry of the
// table null: setup, getVersion, createHandler, releaseHandler, processImages).
#include <cstring>
#include <string>
#include <vector>

#include "AiNightRecords.h"
#include "sn_engine.h"

using namespace snstandin;

namespace {

constexpr int kBadParam = -2;
constexpr double kWhite = 1023;

int gHandlers = 0;

void journalRecord(standin_lib* lib, const char* what, const SMegSIQImageInfo& r) {
    standin_journal(lib,
                    "%s format=%d orientation=%d size=%dx%d data=%s bytes=%llu gamma=%g iso=%g sensor=%g isp=%g drc=%g "
                    "wb=%g,%g,%g black=%g,%g,%g,%g lux=%g exposure=%g cct=%g faces=%d face_orientation=%d bayer=%d,%d",
                    what, r.format, r.orientation, r.width, r.height, standin_ptr(r.data),
                    static_cast<unsigned long long>(r.dataSize), static_cast<double>(r.gamma), static_cast<double>(r.totalIso),
                    static_cast<double>(r.sensorGain), static_cast<double>(r.ispGain), static_cast<double>(r.drcGain),
                    static_cast<double>(r.wbGain[0]), static_cast<double>(r.wbGain[1]), static_cast<double>(r.wbGain[2]),
                    static_cast<double>(r.blackLevel[0]), static_cast<double>(r.blackLevel[1]),
                    static_cast<double>(r.blackLevel[2]), static_cast<double>(r.blackLevel[3]), static_cast<double>(r.lux),
                    static_cast<double>(r.exposureSeconds), static_cast<double>(r.colorTemperature), r.faceNum,
                    r.faceOrientation, r.bayer.pattern, r.bayer.bits);
    const auto* faces = static_cast<const AIRECT*>(r.faces);
    for (int k = 0; k < r.faceNum && k < 4 && faces != nullptr; ++k)
        standin_journal(lib, "%s face %d (%d, %d, %d, %d)", what, k, faces[k].left, faces[k].top, faces[k].right, faces[k].bottom);
    SMegSIQImageInfo copy = r;
    copy.data = nullptr;
    copy.faces = nullptr;
    standin_journal(lib, "%s bytes %s", what, hex(&copy, sizeof(copy)).c_str());
}

bool holds(const SMegSIQImageInfo& r) {
    return r.data != nullptr && r.width > 0 && r.height > 0 &&
           r.dataSize >= static_cast<uint64_t>(r.width) * static_cast<uint64_t>(r.height) * 2;
}

int setup(int value) {
    standin_journal(standin_self(), "setup %d", value);
    return 0;
}

int getVersion(int* major, int* minor, int* patch) {
    if (major == nullptr || minor == nullptr || patch == nullptr) return kBadParam;
    *major = 1;
    *minor = 4;
    *patch = 2;
    return 0;
}

int createHandler(void** handler, const SMegSIQHandlerConfig* config) {
    standin_lib* lib = standin_self();
    if (handler == nullptr || config == nullptr) return kBadParam;
    standin_journal(lib, "create config=%d,%d dir=%s", config->reserved0, config->mode,
                    config->modelDir != nullptr ? config->modelDir : "null");
    if (standin_control_int(lib, "null_handler", 0) != 0) {
        *handler = nullptr;
        return -3;
    }
    *handler = newBlock(16);
    if (*handler == nullptr) return -3;
    ++gHandlers;
    return 0;
}

int releaseHandler(void** handler) {
    if (handler == nullptr || !live(*handler)) return kBadParam;
    retire(*handler);
    freeBlock(*handler);
    *handler = nullptr;
    standin_journal(standin_self(), "release");
    return 0;
}

int processImages(void* handler, std::vector<SMegSIQImageInfo> inputs, SMegSIQImageInfo* output, SMegSdkOptions* options) {
    standin_lib* lib = standin_self();
    if (!live(handler) || output == nullptr || options == nullptr || inputs.empty()) return kBadParam;
    if (standin_control_int(lib, "answer_at_once", 0) != 0) return 0;
    standin_sleep_ms(lib, static_cast<long>(standin_control_int(lib, "process_sleep_ms", 0)), 0);
    standin_journal(lib, "process inputs=%zu", inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) journalRecord(lib, ("input " + std::to_string(i)).c_str(), inputs[i]);
    journalRecord(lib, "output", *output);
    standin_journal(lib, "options bytes %s", hex(options, sizeof(*options)).c_str());
    const int status = static_cast<int>(standin_control_int(lib, "process_status", 0));
    if (status != 0) return status;
    if (!holds(*output)) return kBadParam;
    std::vector<KeptFrame> frames;
    for (const SMegSIQImageInfo& r : inputs) {
        if (!holds(r) || r.width != output->width || r.height != output->height) return kBadParam;
        KeptFrame f{r.data, 2 * r.width, r.width, r.height, {}, {}, 1.0};
        for (int c = 0; c < 4; ++c) {
            f.black[c] = r.blackLevel[c];
            f.bright[c] = kWhite;
        }
        const double exposure = static_cast<double>(r.exposureSeconds) * r.sensorGain * r.ispGain;
        if (exposure > 0 && exposure < 1e300) f.exposure = exposure;
        frames.push_back(f);
    }
    std::vector<uint16_t> mean;
    if (!gainCorrectedMean(frames, output->width, output->height, mean)) return kBadParam;
    std::memcpy(output->data, mean.data(), mean.size() * 2);
    standin_journal(lib, "process end");
    return 0;
}

}  // namespace

int behave_meg_siq_get_api(SMegSIQApi* api) {
    standin_lib* lib = standin_self();
    if (api == nullptr) return kBadParam;
    const int fail = static_cast<int>(standin_control_int(lib, "fail_table", 0));
    if (fail != 0) return fail;
    api->setup = setup;
    api->getVersion = getVersion;
    api->createHandler = createHandler;
    api->releaseHandler = releaseHandler;
    api->processImages = processImages;
    switch (standin_control_int(lib, "null_entry", 0)) {
        case 1: api->setup = nullptr; break;
        case 2: api->getVersion = nullptr; break;
        case 3: api->createHandler = nullptr; break;
        case 4: api->releaseHandler = nullptr; break;
        case 5: api->processImages = nullptr; break;
        default: break;
    }
    return 0;
}
