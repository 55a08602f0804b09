// The copy steps of a capture request: copy frame, copy group, release of the copied frames
// and the empty notify step.
#include <cutils/properties.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZFrameCopy.h"
#include "DIZFrameCopyShared.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"

namespace android {

using namespace framecopy;

namespace {

constexpr int kOperationModeDefault = 0x8011;
constexpr int kOperationModeTele = 0x8010;

// "crop_width"/"crop_height" from the tele down-size table, when it is configured.
void applyTeleDownsize(DIZParamsHolder* holder) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bokeh.tele.downsize", &value, &count, "");
    if (value == nullptr) return;
    if (count < 2) {
        DIZ_LOGE(LOGIC, "com.tavro.diz.params.bokeh.tele.downsize needs width and height, has %zu item(s)",
                 count);
        return;
    }
    int32_t size[2];
    std::memcpy(size, value, sizeof(size));
    holder->set<int>("crop_width", size[0]);
    holder->set<int>("crop_height", size[1]);
}

void logSlotsAfter(AlgoProcessData* data) {
    params_list_t attrs(1);
    for (int i = 0; i < kSlotCount; ++i) {
        const DIZBufferInfo& slot = data->dizInputBuff[i];
        if (slot.imageBuffer == nullptr) continue;
        DizBufferDesc desc;
        camDizBufferDesc(slot.imageBuffer, &desc, attrs);
        DIZ_LOGI(LOGIC, "[after] %d/%d, frameId: %lld, timestamp: %lld, role %d, format: %d, wxh: %dx%d, "
                 "stride: %d, logicMeta: %p, physicMeta: %p, imageBuffer: %p, tdataBuffer: %p",
                 i, data->frameNum, static_cast<long long>(slot.frameId), static_cast<long long>(slot.timestamp),
                 slot.role, static_cast<int>(desc.format), static_cast<int>(desc.width),
                 static_cast<int>(desc.height), static_cast<int>(desc.rowStride),
                 static_cast<void*>(data->logicMeta[i]), static_cast<void*>(data->physicMeta[i]),
                 slot.imageBuffer, slot.tdataBuffer);
    }
}

// A debug property value that reads as the integer 0.
bool propertyIsZero(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(name, value, "");
    if (value[0] == '\0') return false;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    return end != value && v == 0;
}

int copyFrameLegacyStep(AlgoProcessData* data, DIZParamsHolder* holder) {
    if (g_PropEnableFlag && propertyIsZero("vendor.camera.debug.capture.copyframe")) {
        DIZ_LOGE(LOGIC, "don not need copy frame");
        return 0;
    }
    const int depthIndex = holder->get<int>("depth_base_frame_index", -1);
    DIZ_LOGI(LOGIC, "dstFrameIndex: %d", depthIndex);
    const int baseIndex = depthIndex >= 0 ? depthIndex : holder->get<int>("ref_frame_index", 0);
    const int featureType = holder->get<int>("capture_feature_type", 0);

    int src = std::max(baseIndex, 0);
    if ((isAlgoEnabled(data, DIZ_ALGO_MFLL) || isAlgoEnabled(data, DIZ_ALGO_AINR)) &&
        !isAlgoEnabled(data, DIZ_ALGO_BOKEH)) {
        src = 0;
    }
    int dst = data->frameNum;
    if (data->frameNum < kSlotCount) {
        dst = kSlotCount;
        for (int i = std::max(data->frameNum, 0); i < kSlotCount; ++i) {
            if (data->dizInputBuff[i].imageBuffer == nullptr) {
                dst = i;
                break;
            }
        }
    }
    DIZ_LOGI(LOGIC, "srcFrameIndex: %d, dstFrameIndex: %d", src, dst);
    if (dst >= kSlotCount) {
        DIZ_LOGE(LOGIC, "dstFrameIndex Out-of-bounds, bypass copy frame");
        return 0;
    }
    if (!validSlot(src)) {
        DIZ_LOGE(LOGIC, "srcFrameIndex %d Out-of-bounds, bypass copy frame", src);
        logSlotsAfter(data);
        return kFrameCopyFailed;
    }

    holder->set<int>("rectify_index", dst);
    holder->set<int>("copied_base_frame_index", dst);
    const int status = copyFrameLegacy(data->dizInputBuff, dst, src, featureType, data, 0);
    // Metadata only with a copied frame: a slot the copy did not fill is not listed as the
    // library's, and its metadata would be freed by nobody.
    if (status == 0 && data->dizInputBuff[dst].imageBuffer != nullptr) {
        copySlotMetadata(data, dst, data, src);
    } else {
        DIZ_LOGE(LOGIC, "copy of frame %d to slot %d failed: %d, metadata not copied", src, dst, status);
    }

    if (holder->get<int>("operation_mode", kOperationModeDefault) == kOperationModeTele) {
        applyTeleDownsize(holder);
    }
    logSlotsAfter(data);
    return status;
}

int copyFrameNewStep(AlgoProcessData* data, DIZParamsHolder* holder, DIZParalParamMgr* paramMgr) {
    int src = std::max(holder->get<int>("ref_frame_index", 0), 0);
    if (!validSlot(src)) {
        DIZ_LOGE(LOGIC, "srcFrameIndex %d Out-of-bounds, bypass copy frame", src);
        logSlotsAfter(data);
        return kFrameCopyFailed;
    }
    if (data->dizInputBuff[src].imageBuffer == nullptr && data->dizInputBuff[0].imageBuffer != nullptr) {
        DIZ_LOGI(LOGIC, "srcFrameIndex: %d imageBuffer: %p is null, change srcFrameIndex from %d to 0", src,
                 data->dizInputBuff[src].imageBuffer, src);
        src = 0;
    }
    DIZ_LOGI(LOGIC, "useNewCopyMethod, srcFrameIndex: %d, dstFrameIndex: %d", src, 0);

    AlgoProcessData* copy = paramMgr->getCopyProcData();
    void* const held = copy != nullptr ? copy->dizInputBuff[0].imageBuffer : nullptr;
    const int status = copyFrame(data, 0, src);
    if (copy != nullptr && copy != data) {
        copy->baseFrameIndex = 0;
        DIZParamsHolder* copyHolder = copy->pParamsHolder;
        if (copyHolder != nullptr) copyHolder->set<bool>("copied_state", true);
        const uint32_t before = librarySlots(copyHolder);
        uint32_t copied = 0;
        if (status == 0 && copy->dizInputBuff[0].imageBuffer != nullptr) copied |= slotBit(0);
        // A copy that failed before reaching slot 0 leaves its frame there, and the frame's listing.
        if (copy->dizInputBuff[0].imageBuffer == held) copied |= before & slotBit(0);

        if (isAlgoEnabled(data, DIZ_ALGO_BOKEH)) {
            const long long slave = holder->hasValue("slave_base_index")
                                        ? holder->get<int>("slave_base_index", 0)
                                        : static_cast<long long>(src) + data->frameNum / 2;
            DIZ_LOGI(LOGIC, "copy slave frame: %lld, %p", slave,
                     validSlot(slave) ? data->dizInputBuff[slave].imageBuffer : nullptr);
            // Only an input frame of the request can move: slots from frameNum on hold the host's
            // output and frames the request does not own.
            const bool input = slave >= 0 && slave < std::min(data->frameNum, kSlotCount);
            const bool slotFree = copy->dizInputBuff[1].imageBuffer == nullptr || (before & slotBit(1)) != 0;
            if (!input || slave == src) {
                DIZ_LOGE(LOGIC, "slave frame %lld is not an input frame (0..%d) other than the base frame %d, "
                         "not moved", slave, data->frameNum - 1, src);
            } else if (!slotFree) {
                DIZ_LOGE(LOGIC, "slot 1 of the copy record holds a frame the library did not put there, "
                         "slave frame %lld not moved", slave);
            } else {
                // The frame moves: the copy record owns it from now on.
                releaseSlot(copy, 1);
                copy->dizInputBuff[1] = data->dizInputBuff[slave];
                copy->logicMeta[1] = data->logicMeta[slave];
                copy->physicMeta[1] = data->physicMeta[slave];
                data->dizInputBuff[slave] = DIZBufferInfo::zeroed();
                data->logicMeta[slave] = nullptr;
                data->physicMeta[slave] = nullptr;
                if (copy->dizInputBuff[1].imageBuffer != nullptr) copied |= slotBit(1);
            }
            if (copyHolder != nullptr) {
                if (copyHolder->get<int>("operation_mode", kOperationModeDefault) == kOperationModeTele) {
                    applyTeleDownsize(copyHolder);
                }
                copyHolder->set<int>("copied_base_frame_index", 0);
            }
        }
        if (isFormatRaw(data, static_cast<uint32_t>(src)) != 0 && copyHolder != nullptr) {
            copyHolder->set<int>("specific_diz_process_algo", 0);
        }
        // A slave of an earlier call that stayed in slot 1 remains listed.
        const bool slaveKept = (copied & slotBit(1)) == 0 && copy->dizInputBuff[1].imageBuffer != nullptr;
        const uint32_t listed = copied | (slaveKept ? (before & slotBit(1)) : 0);
        updateLibrarySlots(copyHolder, listed, ~0u);
    }
    paramMgr->setCopyInfo(src);
    logSlotsAfter(data);
    return status;
}

// One frame of a group copy; runs on its own thread. Metadata only with a copied frame, as in the
// copy-frame step.
int copyGroupFrame(AlgoProcessData* data, int dst, int src, int featureType) {
    const int status = copyFrameLegacy(data->dizInputBuff, dst, src, featureType, data, kGroupCopyCaller);
    if (status == 0 && data->dizInputBuff[dst].imageBuffer != nullptr) {
        copySlotMetadata(data, dst, data, src);
    }
    return status;
}

struct GroupCandidate {
    long long distance;
    int slot;
};

void copyGroup(AlgoProcessData* data, DIZParamsHolder* holder) {
    int start = data->frameNum + 2;
    if (data->frameNum <= 21) {
        const int from = std::max(start, 0);
        start = kSlotCount;
        for (int i = from; i < kSlotCount; ++i) {
            if (data->dizInputBuff[i].imageBuffer == nullptr) {
                start = i;
                break;
            }
        }
    }
    holder->set<int>("group_photo_start_index", start);

    const int refIndex = holder->get<int>("ref_frame_index", 0);
    const int featureType = holder->get<int>("capture_feature_type", 0);
    int evList[kSlotCount] = {0};
    if (holder->getArray<int>("thdr_ev_list", evList, kSlotCount) == 0 &&
        holder->getArray<int>("hr_ev_list", evList, kSlotCount) == 0) {
        holder->getArray<int>("input_ev_list:", evList, kSlotCount);
    }
    const int maxSize = DIZJsonParser::getJsonValue<int>("com.tavro.diz.group.photo.maxsize", 3);

    // Copies go to start .. start + count - 1, all inside the slots.
    const int room = validSlot(start) ? kSlotCount - start : 0;
    const int limit = std::min(maxSize, room);
    if (maxSize > room) {
        DIZ_LOGE(LOGIC, "group photo: %d frame(s) asked, room for %d from slot %d", maxSize, room, start);
    }

    std::vector<GroupCandidate> selection;  // ascending distance, equal ones in arrival order
    const int frames = isAlgoEnabled(data, DIZ_ALGO_MERGE_HDR) ? data->captureMfnrNum : data->frameNum;
    // Slots from the start on receive this step's copies: never candidates themselves.
    const int candidates = std::min({frames, kSlotCount, std::max(start, 0)});
    for (int i = 0; i < candidates && limit > 0; ++i) {
        const DIZBufferInfo& slot = data->dizInputBuff[i];
        const bool qbc = slot.qbcMode == 6;
        if (slot.imageBuffer == nullptr || i == refIndex || evList[i] != 0 || slot.hdrType == 2 ||
            (featureType == 77 && qbc)) {
            DIZ_LOGI(LOGIC, "no need copy, baseIdx %d, evList[%d] = %d, hdrtype: %d, is QBC: %d", refIndex, i,
                     evList[i], slot.hdrType, qbc ? 1 : 0);
            continue;
        }
        const long long distance = std::llabs(static_cast<long long>(i) - holder->get<int>("ref_frame_index", 0));
        if (static_cast<int>(selection.size()) >= limit) {
            if (distance <= selection.front().distance) continue;
            selection.erase(selection.begin());
        }
        auto at = std::upper_bound(selection.begin(), selection.end(), distance,
                                   [](long long d, const GroupCandidate& c) { return d < c.distance; });
        selection.insert(at, GroupCandidate{distance, i});
    }

    struct Task {
        std::shared_ptr<std::packaged_task<int()>> body;
        std::future<int> result;
        bool deferred = false;
        int src = 0;
        int dst = 0;
    };
    std::vector<Task> tasks;
    tasks.reserve(selection.size());
    for (size_t k = 0; k < selection.size(); ++k) {
        const int src = selection[k].slot;
        const int dst = start + static_cast<int>(k);
        DIZ_LOGI(LOGIC, "select frame is:%d, base:%d", src, refIndex);
        Task task;
        task.src = src;
        task.dst = dst;
        task.body = std::make_shared<std::packaged_task<int()>>(
            [data, dst, src, featureType] { return copyGroupFrame(data, dst, src, featureType); });
        task.result = task.body->get_future();
        try {
            std::thread([body = task.body] { (*body)(); }).detach();
        } catch (const std::system_error& e) {
            DIZ_LOGE(LOGIC, "no thread for the copy of frame %d (%s), it runs when waited for", src, e.what());
            task.deferred = true;
        }
        tasks.push_back(std::move(task));
    }
    for (Task& task : tasks) {
        if (task.deferred) (*task.body)();
        const int status = task.result.get();
        if (status != 0) {
            DIZ_LOGE(LOGIC, "group copy of frame %d to slot %d failed: %d", task.src, task.dst, status);
        }
    }
    // Listed even when empty: the request's destructor then frees the listed copies only, never a
    // frame of the host inside the group range.
    updateLibrarySlots(holder, 0, 0);
    holder->set<int>("group_photo_end_index", start + static_cast<int>(selection.size()));
}

}  // namespace

int doCopyFrameItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyFrameItf", 0, 0);
    DIZTraceScope trace("doCopyFrameItf");
    if (data == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", 0LL);
        return kFrameCopyFailed;
    }
    AlgoCaptureProcessDataInfo* info = captureInfo(data);
    if (info == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    DIZParamsHolder* holder = data->pParamsHolder;  // set: the manager was read from it

    const int processType = holder->get<int>("process_type" + std::to_string(gettid()), 0);
    const std::string preKey = "support_pre_processor1033" + std::to_string(processType);
    const bool preProcessor = holder->get<bool>(preKey, false);
    DIZ_LOGI(LOGIC, "get isSupprotPreProcessor: %s, %d", preKey.c_str(), preProcessor ? 1 : 0);
    if (preProcessor) {
        const int preJob = holder->get<int>("pre_proc_job_flag", 0);
        DIZ_LOGI(LOGIC, "pre_proc_job:%d", preJob);
        if (preJob != 0) return 0;
    }

    DIZParalParamMgr* paramMgr = info->paralParamMgr;
    // No manager to ask for the method: answered as a failed copy rather than dereferenced.
    if (paramMgr == nullptr) {
        DIZ_LOGE(LOGIC, "no parallel parameter manager, identity=%lld", static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    // Each method logs the slots itself: the debug switch and a full request end the legacy one
    // without the listing.
    return paramMgr->useNewCopyMethod() ? copyFrameNewStep(data, holder, paramMgr)
                                        : copyFrameLegacyStep(data, holder);
}

int doCopyGroupItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyGroupItf", 0, 0);
    DIZTraceScope trace("doCopyGroupItf");
    if (data == nullptr) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder != nullptr && holder->get<bool>("group_photo_on_off", false)) {
        copyGroup(data, holder);
    }
    logSlotsAfter(data);
    return 0;
}

int doReleaseCopyFrameItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doReleaseCopyFrameItf", 0, 0);
    DIZTraceScope trace("doReleaseCopyFrameItf");
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder->hasValue("copied_base_frame_index")) {
        const long long first = holder->get<int>("copied_base_frame_index", data->frameNum);
        // Only this step's listed copies go: the slot after the copy may hold a frame of the host.
        // Group-photo copies stay for the group photo; the request's destructor frees them.
        const int groupStart = holder->get<int>("group_photo_start_index", 0);
        const int groupEnd = holder->get<int>("group_photo_end_index", 0);
        const uint32_t listed = librarySlots(holder);
        uint32_t released = 0;
        for (long long slot : {first, first + 1}) {
            const bool groupCopy = slot >= groupStart && slot < groupEnd;
            if (validSlot(slot) && (listed & slotBit(static_cast<int>(slot))) != 0 && !groupCopy) {
                data->releaseInputBuffer(static_cast<int32_t>(slot));
                released |= slotBit(static_cast<int>(slot));
            } else {
                DIZ_LOGI(LOGIC, "slot %lld is not a copy of this step, kept", slot);
            }
        }
        if (released != 0) updateLibrarySlots(holder, 0, released);
        DIZ_LOGE(LOGIC, "releaseIndex: [%lld %lld]", first, first + 1);
    }
    holder->removeValue("rectify_index");
    holder->removeValue("copied_base_frame_index");
    return 0;
}

int notifyProcess(AlgoProcessData* data) {
    (void)data;
    DIZTraceScope trace("notifyProcess");
    DIZ_LOGI(LOGIC, "start");
    DIZ_LOGI(LOGIC, "end");
    return 0;
}

}  // namespace android
