// Host registry of pipeline-unit factories, keyed by sub-algorithm name, then by function name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "AlgoUnit.h"

namespace android {
namespace pipeline {

using AlgoUnitCreator = std::shared_ptr<AlgoUnit> (*)();
using AlgoUnitCreatorMap = std::map<std::string, AlgoUnitCreator>;
using AlgoUnitRegistry = std::map<std::string, AlgoUnitCreatorMap>;

class FuncContainer {
public:
    // Filled by the library's static initialisers. Defined in libdizhost.so, which the library
    // lists as needed, so the loader constructs it before any initialiser of the library runs.
    static AlgoUnitRegistry sAlgoUnitMap;

    // Adds (subAlgoName, funcName) -> creator unless the pair is present; the first entry stays.
    // The body is the library's (a test may supply its own).
    static void registerFunc(const std::string& subAlgoName, const std::string& funcName,
                             AlgoUnitCreator creator);
};

}  // namespace pipeline
}  // namespace android
