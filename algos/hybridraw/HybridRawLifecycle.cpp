/*
 * Carries out the steps around the hybrid raw algorithm object that need no knowledge of its type:
 * start-up configuration from JSON keys, request checks, thread priority, the get-info estimate,
 * memory-map entries and the choice between two models. Configuration goes through readJsonInts,
 * which returns the key's own value count, so callers compare that with the number they expect.
 * The functions keep no state here: configuration, priority and counters belong to the caller and
 * come in by pointer or reference. They take no lock either, so a caller that shares those values
 * between threads must serialise the calls.
 */
#include "hybridraw/HybridRawLifecycle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"

namespace android {
namespace hybridraw {

// The result can exceed max: a key of five values read with max 3 fills three and returns 5, which
// lets an exact-count test reject it. With fewer values than max, the rest of out keeps what the
// caller put there.
size_t readJsonInts(const char* key, int32_t* out, size_t max) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr) return 0;
    std::memcpy(out, value, (count < max ? count : max) * sizeof(int32_t));
    return count;
}

bool initBypassed() {
    return debugProperty(Prop::InitBypass) != 0;
}

int64_t totalMemoryOf(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    return paramOf<long long>(*data->pParamsHolder, sharedKey(SharedKey::TotalMemory));
}

void readRawParam(ObjectConfig& config) {
    int32_t values[3] = {};
    // A key with any other count, a longer one included, leaves all three estimates at their
    // previous values, because the values land in a local array first.
    if (readJsonInts("com.tavro.hybrid.raw.param", values, 3) == 3) {
        config.runtimeMemSize = values[0];
        config.processTime = values[1];
        config.minMemory = values[2];
        DIZ_LOGI(ALGO_HYBRIDRAW, "get runtime memory size %dM, process time %dms, minMemory %dG",
                 config.runtimeMemSize, config.processTime, config.minMemory);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.hybrid.raw.param is null");
    }
}

void readThreadPriority(int32_t& threadPriority) {
    int32_t value = 0;
    if (readJsonInts("com.tavro.diz.hybridraw.thread.priority", &value, 1) >= 1) {
        threadPriority = value;
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridrawThreadPriority:%d", threadPriority);
    } else {
        threadPriority = 0;
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.diz.hybridraw.thread.priority is null");
    }
}

// Raise and restore calls must see the same threadPriority: if it turned 0 in between, the restore
// would be skipped and the thread would stay raised. Restoring sets 0, not the priority the thread
// had before.
int applyThreadPriority(const void* object, int32_t threadPriority, bool raise) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is null");
        return -1;
    }
    if (threadPriority != 0) {
        const int priority = raise ? threadPriority : 0;
        DIZCmdThread::setPriority(priority);
        DIZ_LOGI(ALGO_HYBRIDRAW, "setPriority:%d", priority);
    }
    return 0;
}

void reportInfo(AlgoInfoData* info, const ObjectConfig* config, const int32_t* memoryMb) {
    if (info == nullptr) return;
    if (config == nullptr) {
        info->processTimeEstimate = 1000;
        info->runTimeMemSize = 800;
    } else {
        info->processTimeEstimate = config->processTime;
        if (memoryMb != nullptr) {
            info->runTimeMemSize = *memoryMb;
        } else {
            // Two bytes per pixel of every frame, in MB; worked in double so no product can wrap.
            const double mb = static_cast<double>(info->width) * info->height * info->count / 524288.0;
            // 4000 x 3000 pixels x 8 frames / 524288 is 183.1, stored as 183. The limits are
            // tested before the cast, since converting a double outside the int32 range is
            // undefined.
            info->runTimeMemSize =
                mb >= INT32_MAX ? INT32_MAX : (mb <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(std::floor(mb)));
        }
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "set runTimeMemSize: %dM, processTimeEstimate: %dms", info->runTimeMemSize,
             info->processTimeEstimate);
}

bool hintRequestOk(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param is nullptr!");
        return false;
    }
    if (request->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParamsHolder is nullptr!");
        return false;
    }
    return true;
}

