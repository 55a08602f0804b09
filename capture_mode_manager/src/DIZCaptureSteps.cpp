// The library's own capture steps (HDR union, burst steps, host passes, sleep).
#include "DIZCaptureSteps.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "AlgoUnitStatusMgr.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/SubAlgoInfo.h"

namespace android {

// Entry functions of the HDR variants (interface glue and merge HDR).
int mergeHdrRegister(AlgoProcessData* data);
int mergeHdrProcess(AlgoProcessData* data);
int mergeHdrUnregister(AlgoProcessData* data);
int hdrRegister(AlgoProcessData* data);
int hdrProcess(AlgoProcessData* data);
int hdrUnregister(AlgoProcessData* data);
int llhdrRegister(AlgoProcessData* data);
int llhdrProcess(AlgoProcessData* data);
int llhdrUnregister(AlgoProcessData* data);
int coupleHdrRegister(AlgoProcessData* data);
int coupleHdrProcess(AlgoProcessData* data);
int coupleHdrUnregister(AlgoProcessData* data);

namespace {

constexpr int kSlots = AlgoProcessData::kMaxBuffers;
constexpr const char* kEvListKey = "input_ev_list:";

// ---------------------------------------------------------------- HDR union

struct HdrVariant {
    AlgoType algoType;
    SubAlgoType subAlgo;
    SubAlgoFunc registerFunc;
    SubAlgoFunc processFunc;
    SubAlgoFunc unregisterFunc;
};

// In the order they are tested.
const HdrVariant kHdrVariants[] = {
    {DIZ_ALGO_MERGE_HDR, DIZ_SUB_ALGO_MHDR, mergeHdrRegister, mergeHdrProcess, mergeHdrUnregister},
    {DIZ_ALGO_HDR, DIZ_SUB_ALGO_HDR, hdrRegister, hdrProcess, hdrUnregister},
    {DIZ_ALGO_LOWLIGHT_HDR, DIZ_SUB_ALGO_LLHDR, llhdrRegister, llhdrProcess, llhdrUnregister},
    {DIZ_ALGO_COUPLE_HDR, DIZ_SUB_ALGO_CHDR, coupleHdrRegister, coupleHdrProcess, coupleHdrUnregister},
};

const HdrVariant* chooseHdrVariant(AlgoProcessData* data) {
    for (const HdrVariant& v : kHdrVariants) {
        if (isAlgoEnabled(data, v.algoType)) return &v;
    }
    DIZ_LOGE(LOGIC, "do not match any hdr mode");
    return nullptr;
}

// ---------------------------------------------------------------- burst helpers

// Frames in use, limited to the slots.
int burstSize(const AlgoProcessData* data) {
    const int n = data->frameNum;
    if (n < 0 || n > kSlots) {
        DIZ_LOGE(LOGIC, "frameNum %d is outside 0..%d, using %d", n, kSlots, std::clamp(n, 0, kSlots));
    }
    return std::clamp(n, 0, kSlots);
}

void swapSlots(AlgoProcessData* data, int a, int b) {
    DIZBufferManager::getInstance()->swapBufferInfo(data, a, b);
}

// The exposure list in slot order: 24 items, missing ones 0.
void readEvList(DIZParamsHolder* holder, int (&ev)[kSlots]) {
    std::fill(std::begin(ev), std::end(ev), 0);
    holder->getArray<int>(kEvListKey, ev, kSlots);
}

bool checkRequest(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(LOGIC, "request %p or its parameter holder is null", static_cast<void*>(data));
        return false;
    }
    return true;
}

// Hands the first application images back early through the application's data callback.
void handBackImages(AlgoProcessData* data, DIZDataCallback callback, int mfnrNum) {
    std::vector<image_info_t>& images = data->imageInfoList;
    const size_t wanted = static_cast<size_t>(2) * static_cast<size_t>(mfnrNum);
    std::vector<image_info_t> handed(images.begin(), images.begin() + std::min(wanted, images.size()));
    if (handed.size() < wanted) {
        DIZ_LOGE(LOGIC, "only %zu of %zu application images to hand back", handed.size(), wanted);
    }
    images.erase(images.begin(), images.begin() + static_cast<std::ptrdiff_t>(handed.size()));

    callback_data_t record;
    stepwords::setCallbackImageList(record, &handed);
    std::vector<callback_data_t> list{record};
    std::vector<params_key_value_t> params;
    callback(7, list, nullptr, params);
}

// ---------------------------------------------------------------- sleep

std::atomic<DIZStepSleepFn> gSleepFn{nullptr};

void sleepMicros(long long us) {
    DIZStepSleepFn fn = gSleepFn.load();
    if (fn == nullptr) fn = ::usleep;
    constexpr long long kChunk = 1000000;  // keeps every call within useconds_t
    while (us > 0) {
        const long long part = std::min(us, kChunk);
        fn(static_cast<useconds_t>(part));
        us -= part;
    }
}

Quorvel* hostObject(AlgoProcessData* data, const char* step) {
    Quorvel* q = data != nullptr ? static_cast<Quorvel*>(data->pAlgoInterface) : nullptr;
    if (q == nullptr) {
        DIZ_LOGE(LOGIC, "%s: request %p has no algorithm-interface object", step, static_cast<void*>(data));
    }
    return q;
}

std::string processTypeKey() { return "process_type" + std::to_string(gettid()); }

// The trace section and timing scope of a step that hands a pass to the host, named after the
// step; its "E" and "X" lines fall inside both.
struct HostPassScopes {
    explicit HostPassScopes(const char* step) : trace(step), timer(step, 20, 0) {}
    DIZTraceScope trace;
    AutoTimeCalculater timer;
};

// Hands the request to one operation of the host's algorithm-interface object.
template <class Op>
void forwardToHost(AlgoProcessData* data, const char* step, Op op) {
    if (Quorvel* q = hostObject(data, step)) op(*q, data);
}

}  // namespace

