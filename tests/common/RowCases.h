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

// Every row named once, with its text and default: rowOf gives the row of an index (the table's
// own accessor, so that a test of the table enters its file), text is the row's text member.
template <class Index, class RowOf, class Row>
void expectRowCases(RowOf rowOf, const char* const Row::*text, const RowCase<Index>* cases, size_t count) {
    ASSERT_EQ(count, static_cast<size_t>(Index::Count));
    for (size_t i = 0; i < count; ++i) {
        const RowCase<Index>& c = cases[i];
        EXPECT_STREQ(rowOf(c.index).*text, c.text);
        EXPECT_EQ(static_cast<double>(rowOf(c.index).def), c.def) << c.text;
    }
}

template <class Index, class Row>
void expectRows(const Row& (*rowOf)(Index), const char* const Row::*text, std::initializer_list<RowCase<Index>> cases) {
    expectRowCases(rowOf, text, cases.begin(), cases.size());
}

// The same with the cases in an array.
template <class Index, class Row, size_t M>
void expectRows(const Row& (*rowOf)(Index), const char* const Row::*text, const RowCase<Index> (&cases)[M]) {
    expectRowCases(rowOf, text, cases, M);
}

}  // namespace testutil
