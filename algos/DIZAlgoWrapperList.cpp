#include "DIZAlgoWrapperList.h"

#include <cstring>
#include <exception>
#include <iterator>

#include "DIZInterfaceLog.h"
#include "dizcommon/DIZAlgoTypes.h"

// kAlgoWrappers and kIPUAlgoWrappers, generated from wrapper_table.tsv.
#include "DIZAlgoWrapperTable.inc"

static_assert(sizeof(kAlgoWrappers) == kDizAlgoWrapperTableBytes, "wrapper table is 95 x 152 bytes");
static_assert(std::size(kIPUAlgoWrappers) == size_t(kDizIPUAlgoWrapperCount), "six gallery-edit records");

namespace {

// The algorithm-type names, built at load after the job-level map. Nothing reads them here.
[[maybe_unused]] const std::vector<std::pair<std::string, AlgoType>>& sAlgoTypeNames = dizAlgoTypeNames();

}  // namespace

DIZJobLevelMap dizBuildJobLevelMap() {
    DIZJobLevelMap levels;
    levels.max_load_factor(1.0f);
    levels.emplace("levle_rt", DJ_LEVEL_RT);
    levels.emplace("levle_df_1", DJ_LEVEL_DF_1);
    levels.emplace("levle_df_2", DJ_LEVEL_DF_2);
    levels.emplace("levle_df_3", DJ_LEVEL_DF_3);
    levels.emplace("levle_df_default", DJ_LEVEL_DF_DEFAULT);
    return levels;
}

int getAlgoWrapperList(void* buffer, size_t byteCount) {
    const size_t bytes = byteCount < kDizAlgoWrapperTableBytes ? byteCount : kDizAlgoWrapperTableBytes;
    if (bytes == 0) return kDizAlgoWrapperCount;
    // Copying into a null buffer would crash the host: refused with -1 instead of the count.
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "null buffer for %zu bytes of the wrapper table, nothing copied", byteCount);
        return -1;
    }
    std::memcpy(buffer, kAlgoWrappers, bytes);
    return kDizAlgoWrapperCount;
}

int getIPUAlgoWrapperList(std::vector<IPUAlgoWrapper>& list) {
    try {
        list.insert(list.end(), std::begin(kIPUAlgoWrappers), std::end(kIPUAlgoWrappers));
    } catch (const std::exception&) {  // no exception crosses to the host
        DIZ_LOGE(ALGO_INTERFACE, "no memory to append %d gallery-edit records", kDizIPUAlgoWrapperCount);
        return -1;
    }
    return kDizIPUAlgoWrapperCount;
}