void setStepSleepFunction(DIZStepSleepFn fn) { gSleepFn.store(fn); }

// ---------------------------------------------------------------- HDR union steps

int doHDRUnionInitItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doHDRUnionInitItf", 20, 0);
    DIZ_LOGI(LOGIC, "E");
    AlgoUnitStatusMgr* statusMgr = AlgoUnitStatusMgr::getInstance();
    const HdrVariant* v = chooseHdrVariant(data);
    if (v == nullptr) return -1;
    const int ret = v->registerFunc(data);
    SubAlgoInfo* row = getSubAlgoInfoById(v->subAlgo);
    if (row == nullptr) {
        DIZ_LOGE(LOGIC, "pAlgo: %p is null", static_cast<void*>(row));
    } else if (statusMgr != nullptr) {
        statusMgr->addInitStatusLocked(v->algoType, v->subAlgo, row->pUninit, nullptr, false);
    }
    return ret;
}

int doHDRUnionProcessItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doHDRUnionProcessItf", 20, 0);
    DIZ_LOGI(LOGIC, "E");
    const HdrVariant* v = chooseHdrVariant(data);
    if (v == nullptr) return -1;
    return v->processFunc(data);
}

int doHDRUnionUninitItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doHDRUnionUninitItf", 20, 0);
    DIZ_LOGI(LOGIC, "E");
    AlgoUnitStatusMgr* statusMgr = AlgoUnitStatusMgr::getInstance();
    const HdrVariant* v = chooseHdrVariant(data);
    if (v == nullptr) return -1;
    const int ret = v->unregisterFunc(data);
    if (statusMgr != nullptr) statusMgr->removeInitStatusLocked(v->subAlgo);
    return ret;
}

int doReleaseCopyGroupItf(AlgoProcessData* data) {
    (void)data;
    DIZTraceScope trace("doReleaseCopyGroupItf");
    AutoTimeCalculater timer("doReleaseCopyGroupItf", 0, 0);
    return 0;
}

// ---------------------------------------------------------------- burst steps

int doGetBaseFrameItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doGetBaseFrameItf", 0, 0);
    DIZ_LOGI(LOGIC, "E");
    if (!checkRequest(data)) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    const int frames = burstSize(data);

    int best = 0;
    float sharpest = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float s = stepwords::slotSharpness(data->dizInputBuff[i]);
        DIZ_LOGI(LOGIC, "sharpness[%d]: %f", i, static_cast<double>(s));
        if (s > sharpest) {
            sharpest = s;
            best = i;
        }
    }

    const int mfnrNum = holder->get<int>("capture_mfnr_num", 0);
    const int featureType = holder->get<int>("capture_feature_type", 0);
    // In 64 bits: the count comes from the host and may be any 32-bit value. A base frame outside
    // the burst (-1 without an MFNR count) would send the later steps past the slots: held to it.
    const long long wanted = (featureType == 45 || featureType == 47) ? static_cast<long long>(mfnrNum) - 1 : best;
    const int last = std::max(frames - 1, 0);
    const int base = static_cast<int>(std::clamp<long long>(wanted, 0, last));
    if (wanted != base) {
        DIZ_LOGE(LOGIC, "base frame %lld is outside the burst of %d frame(s), using %d", wanted, frames, base);
    }

    holder->set<int>("ref_frame_index", base);
    data->baseFrameIndex = base;
    DIZ_LOGI(LOGIC, "X baseIdx: %d", base);
    return 0;
}

