// Reading the report's "hybrid_raw" object in the hybrid raw runs of quorvel-sim.
#pragma once

#include <gtest/gtest.h>

#include "sim_harness.h"

namespace simtest {

// The RAW image slot: absent, or a w x h Bayer image of kind 1.
inline void expectRawImage(json_object* hybridRaw, bool want, int w, int h) {
    json_object* raw = nullptr;
    json_object_object_get_ex(hybridRaw, "raw_image", &raw);
    EXPECT_EQ(raw != nullptr, want);
    if (raw == nullptr) return;
    EXPECT_EQ(num(raw, "kind"), 1);
    EXPECT_EQ(num(raw, "raw_width"), w);
    EXPECT_EQ(num(raw, "raw_height"), h);
    EXPECT_EQ(num(raw, "row_stride"), 2 * w);
}

}  // namespace simtest
