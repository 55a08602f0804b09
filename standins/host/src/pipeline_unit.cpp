// Host pipeline units, the unit registry, the automatic pipeline constructor and the
// record of initialised sub-algorithms.
#include <algorithm>
#include <functional>

#include "AlgoUnit.h"
#include "AlgoUnitStatusMgr.h"
#include "FuncContainer.h"
#include "PipelineConstructor.h"
#include "pipeline_log.h"

namespace android {
namespace pipeline {

// Constructed first among this library's statics; the product's initialisers run after the
// initialisers of this library, which it lists as needed.
__attribute__((init_priority(101))) AlgoUnitRegistry FuncContainer::sAlgoUnitMap;

// clearDataDependency counts this name as known from the start, so a dependency on it is kept even
// when no unit in the map carries it.
const char* const kEndCaptureParallelProc = "endCaptureParallelProc";
// createPipeline compares this with a unit's algoName, not with its subAlgoName; a unit that
// matches is dropped as switched off.
const char* const kSubAlgoNone = "diz_subalgo_none";

// ---- AlgoUnit

AlgoUnit::AlgoUnit(const std::string& algo, const std::string& subAlgo, const std::string& funcName,
                   AlgoUnitFunc function, const std::string& grp, AlgoFuncType type, bool process)
    : algoName(algo), subAlgoName(subAlgo), algoFuncName(funcName), func(function), group(grp),
      funcType(type), isProcess(process) {}

// Differs from the constructor above in setting count; that one leaves count to its declaration in
// the class.
AlgoUnit::AlgoUnit(const std::string& algo, const std::string& subAlgo, const std::string& funcName,
                   AlgoUnitFunc function, const std::string& grp, int cnt, AlgoFuncType type, bool process)
    : algoName(algo), subAlgoName(subAlgo), algoFuncName(funcName), func(function), group(grp),
      count(cnt), funcType(type), isProcess(process) {}

AlgoUnit::~AlgoUnit() = default;

// Replaces the whole list and stores the names as given, blanks and repeats included;
// realDependencies filters them when the list is read.
void AlgoUnit::regDependency(std::initializer_list<std::string> names) {
    dependency.assign(names.begin(), names.end());
}

void AlgoUnit::addDependency(const std::string& name) {
    if (std::find(dependency.begin(), dependency.end(), name) == dependency.end()) dependency.push_back(name);
}

void AlgoUnit::setDataType(DataType type) { dataType = type; }

// Gives the names a unit really waits for, in the order of their first mention. Empty names and
// the single blank, which stands for no dependency, are left out: {"a", " ", "a", "b"} gives {"a",
// "b"}. Code that follows dependencies should read them through here rather than from the raw
// list.
std::vector<std::string> AlgoUnit::realDependencies() const {
    std::vector<std::string> out;
    for (const std::string& d : dependency) {
        if (d.empty() || d == " ") continue;
        if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    }
    return out;
}

// ---- PipelineRuler

PipelineRuler* PipelineRuler::getRuler() {
    static PipelineRuler ruler;
    return &ruler;
}

// Names gather here until the next takeBlackList; adding the same name again changes nothing.
void PipelineRuler::setBlackList(const std::string& funcName) {
    std::lock_guard<std::mutex> lock(mMutex);
    mBlackList.insert(funcName);
}

bool PipelineRuler::isBlackListed(const std::string& funcName) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBlackList.count(funcName) != 0;
}

// Hands over the names and empties the set under one lock. A name added while a pipeline is being
// created is therefore neither lost nor half applied: it waits for the next call.
std::set<std::string> PipelineRuler::takeBlackList() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::set<std::string> out;
    out.swap(mBlackList);
    return out;
}

// ---- PipelineConstructor

namespace {

// Orders units so that each follows the units of the same list it waits for; units on a cycle
// keep their place at the end (the runner reports the cycle).
AlgoUnitList orderByDependency(const AlgoUnitList& units) {
    AlgoUnitList out;
    std::vector<bool> placed(units.size(), false);
    // Finds the first unit with this function name. A name that is not in the list gives false, so
    // a dependency on a unit of another list does not hold a unit back here.
    auto inList = [&](const std::string& name, size_t* at) {
        for (size_t i = 0; i < units.size(); ++i) {
            if (units[i]->algoFuncName == name) {
                *at = i;
                return true;
            }
        }
        return false;
    };
    bool progress = true;
    // Each pass places the units whose dependencies are already placed, and a pass that places
    // none ends the loop, so a cycle cannot keep it running. With c waiting for b, b for a, and
    // the list c, b, a, the passes place a, then b, then c.
    while (out.size() < units.size() && progress) {
        progress = false;
        for (size_t i = 0; i < units.size(); ++i) {
            if (placed[i]) continue;
            bool ready = true;
            for (const std::string& d : units[i]->realDependencies()) {
                size_t at = 0;
                // The test at != i lets a unit that names itself be placed instead of waiting for
                // itself.
                if (inList(d, &at) && !placed[at] && at != i) {
                    ready = false;
                    break;
                }
            }
            if (ready) {
                placed[i] = true;
                out.push_back(units[i]);
                progress = true;
            }
        }
    }
    // Units left over are appended in list order, so the result has as many units as the input.
    for (size_t i = 0; i < units.size(); ++i) {
        if (!placed[i]) out.push_back(units[i]);
    }
    return out;
}

}  // namespace