int adjustFrame(AlgoProcessData* data) {
    DIZ_LOGI(LOGIC, "E");
    if (!checkRequest(data)) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    const int mfnrNum = holder->get<int>("capture_mfnr_num", 0);
    DIZ_LOGE(LOGIC, "mfnr: %d, pProcData->frameNum: %d", mfnrNum, data->frameNum);
    if (data->frameNum < mfnrNum) {
        DIZ_LOGI(LOGIC, "had swap ev- frame and release buffer");
        DIZ_LOGI(LOGIC, "X");
        return 0;
    }
    const int featureType = holder->get<int>("capture_feature_type", 0);
    const int n = (featureType == 18 || featureType == 19) ? 6 : mfnrNum;
    DIZ_LOGI(ALGO_ISPDEVICE, "mfnrNum: %d", n);
    if (n < 1) {
        DIZ_LOGE(LOGIC, "capture_mfnr_num %d: nothing to cut", n);
        DIZ_LOGI(LOGIC, "X");
        return 0;
    }

    const int frames = burstSize(data);
    int ev[kSlots];
    readEvList(holder, ev);
    for (int k = 0; n + k < frames; ++k) {
        std::swap(ev[1 + k], ev[n + k]);
        swapSlots(data, 1 + k, n + k);
        DIZ_LOGI(ALGO_ISPDEVICE, "swap frame : %d to %d", n + k, 1 + k);
    }
    const int swapped = std::max(frames - n, 0);
    for (int i = swapped + 1; i < frames; ++i) {
        DIZ_LOGI(ALGO_ISPDEVICE, "release frame: %d, addr: %p", i, data->dizInputBuff[i].imageBuffer);
        data->releaseInputBuffer(i);
    }

    holder->set<int>("ref_frame_index", 0);
    // Frame 0 and the swapped ones stay; an empty burst stays empty (slot 0 is then the output).
    data->frameNum = frames > 0 ? swapped + 1 : 0;
    holder->setArray<int>(kEvListKey, ev, data->frameNum);
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int sortFrame(AlgoProcessData* data) {
    DIZ_LOGI(LOGIC, "E");
    if (!checkRequest(data)) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    int ev[kSlots];
    readEvList(holder, ev);
    const int mfnrNum = holder->get<int>("capture_mfnr_num", 0);
    const int algo = holder->get<int>("specific_diz_process_algo", 0);
    DIZ_LOGI(LOGIC, "mfnr: %d, pProcData->frameNum: %d, specificProcessAlgo: %d", mfnrNum, data->frameNum, algo);
    int frames = burstSize(data);

    bool trim = false;
    bool hdrOrder = true;
    if (algo >= 4 && algo <= 7) {
        trim = true;
    } else if (algo >= 1 && algo <= 3) {
        DIZ_LOGI(LOGIC, "has none useless buffer");
    } else {
        DIZ_LOGE(LOGIC, "unsupported KEY_SPECIFIC_PROCESS_ALGO");
        hdrOrder = algo != 0;
    }
    if (trim && mfnrNum < 1) {
        DIZ_LOGE(LOGIC, "capture_mfnr_num %d: no frame trimmed", mfnrNum);
        trim = false;
    }

    if (trim) {
        // Frames captured after the first mfnrNum move to slots 1, 2, ...
        for (int i = mfnrNum; i < frames; ++i) {
            const int j = i - mfnrNum + 1;
            std::swap(ev[j], ev[i]);
            swapSlots(data, i, j);
        }
        // Slot 0 holds the reference frame and always stays.
        const int first = std::max((algo == 4 || algo == 6) ? mfnrNum - 1 : mfnrNum, 1);
        int released = 0;
        for (int i = first; i < frames; ++i) {
            DIZ_LOGI(LOGIC, "release frame: %d, addr: %p", i, data->dizInputBuff[i].imageBuffer);
            data->releaseInputBuffer(i);
            ++released;
        }

        if (void* callback = dizrec::readAddress(holder, "jni_custom_data_callback_ptr")) {
            handBackImages(data, reinterpret_cast<DIZDataCallback>(callback), mfnrNum);
        }
        for (const image_info_t& image : data->imageInfoList) {
            DIZ_LOGI(LOGIC, "rest appInputImagebuff %p, %p %p %p", image.imageBuffer, image.bufferPtr[0],
                     image.bufferPtr[1], image.bufferPtr[2]);
        }
        frames -= released;
        data->frameNum = frames;
        DIZ_LOGI(LOGIC, "pProcData->frameNum = %d after release useless buff", data->frameNum);
    }

    if (hdrOrder) {
        // Slots and items 1 and 2 are only ordered while both hold frames of the burst.
        if (frames >= 3 && ev[1] < ev[2]) std::swap(ev[1], ev[2]);
        const bool homologousRawBeforeYuv = holder->get<bool>("homologous_raw_before_yuv", false);
        DIZ_LOGE(ALGO_HDR, "homologousRawBeforeYuv: %d", homologousRawBeforeYuv ? 1 : 0);
        if (frames < 3) {
            DIZ_LOGE(LOGIC, "frameNum %d: frames 1 and 2 not ordered", frames);
        } else if (!homologousRawBeforeYuv) {
            swapSlots(data, 1, 2);
        }
        if (frames >= 4) {
            swapSlots(data, 1, frames - 1);
            swapSlots(data, 1, frames - 2);
            swapSlots(data, 1, frames - 3);
        } else {
            DIZ_LOGE(LOGIC, "frameNum %d: fewer than 4 frames, HDR slot rotation skipped", frames);
        }
    }

    holder->setArray<int>(kEvListKey, ev, frames);
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

// ---------------------------------------------------------------- host passes

int ipeProcess(AlgoProcessData* data) {
    HostPassScopes scopes("ipeProcess");
    DIZ_LOGI(LOGIC, "E");
    if (checkRequest(data)) {
        DIZParamsHolder* holder = data->pParamsHolder;
        const std::string key = processTypeKey();
        const int processType = holder->get<int>(key, 0);
        DIZ_LOGI(LOGIC, "get processType: %s, %d", key.c_str(), processType);
        if (processType == 59) {
            holder->set<int>("ipe_output_buffer_format", 17);
            const int sunset = holder->get<int>("sunsetStatus", 0);
            holder->set<int>("ipe_type", sunset > 0 ? 4 : 2);
        } else {
            holder->set<int>("ipe_type", 1);
        }
        bool runPass = true;
        if (isAlgoEnabled(data, DIZ_ALGO_BLURLESS)) {
            if (stepwords::secondIpePass(*data) == 0) {
                DIZ_LOGI(LOGIC, "not ice, no need execute ipe algo");
                runPass = false;
            } else {
                holder->set<bool>("need_roi_crop", true);
                DIZ_LOGI(LOGIC, "ice, need execute ipe algo");
            }
        }
        if (runPass) {
            if (Quorvel* q = hostObject(data, "ipeProcess")) q->ipeHWProcess(data);
        }
    }
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int postProcess(AlgoProcessData* data) {
    HostPassScopes scopes("postProcess");
    DIZ_LOGI(LOGIC, "E");
    forwardToHost(data, "postProcess", [](Quorvel& q, AlgoProcessData* d) { q.postProcess(d); });
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int serialInit(AlgoProcessData* data) {
    HostPassScopes scopes("serialInit");
    DIZ_LOGI(LOGIC, "E");
    forwardToHost(data, "serialInit", [](Quorvel& q, AlgoProcessData* d) { q.init(d); });
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int serialProcess(AlgoProcessData* data) {
    HostPassScopes scopes("serialProcess");
    DIZ_LOGI(LOGIC, "E");
    forwardToHost(data, "serialProcess", [](Quorvel& q, AlgoProcessData* d) { q.process(d); });
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int serialUninit(AlgoProcessData* data) {
    HostPassScopes scopes("serialUninit");
    DIZ_LOGI(LOGIC, "E");
    forwardToHost(data, "serialUninit", [](Quorvel& q, AlgoProcessData* d) { q.uninit(d); });
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int sleepItf(AlgoProcessData* data) {
    DIZ_LOGI(LOGIC, "E");
    const int processType =
        (data != nullptr && data->pParamsHolder != nullptr) ? data->pParamsHolder->get<int>(processTypeKey(), 0) : 0;
    if (processType >= 1) sleepMicros(static_cast<long long>(processType) * 1000);
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

}  // namespace android
