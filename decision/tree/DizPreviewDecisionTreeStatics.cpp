/*
 * Defines two atomic statics of the tree with their start values.
 */
#include "DizPreviewDecisionTree.h"

std::atomic<int64_t> DizPreviewDecisionTree::mAlgoTuneloRequest{-1};
std::atomic<bool> DizPreviewDecisionTree::mIsQuickShot{false};