bool deferredJob(AlgoProcessData* request) {
    if (request == nullptr || request->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParamsHolder is nullptr!");
        return false;
    }
    DIZParamsHolder& p = *request->pParamsHolder;
    // The level matters only for job type 1; level 0 or anything above 4 counts as not deferred.
    if (paramOf<int>(p, sharedKey(SharedKey::CaptureJobType)) != 1) return false;
    const int level = paramOf<int>(p, sharedKey(SharedKey::JobLevel));
    return level >= 1 && level <= 4;
}

void trackObject(void* object, size_t bytes, const char* file, int line) {
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, bytes, file, line));
}

void untrackObject(void* object, const char* file, int line) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, file, line));
}

// Counts the level 0 and 1 jobs that come with isOpenSD set, and returns 1 once that count is over
// its threshold while available memory is under its own. The counters live on between calls
// through the two references.
int switchSDToGan(AlgoProcessData* data, int isOpenSD, int32_t& gLastL0TimeMs, int32_t& gL0L1Count, bool staged) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param is nullptr");
        return 0;
    }
    int32_t values[4] = {};
    const size_t count = readJsonInts("com.tavro.diz.hr.switch.sdtogan.params", values, 4);
    if (staged) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "count:%u", static_cast<unsigned>(count));
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "count:%lu", static_cast<unsigned long>(count));
    }
    // Leaving here keeps both counters as they are, so jobs seen while the switch is disabled are
    // not counted.
    if (count != 4 || values[0] <= 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "switchEnable :%d is not enable", count == 4 ? values[0] : 0);
        return 0;
    }
    const int32_t countThre = values[1];
    const int32_t timeThre = values[2];
    const int32_t memThre = values[3];
    DIZ_LOGI(ALGO_HYBRIDRAW, "switchEnable:%d memThre:%d countThre:%d timeThre:%d", values[0], memThre, countThre,
             timeThre);
    const int jobLevel = paramInt(data, sharedKey(SharedKey::JobLevel));
    DIZ_LOGI(ALGO_HYBRIDRAW, "jobLevel=%d, gLastL0TimeMs=%d, gL0L1Count=%d isOpenSD:%d", jobLevel, gLastL0TimeMs,
             gL0L1Count, isOpenSD);
    // Only level 0 jobs move the time stamp, so the gap measured is between two level 0 jobs; a
    // level 1 job in between does not shorten it.
    if (jobLevel == 0) {
        int now = 0;
        getClockTimeMs(now);
        DIZ_LOGI(ALGO_HYBRIDRAW, "now:%d gLastL0TimeMs:%d", now, gLastL0TimeMs);
        // The clock difference in 32 bits, as the counters hold it.
        const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(gLastL0TimeMs));
        // A stored time of 0 means no level 0 job was seen yet, so the count is kept. The unsigned
        // difference survives a clock wrap: last 2147483000 and now -2147483296 give 1000 ms.
        if (gLastL0TimeMs != 0 && elapsed > timeThre) gL0L1Count = 0;
        gLastL0TimeMs = now;
    }
    // This follows the reset, so the job that ends a long pause counts as the first of the new
    // series. The unsigned cast turns a negative level into a huge number and so excludes it.
    if (isOpenSD != 0 && static_cast<unsigned>(jobLevel) <= 1u) ++gL0L1Count;
    const long available = getSystemMemInfo("MemAvailable");
    DIZ_LOGI(ALGO_HYBRIDRAW, "jobLevel=%d, gLastL0TimeMs=%d, gL0L1Count=%d mem:%ld", jobLevel, gLastL0TimeMs,
             gL0L1Count, available);
    // With countThre 3, the fourth counted job is the first that can switch. The count is not
    // cleared here, so later calls go on returning 1 while memory stays low. memThre must be in
    // the unit getSystemMemInfo returns, as the two are compared directly.
    if (gL0L1Count > countThre && static_cast<int64_t>(available) < static_cast<int64_t>(memThre)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "switch to gan");
        return 1;
    }
    return 0;
}

}  // namespace hybridraw
}  // namespace android
