// The capture-unit table as data, read from the same rows the library builds its factories from.
#pragma once

#include <string>
#include <vector>

#include "AlgoUnit.h"

struct UnitRow {
    std::string function;
    std::string algo;
    std::string subAlgo;
    std::string group;
    int count;  // -1: shorter constructor
    int funcType;
    int flag;
    int frameNum;  // -1: not set
    int dataType;  // -1: not set
    const char* modifyMode;  // null: not set
    int flagA;
    std::vector<std::string> deps;
    android::pipeline::AlgoUnitFunc step;
};

const std::vector<UnitRow>& unitRows();

// A pair that the test binary enters into the registry before the library's registrations run
// (see test_unit_registry.cpp): it keeps the test's factory.
constexpr const char* kEarlySubAlgo = "diz_subalgo_mfnr";
constexpr const char* kEarlyFunction = "mfnrRegister";
