// What the host reads to learn the library's capture algorithms: the algorithm-wrapper
// table, the gallery-edit table and the deferred-job level names.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "DIZExport.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAlgoWrapper.h"

// Records in the two constant tables.
constexpr int kDizAlgoWrapperCount = DIZ_ALGO_MAX;
constexpr int kDizIPUAlgoWrapperCount = 6;
constexpr size_t kDizAlgoWrapperTableBytes = size_t(kDizAlgoWrapperCount) * sizeof(AlgoWrapper);

// Copies the first min(byteCount, 14440) bytes of the wrapper table (one record per
// AlgoType) into buffer and returns 95, however much was copied. A null buffer with a
// non-zero byte count copies nothing and returns -1.
extern "C" DIZ_EXPORT int getAlgoWrapperList(void* buffer, size_t byteCount);

// Appends the six gallery-edit records to list, keeping what it already holds; returns 6.
extern "C" DIZ_EXPORT int getIPUAlgoWrapperList(std::vector<IPUAlgoWrapper>& list);

using DIZJobLevelMap = std::unordered_map<std::string, DeferJobProcLevel>;

// The five "levle_*" entries, maximum load factor 1.0.
DIZJobLevelMap dizBuildJobLevelMap();

// Deferred-job level by name, for the host. Built once at load (guarded, ahead of the
// other statics of the wrapper-table file) and never changed.
DIZ_EXPORT inline DIZJobLevelMap gStr2DJLevelMap = dizBuildJobLevelMap();
