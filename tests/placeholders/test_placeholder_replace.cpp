#include <gtest/gtest.h>

#include <iostream>

#include "placeholders/all.h"

namespace {

// Every row of the placeholder table has its real definition: none is carried.
TEST(PlaceholderReplace, NoPlaceholderIsCarried) {
    std::size_t total = 0;
    const quorvel::placeholders::Entry* table = quorvel::placeholders::entries(&total);
    for (std::size_t i = 0; i < total; ++i) EXPECT_FALSE(quorvel::placeholders::isCarried(table[i])) << table[i].name;
    std::cout << "placeholders: " << quorvelPlaceholderCount() << std::endl;
    EXPECT_EQ(quorvelPlaceholderCount(), 0);
}

}  // namespace