PipelineConstructor::PipelineConstructor(std::vector<std::string>& algoFlagNames, AlgoProcessData* procData)
    : mAlgoFlagNameList(algoFlagNames), mProcData(procData) {
    // The creators run here, once for each distinct flag, and createPipeline later works on the
    // units they made. A flag without registered units still gets an entry, with an empty list.
    for (const std::string& flag : mAlgoFlagNameList) {
        if (mUnits.count(flag)) continue;  // a name listed twice makes its units once
        AlgoUnitList units;
        auto outer = FuncContainer::sAlgoUnitMap.find(flag);
        if (outer == FuncContainer::sAlgoUnitMap.end()) {
            PIPE_LOGW("no unit registered for %s", flag.c_str());
        } else {
            for (const auto& entry : outer->second) {
                // A null creator or a creator that returns no unit costs just that unit; the
                // others of the flag are still built. The code below dereferences units without a
                // check, so no null pointer may enter the list.
                if (!entry.second) {
                    PIPE_LOGE("%s/%s: null creator", flag.c_str(), entry.first.c_str());
                    continue;
                }
                std::shared_ptr<AlgoUnit> unit = entry.second();
                if (!unit) {
                    PIPE_LOGE("%s/%s: creator made no unit", flag.c_str(), entry.first.c_str());
                    continue;
                }
                units.push_back(std::move(unit));
            }
        }
        mUnits[flag] = orderByDependency(units);
        PIPE_LOGD("%s: %zu units", flag.c_str(), mUnits[flag].size());
    }
}

PipelineConstructor::~PipelineConstructor() = default;

// The reference leads into mUnits, so a caller's changes to the list are seen by a later
// createPipeline. For an unknown name the shared mEmpty is returned, cleared first so that nothing
// an earlier caller put there shows up.
AlgoUnitList& PipelineConstructor::getAlgoUnitSpListBySubAlgoName(const std::string& subAlgoName) {
    auto it = mUnits.find(subAlgoName);
    if (it == mUnits.end()) {
        mEmpty.clear();
        return mEmpty;
    }
    return it->second;
}

// Names add up over several calls; a later call does not replace the earlier ones.
void PipelineConstructor::setRemoveAlgoUnitList(std::vector<std::string>& funcNames) {
    for (const std::string& n : funcNames) {
        if (std::find(mRemoveList.begin(), mRemoveList.end(), n) == mRemoveList.end()) mRemoveList.push_back(n);
    }
}

void PipelineConstructor::setEndCaptureDataType(DataType type) { mEndCaptureDataType = type; }

// Works in two passes: the first finds the dropped units of every list, the second copies the rest
// and relinks their dependencies. The passes cannot be merged, because a unit may wait for a
// dropped unit of a list that comes later. Returns the number of units kept.
int PipelineConstructor::createPipeline(AlgoUnitPipelineMap& out) {
    // Taking the black list empties it, so its names apply to this call alone. The names in
    // mRemoveList stay for later calls.
    std::set<std::string> black = PipelineRuler::getRuler()->takeBlackList();
    std::map<std::string, std::shared_ptr<AlgoUnit>> dropped;  // by function name
    for (const auto& entry : mUnits) {
        for (const auto& unit : entry.second) {
            const std::string& fn = unit->algoFuncName;
            const char* why = nullptr;
            if (std::find(mRemoveList.begin(), mRemoveList.end(), fn) != mRemoveList.end()) why = "removed";
            else if (black.count(fn)) why = "black-listed";
            else if (unit->algoName == kSubAlgoNone) why = "switched off";
            if (why) {
                dropped[fn] = unit;
                PIPE_LOGI("%s %s", fn.c_str(), why);
            }
        }
    }
    // A dependency on a dropped unit becomes a dependency on what that unit waited for.
    std::function<void(const std::string&, std::vector<std::string>&, std::set<std::string>&)> expand =
        [&](const std::string& name, std::vector<std::string>& acc, std::set<std::string>& seen) {
            auto it = dropped.find(name);
            if (it == dropped.end()) {
                if (std::find(acc.begin(), acc.end(), name) == acc.end()) acc.push_back(name);
                return;
            }
            // The names already visited end the recursion when dropped units wait for each other.
            if (!seen.insert(name).second) return;
            for (const std::string& d : it->second->realDependencies()) expand(d, acc, seen);
        };
    int count = 0;
    for (const auto& entry : mUnits) {
        AlgoUnitList kept;
        for (const auto& unit : entry.second) {
            // Dropping goes by function name, so units of the same name in other lists go too.
            if (dropped.count(unit->algoFuncName)) continue;
            std::vector<std::string> deps;
            std::set<std::string> seen;
            bool relinked = false;
            for (const std::string& d : unit->realDependencies()) {
                if (dropped.count(d)) relinked = true;
                expand(d, deps, seen);
            }
            // If c waits for b, b is dropped and b waited for a, then c now waits for a. The new
            // list is written to the shared unit, so it also shows in mUnits.
            if (relinked) {
                // The blank keeps the list from being empty, while realDependencies still reports
                // no dependency.
                if (deps.empty()) deps.push_back(" ");
                unit->dependency = deps;
            }
            kept.push_back(unit);
            ++count;
        }
        // A flag whose units were all dropped keeps an entry with an empty list.
        out[entry.first] = kept;
    }
    PIPE_LOGI("%d units in %zu lists", count, out.size());
    return count;
}

