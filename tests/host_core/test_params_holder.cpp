/*
 * Checks a store of texts under text keys: setting, replacing and removing, the dump format,
 * cloning, and use from several threads at once. Reading an absent key gives an empty text, so
 * hasValue is the way to tell it from a key that was set to an empty text. A clone shares nothing
 * with its source and is tracked as an Object, so its owner has to take it out of the trace as
 * well as delete it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"

using android::DIZParamsHolder;

namespace {

TEST(ParamsHolder, StoresTextsUnderKeys) {
    std::unique_ptr<DIZParamsHolder> h(new DIZParamsHolder);
    EXPECT_EQ(h->getValue("absent"), "");
    EXPECT_FALSE(h->hasValue("absent"));

    h->setValue("process_type123", "4");
    h->setValue("process_type123", "5");  // replaces
    h->setValue("empty", "");
    EXPECT_EQ(h->getValue("process_type123"), "5");
    EXPECT_TRUE(h->hasValue("empty"));  // present, even with an empty text
    EXPECT_EQ(h->getValue("empty"), "");

    h->removeValue("process_type123");
    h->removeValue("never_set");
    EXPECT_FALSE(h->hasValue("process_type123"));
    EXPECT_EQ(h->getValue("process_type123"), "");
    // Only "empty" is left; removing a key that was never set changes nothing.
    EXPECT_EQ(h->size(), 1u);
}

TEST(ParamsHolder, DumpListsEntriesInKeyOrder) {
    DIZParamsHolder h;
    EXPECT_EQ(h.dumpValues(), "");
    h.setValue("zeta", "1");
    h.setValue("alpha", "x y");
    h.setValue("mid", "");
    // Each entry is written as key=value; with a closing semicolon, sorted by key whatever the
    // order of insertion. Empty texts are listed too.
    EXPECT_EQ(h.dumpValues(), "alpha=x y;mid=;zeta=1;");
}

TEST(ParamsHolder, CloneIsIndependentAndTracked) {
    DIZParamsHolder original;
    original.setValue("a", "1");
    original.setValue("b", "2");
    DIZParamsHolder* copy = original.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DIZMemTrace::isAllocated(copy, DIZMemTrace::Kind::Object));
    EXPECT_EQ(copy->dumpValues(), "a=1;b=2;");

    copy->setValue("a", "changed");
    copy->removeValue("b");
    original.setValue("c", "3");
    EXPECT_EQ(original.dumpValues(), "a=1;b=2;c=3;");
    EXPECT_EQ(copy->dumpValues(), "a=changed;");

    // Released the way the records release their holder.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(copy, "test", __LINE__));
    // The trace entry goes first, while the address still belongs to this object. Afterwards the
    // pointer serves only as a key for the look-up.
    delete copy;
    EXPECT_FALSE(DIZMemTrace::isAllocated(copy));
}

TEST(ParamsHolder, ConcurrentSetAndGetThroughBasePointer) {
    std::unique_ptr<DIZParamsHolder> h(new DIZParamsHolder);
    DIZParamsHolder* shared = h.get();
    shared->setValue("algo_cancel_status", "0");
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([shared, t] {
            // Each thread has a key of its own, so it must read back exactly what it has just
            // written although the others change the same holder.
            std::string mine = "process_type" + std::to_string(t);
            for (int i = 0; i < 300; ++i) {
                shared->setValue(mine, std::to_string(i));
                EXPECT_EQ(shared->getValue(mine), std::to_string(i));
                EXPECT_EQ(shared->getValue("algo_cancel_status"), "0");
                // All threads compete for this key. Its text may come from any of them, so only
                // the absence of crashes and races is at stake.
                shared->setValue("last", mine);
                shared->hasValue("last");
                shared->dumpValues();
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(shared->getValue("process_type" + std::to_string(t)), "299");
    // Six keys from the threads, plus algo_cancel_status and last.
    EXPECT_EQ(shared->size(), 8u);
}

}  // namespace
