// The older sibling library: its initialiser registers a project decision under "51999" in the
// factory's map of libquorvel.so.
#include "DizPreviewDecisionFactory.h"
#include "EmptyDecision.h"

namespace {

[[maybe_unused]] const bool kRegistered =
    (android::DizPreviewDecisionFactory::sConstructorMap.emplace("51999", &EmptyDecision<51999>::create), true);

}  // namespace
