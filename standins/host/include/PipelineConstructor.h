// Automatic pipeline construction: units made from the registry for a list of sub-algorithm
// names, and the process-wide rules (black list) applied when the pipelines are built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AlgoUnit.h"
#include "FuncContainer.h"

namespace android {
namespace pipeline {

using AlgoUnitList = std::vector<std::shared_ptr<AlgoUnit>>;
using AlgoUnitPipelineMap = std::map<std::string, AlgoUnitList>;  // sub-algorithm name -> units

// The stage name every capture knows from the start: all frames have been received.
extern const char* const kEndCaptureParallelProc;  // "endCaptureParallelProc"
// A unit whose algorithm name is this is switched off.
extern const char* const kSubAlgoNone;             // "diz_subalgo_none"

// Process-wide rules of the automatic build.
class PipelineRuler {
public:
    static PipelineRuler* getRuler();

    // Black-lists a unit function name for the next createPipeline, which consumes the list.
    void setBlackList(const std::string& funcName);
    bool isBlackListed(const std::string& funcName) const;
    std::set<std::string> takeBlackList();

    int32_t mRuleValue = 0;  // first field, written by the capture decision; not read here

private:
    mutable std::mutex mMutex;
    std::set<std::string> mBlackList;
};

class PipelineConstructor {
public:
    // Makes the units of every listed name from the registry (a name without entries gives none),
    // each name's units ordered so that a unit follows the units of the same name it waits for.
    PipelineConstructor(std::vector<std::string>& algoFlagNames, AlgoProcessData* procData);
    ~PipelineConstructor();

    // The units made for one name (an empty list for a name that is not listed).
    AlgoUnitList& getAlgoUnitSpListBySubAlgoName(const std::string& subAlgoName);
    // Units left out of createPipeline, by function name.
    void setRemoveAlgoUnitList(std::vector<std::string>& funcNames);
    void setEndCaptureDataType(DataType type);
    DataType getEndCaptureDataType() const { return mEndCaptureDataType; }
    AlgoProcessData* getProcData() const { return mProcData; }

    // Fills `out` with the units kept per name: removed, black-listed and switched-off units are
    // dropped, and units that waited for them wait for what those waited for. Returns the unit count.
    int createPipeline(AlgoUnitPipelineMap& out);
    // Drops dependency names that no unit of `units` carries (except kEndCaptureParallelProc).
    // A unit left without any dependency gets the blank " ". Returns the number of names dropped.
    int clearDataDependency(AlgoUnitPipelineMap& units);

    // Registry lookup by sub-algorithm and function name (the first registration of a pair is the
    // one the registry holds); null when absent.
    static AlgoUnitCreator findCreator(const std::string& subAlgoName, const std::string& funcName);

    std::vector<std::string> mAlgoFlagNameList;  // first member: read in place by the decisions

private:
    AlgoProcessData* mProcData = nullptr;
    AlgoUnitPipelineMap mUnits;
    AlgoUnitList mEmpty;
    std::vector<std::string> mRemoveList;
    DataType mEndCaptureDataType = DIZ_DATA_TYPE_NONE;
};

}  // namespace pipeline
}  // namespace android
