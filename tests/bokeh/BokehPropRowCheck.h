// Checks rows of the bokeh debug-property table against the texts and defaults a test lists.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "bokeh/v0/bokeh/VimvAridoPropRows.h"

namespace bokehtest {

struct PropDefault {
    android::BokehProp prop;
    const char* name;
    float def;
};

inline void expectPropDefaults(std::initializer_list<PropDefault> expected) {
    for (const PropDefault& e : expected) {
        const android::BokehPropRow& row = android::bokehPropRow(e.prop);
        EXPECT_STREQ(row.name, e.name);
        EXPECT_EQ(row.def, e.def) << e.name;
    }
}

}  // namespace bokehtest
