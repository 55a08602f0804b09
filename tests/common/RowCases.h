// A table of (text, default) rows checked against cases transcribed by hand, one case per row.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

namespace testutil {

template <class Index>
struct RowCase {
    Index index;
    const char* text;
    double def;
};

// Every row of the table named once, with its text and default; text is the row's text member.
template <class Index, class Row>
void expectRows(const Row& (*rowOf)(Index), const char* const Row::*text, std::initializer_list<RowCase<Index>> cases) {
    ASSERT_EQ(cases.size(), static_cast<size_t>(Index::Count));
    for (const RowCase<Index>& c : cases) {
        EXPECT_STREQ(rowOf(c.index).*text, c.text);
        EXPECT_EQ(static_cast<double>(rowOf(c.index).def), c.def) << c.text;
    }
}

}  // namespace testutil