// Removes dependencies on names that no unit of the map carries. The names of all lists are
// collected first, since a dependency may point into another list. Returns the number of
// dependencies removed, not of units changed.
int PipelineConstructor::clearDataDependency(AlgoUnitPipelineMap& units) {
    std::set<std::string> known{kEndCaptureParallelProc};
    for (const auto& entry : units) {
        for (const auto& unit : entry.second) known.insert(unit->algoFuncName);
    }
    int dropped = 0;
    for (const auto& entry : units) {
        for (const auto& unit : entry.second) {
            std::vector<std::string> deps;
            bool changed = false;
            for (const std::string& d : unit->realDependencies()) {
                if (known.count(d)) {
                    deps.push_back(d);
                } else {
                    PIPE_LOGI("%s: dependency %s is not built, dropped", unit->algoFuncName.c_str(), d.c_str());
                    changed = true;
                    ++dropped;
                }
            }
            if (changed) {
                if (deps.empty()) deps.push_back(" ");
                unit->dependency = deps;
            }
        }
    }
    return dropped;
}

// Looks up with find, so asking for an unknown name does not add an empty entry to the registry.
// Either name missing gives null, which the caller must test.
AlgoUnitCreator PipelineConstructor::findCreator(const std::string& subAlgoName, const std::string& funcName) {
    auto outer = FuncContainer::sAlgoUnitMap.find(subAlgoName);
    if (outer == FuncContainer::sAlgoUnitMap.end()) return nullptr;
    auto inner = outer->second.find(funcName);
    return inner == outer->second.end() ? nullptr : inner->second;
}

}  // namespace pipeline

// ---- AlgoUnitStatusMgr

AlgoUnitStatusMgr* AlgoUnitStatusMgr::getInstance() {
    static AlgoUnitStatusMgr mgr;
    return &mgr;
}

// Takes mMutex itself, so it must not be called with that mutex held. There is one record for each
// sub-algorithm: recording it again overwrites every field.
void AlgoUnitStatusMgr::addInitStatusLocked(AlgoType algoType, SubAlgoType subAlgoType, StepFunc uninitFunc,
                                            StepFunc otherFunc, bool flag) {
    std::lock_guard<std::mutex> lock(mMutex);
    InitStatus& s = mStatus[subAlgoType];
    s.algoType = algoType;
    s.subAlgoType = subAlgoType;
    s.uninitFunc = uninitFunc;
    s.otherFunc = otherFunc;
    s.flag = flag;
    PIPE_LOGI("algo %d sub %d initialised", algoType, subAlgoType);
}

void AlgoUnitStatusMgr::removeInitStatusLocked(SubAlgoType subAlgoType) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mStatus.erase(subAlgoType) == 0) PIPE_LOGW("sub %d was not recorded", subAlgoType);
}

// A null out asks just whether a record exists. When there is none, out is left untouched.
bool AlgoUnitStatusMgr::getInitStatus(SubAlgoType subAlgoType, InitStatus* out) const {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mStatus.find(subAlgoType);
    if (it == mStatus.end()) return false;
    if (out) *out = it->second;
    return true;
}

// Returns copies made under the lock, so the caller can walk them while records are added or
// removed.
std::vector<AlgoUnitStatusMgr::InitStatus> AlgoUnitStatusMgr::getAllInitStatus() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<InitStatus> out;
    for (const auto& e : mStatus) out.push_back(e.second);
    return out;
}

// Forgets the records without calling their uninitFunc.
void AlgoUnitStatusMgr::clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mStatus.clear();
}

}  // namespace android
