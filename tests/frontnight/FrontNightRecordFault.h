// A front night register whose library record cannot be had: the line, nothing loaded, no record.
#pragma once

#include <gtest/gtest.h>

#include "LlhdrTestUtil.h"
#include "MallocFault.h"
#include "frontnight/VimoFrontNightInterface.h"

namespace frontnighttest {

template <typename State>
void registerWithoutRecord(int (*registerStep)(android::AlgoProcessData*), State& state) {
    if (!mallocfault::available()) return;
    llhdrtest::Logged log;
    mallocfault::failNextOfSize(sizeof(*state.lib));
    EXPECT_EQ(registerStep(nullptr), -1);
    EXPECT_FALSE(mallocfault::armed());
    mallocfault::failNextOfSize(0);
    EXPECT_EQ(log.at(ANDROID_LOG_ERROR, "gFrontNightLib malloc fail!"), 1u);
    EXPECT_FALSE(log.has("frontNightLoadlib fail"));
    EXPECT_EQ(state.lib, nullptr);
}

}  // namespace frontnighttest
