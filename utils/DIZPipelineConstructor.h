// Pipeline-unit construction: the host's unit class and registry, and the unit member that
// this library builds itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AlgoUnit.h"
#include "DIZInterfaceLog.h"
#include "FuncContainer.h"

namespace android {
namespace pipeline {

// Sets the frame number. Growing past the stored number appends one frame-dependency record
// per new frame (the data type, or 4 while it is 0, then 4 and 2); 0 drops every record.
// Any non-zero number sets flag B. Flag A is left to the caller.
inline void AlgoUnit::setFrameNum(int num) {
    DIZ_LOGI(LOGIC, "sugalgoName: %s, dependency number: %d", algoFuncName.c_str(), num);
    const int64_t grow = static_cast<int64_t>(num) - static_cast<int64_t>(frameNum);
    if (grow > 0) {
        const int32_t type = dataType == DIZ_DATA_TYPE_NONE ? 4 : static_cast<int32_t>(dataType);
        frameDependency.insert(frameDependency.end(), static_cast<size_t>(grow), FrameDependency{type, 4, 2});
    }
    if (num == 0) {
        frameDependency.clear();
    } else {
        hasFrameNum = true;
    }
    frameNum = num;
}

// Makes a unit with the shorter host constructor (no count).
inline std::shared_ptr<AlgoUnit> makeAlgoUnit(const std::string& algoName, const std::string& subAlgoName,
                                              const std::string& funcName, AlgoUnitFunc func,
                                              const std::string& group, AlgoFuncType funcType, bool flag) {
    return std::make_shared<AlgoUnit>(algoName, subAlgoName, funcName, func, group, funcType, flag);
}

// Makes a unit with the longer host constructor (with a count).
inline std::shared_ptr<AlgoUnit> makeAlgoUnit(const std::string& algoName, const std::string& subAlgoName,
                                              const std::string& funcName, AlgoUnitFunc func,
                                              const std::string& group, int count, AlgoFuncType funcType,
                                              bool flag) {
    return std::make_shared<AlgoUnit>(algoName, subAlgoName, funcName, func, group, count, funcType, flag);
}

}  // namespace pipeline
}  // namespace android
