// Host pipeline unit: one step of a capture pipeline, made by a unit factory of the library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "DIZCommon.h"

namespace android {

// Kind of data a unit consumes or produces; the factories pass 1, 2, 4 and 5.
enum DataType : int32_t {
    DIZ_DATA_TYPE_NONE = 0,
    DIZ_DATA_TYPE_1 = 1,
    DIZ_DATA_TYPE_2 = 2,
    DIZ_DATA_TYPE_3 = 3,
    DIZ_DATA_TYPE_4 = 4,
    DIZ_DATA_TYPE_5 = 5,
};

namespace pipeline {

using AlgoUnitFunc = int (*)(android::AlgoProcessData*);

// One frame-dependency record of a unit: one frame of (data type, EV type); the library
// writes (data type or 4, 4, 2).
struct FrameDependency {
    int32_t dataType = 0;
    int32_t evType = 0;
    int32_t kind = 0;
};

// The frame block of a unit. The five fields stay together in this order: the library's
// setFrameNum and the capture decision write them directly.
class DataTypeContainer {
public:
    DataType getDataType() const { return dataType; }

    int32_t frameNum = 0;                         // last number given by setFrameNum
    std::vector<FrameDependency> frameDependency; // grows with frameNum, emptied by 0
    bool needFrameNum = false;                    // flag A: the decision fills frameNum in
    bool hasFrameNum = false;                     // flag B: a non-zero frameNum was set
    DataType dataType = DIZ_DATA_TYPE_NONE;
};

// A pipeline step. Strings are copied; the unit belongs to the shared pointers that hold it.
class AlgoUnit : public DataTypeContainer {
public:
    AlgoUnit(const std::string& algoName, const std::string& subAlgoName, const std::string& funcName,
             AlgoUnitFunc func, const std::string& group, AlgoFuncType funcType, bool isProcess);
    AlgoUnit(const std::string& algoName, const std::string& subAlgoName, const std::string& funcName,
             AlgoUnitFunc func, const std::string& group, int count, AlgoFuncType funcType, bool isProcess);
    virtual ~AlgoUnit();

    // Replaces the dependency names (" " alone means: waits for nothing).
    void regDependency(std::initializer_list<std::string> names);
    void addDependency(const std::string& name);
    void setDataType(DataType type);
    // Defined inline by the library's pipeline header (utils/DIZPipelineConstructor.h).
    inline void setFrameNum(int num);

    // Dependency names without the blank "waits for nothing" marker and empty names.
    std::vector<std::string> realDependencies() const;

    std::string algoName;       // "diz_algo_*"; "diz_subalgo_none" switches the unit off
    std::string subAlgoName;    // "diz_subalgo_*": outer registry key
    std::string algoFuncName;   // step name: inner registry key and stage name
    AlgoUnitFunc func = nullptr;
    std::string group;          // "Upper", "Lower", "bufferClasp" or "NONE"
    int32_t count = 0;          // longer constructor only
    AlgoFuncType funcType = ALGO_FUNC_INIT;
    bool isProcess = false;     // last constructor argument: true on process units
    std::vector<std::string> dependency;  // names of the units this one waits for
    std::string modifyMode;     // "modifyFace", "modifyNoFace" or "modifyBoth"
};

}  // namespace pipeline
}  // namespace android
