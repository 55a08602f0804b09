// The decision-tree decision under the project code "Tree": a project table can choose the base
// class itself (project classes register their own codes).
#include "DizPreviewDecisionFactory.h"
#include "DizPreviewDecisionTree.h"

namespace {

void* createTree() { return static_cast<DizPreviewDecisionBase*>(new DizPreviewDecisionTree()); }

const bool kRegistered = (android::DizPreviewDecisionFactory::registerCreator("Tree", &createTree), true);

}  // namespace
