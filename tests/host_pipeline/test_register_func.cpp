// The library supplies FuncContainer::registerFunc; these tests link the host alone, so they
// bring a definition with the same rule: the first registration of a pair stays.
#include "FuncContainer.h"

namespace android {
namespace pipeline {

void FuncContainer::registerFunc(const std::string& subAlgoName, const std::string& funcName,
                                 AlgoUnitCreator creator) {
    sAlgoUnitMap[subAlgoName].emplace(funcName, creator);
}

}  // namespace pipeline
}  // namespace android
