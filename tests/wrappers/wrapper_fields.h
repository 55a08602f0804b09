// The function fields of an AlgoWrapper in record order, read by member.
#pragma once

#include "dizcommon/DIZAlgoWrapper.h"

// Pairs a function member of AlgoWrapper with its spelling and a getter, so tests can loop over
// the members and compare addresses as untyped pointers.
struct WrapperField {
    const char* name;
    const void* (*get)(const AlgoWrapper&);
};

// The lambda captures nothing, so it converts to the plain function pointer in get.
#define WRAPPER_TEST_FIELD(m) \
    WrapperField { #m, [](const AlgoWrapper& w) { return reinterpret_cast<const void*>(w.m); } }
// A new function member must be added here, or the loops in the tests skip it.
inline const WrapperField kWrapperFields[] = {
    WRAPPER_TEST_FIELD(registerFunc),     WRAPPER_TEST_FIELD(unregister),
    WRAPPER_TEST_FIELD(reserved24),       WRAPPER_TEST_FIELD(process),
    WRAPPER_TEST_FIELD(cancel),           WRAPPER_TEST_FIELD(getInfo),
    WRAPPER_TEST_FIELD(refRegister),      WRAPPER_TEST_FIELD(refUnregister),
    WRAPPER_TEST_FIELD(refPreProcess),    WRAPPER_TEST_FIELD(refProcess),
    WRAPPER_TEST_FIELD(refProcessAlt),    WRAPPER_TEST_FIELD(register4BitMap),
    WRAPPER_TEST_FIELD(unregister4BitMap), WRAPPER_TEST_FIELD(contextInit),
    WRAPPER_TEST_FIELD(contextUnInit),    WRAPPER_TEST_FIELD(checkSwitchModel),
    WRAPPER_TEST_FIELD(refProcess2),      WRAPPER_TEST_FIELD(releaseResource),
};
#undef WRAPPER_TEST_FIELD
