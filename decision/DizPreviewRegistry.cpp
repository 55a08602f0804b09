// The rule classes of the preview decision in factory slots 0 (capture-mode rules, by capture
// mode) and 1 (multi-frame rules, by decision scene mode), registered once, in this order, when
// the first decision object is made.
#include "DizPreviewRegistry.h"

#include "DizFeatureFactory.h"
#include "DizPreviewDecisionByCode.h"
#include "DizPreviewDecisionMTKRules.h"

namespace {

using Maker = void (*)(int slot, int id);

// Every registration made here, kept reachable for the process even after a later
// registration replaces it in its map.
constexpr int kMaxKept = 128;
void* sKept[kMaxKept];
int sKeptCount = 0;

template <typename Base, typename Derived>
void makeRegistration(int slot, int id) {
    auto* r = new FeatureRegister<Base, Derived>(slot, id);
    if (sKeptCount < kMaxKept) sKept[sKeptCount++] = r;
}

struct Row {
    Maker make;
    int slot;
    const int* ids;
    int count;
};

template <typename Base, typename Derived, size_t N>
constexpr Row row(const int (&ids)[N]) {
    return Row{&makeRegistration<Base, Derived>, Base::kFeatureSlot, ids, static_cast<int>(N)};
}

constexpr int kRearNormalA[] = {28, 0, 35};
constexpr int kFrontNormal[] = {1};
constexpr int kRearBokeh[] = {2};
constexpr int kFrontBokeh[] = {3};
constexpr int kRearNight[] = {4};
constexpr int kFrontNight[] = {5};
constexpr int kCommonA[] = {6, 7, 33, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 17, 18, 21, 22};
constexpr int kRearNormalB[] = {26, 29};
constexpr int kCommonB[] = {34};

constexpr int kMultiCommonA[] = {0};
constexpr int kMultiHdrA[] = {1, 33, 34};
constexpr int kMultiBlur[] = {2};
constexpr int kMultiSuperPhoto[] = {3};
constexpr int kMultiCommonB[] = {4, 7, 8, 9};
constexpr int kMultiHdrB[] = {11, 12, 13, 30, 14};
constexpr int kMultiNight[] = {15, 16, 17, 18, 19};
constexpr int kMultiCommonC[] = {20, 21};
constexpr int kMultiHdrC[] = {22, 23, 24};
constexpr int kMultiCommonD[] = {25, 26, 39};
constexpr int kMultiHdrD[] = {27, 28, 35, 38};

const Row kRows[] = {
    row<DizCapMode, DizCapModeRearNormal>(kRearNormalA),
    row<DizCapMode, DizCapModeFrontNormal>(kFrontNormal),
    row<DizCapMode, DizCapModeRearBokeh>(kRearBokeh),
    row<DizCapMode, DizCapModeFrontBokeh>(kFrontBokeh),
    row<DizCapMode, DizCapModeRearNight>(kRearNight),
    row<DizCapMode, DizCapModeFrontNight>(kFrontNight),
    row<DizCapMode, DizCapModeCommon>(kCommonA),
    row<DizCapMode, DizCapModeRearNormal>(kRearNormalB),
    row<DizCapMode, DizCapModeCommon>(kCommonB),
    row<DizMultiFeature, DizMultiFeatureCommon>(kMultiCommonA),
    row<DizMultiFeature, DizMultiFeatureHdr>(kMultiHdrA),
    row<DizMultiFeature, DizMultiFeatureBlur>(kMultiBlur),
    row<DizMultiFeature, DizMultiFeatureSuperPhoto>(kMultiSuperPhoto),
    row<DizMultiFeature, DizMultiFeatureCommon>(kMultiCommonB),
    row<DizMultiFeature, DizMultiFeatureHdr>(kMultiHdrB),
    row<DizMultiFeature, DizMultiFeatureNight>(kMultiNight),
    row<DizMultiFeature, DizMultiFeatureCommon>(kMultiCommonC),
    row<DizMultiFeature, DizMultiFeatureHdr>(kMultiHdrC),
    row<DizMultiFeature, DizMultiFeatureCommon>(kMultiCommonD),
    row<DizMultiFeature, DizMultiFeatureHdr>(kMultiHdrD),
};

// The quick-capture bokeh scenes of the second platform's bokeh rule (MFLL and AINR bokeh), which
// the generic rows leave without a multi-frame rule.
constexpr int kMtkMultiBokehBlur[] = {36, 37};

// The second platform's classes under the same ids, and its bokeh quick-capture scenes; the
// multi-frame common and super-photo rules stay.
const Row kMtkRows[] = {
    row<DizCapMode, DizCapModeRearNormalMTK>(kRearNormalA),
    row<DizCapMode, DizCapModeFrontNormalMTK>(kFrontNormal),
    row<DizCapMode, DizCapModeRearBokehMTK>(kRearBokeh),
    row<DizCapMode, DizCapModeFrontBokehMTK>(kFrontBokeh),
    row<DizCapMode, DizCapModeRearNightMTK>(kRearNight),
    row<DizCapMode, DizCapModeFrontNightMTK>(kFrontNight),
    row<DizCapMode, DizCapModeCommonMTK>(kCommonA),
    row<DizCapMode, DizCapModeRearNormalMTK>(kRearNormalB),
    row<DizCapMode, DizCapModeCommonMTK>(kCommonB),
    row<DizMultiFeature, DizMultiFeatureHdrMTK>(kMultiHdrA),
    row<DizMultiFeature, DizMultiFeatureBlurMTK>(kMultiBlur),
    row<DizMultiFeature, DizMultiFeatureHdrMTK>(kMultiHdrB),
    row<DizMultiFeature, DizMultiFeatureNightMTK>(kMultiNight),
    row<DizMultiFeature, DizMultiFeatureHdrMTK>(kMultiHdrC),
    row<DizMultiFeature, DizMultiFeatureHdrMTK>(kMultiHdrD),
    row<DizMultiFeature, DizMultiFeatureBlurMTK>(kMtkMultiBokehBlur),
};

// The origin set leaves out scene modes 35, 38 (HDR rules) and 39 (common rules).
bool inOrigin(int slot, int id) { return !(slot == DizMultiFeature::kFeatureSlot && (id == 35 || id == 38 || id == 39)); }

template <size_t N>
void registerRows(const Row (&rows)[N], bool origin) {
    for (const Row& r : rows) {
        for (int i = 0; i < r.count; ++i) {
            if (!origin || inOrigin(r.slot, r.ids[i])) r.make(r.slot, r.ids[i]);
        }
    }
}

}  // namespace

void registerPreviewRules() {
    static const bool done = (registerRows(kRows, false), true);
    (void)done;
}

void registerPreviewRulesForOrigin() {
    static const bool done = (registerRows(kRows, true), true);
    (void)done;
}

void registerPreviewRulesMTK() {
    registerPreviewRules();
    static const bool done = (registerRows(kMtkRows, false), true);
    (void)done;
}
