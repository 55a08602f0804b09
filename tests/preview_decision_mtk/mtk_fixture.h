// Fixture of the second platform's preview decision: the platform set, its statics fresh, a
// decision of its class, and direct access to the digest and the list edits.
#pragma once

#include <string>
#include <vector>

#include "DizPreviewDecisionMTK.h"
#include "preview_fixture.h"

class MtkTest : public PreviewTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The frame holder and the request, for the cases' set-up functions.
    using PreviewTest::frameParams;
    using PreviewTest::request;
    // Removes the frame parameters the cases set.
    void clearParams();
    // A second-platform decision for the mode (the request's algorithms and parameters).
    void makeMtk(int mode, const std::vector<int>& algos = allAlgos(),
                 const std::map<std::string, std::string>& params = {});
    DizPreviewDecisionMTK& mtk() { return static_cast<DizPreviewDecisionMTK&>(*decision); }
    DizMetadataDecision& d() { return decision->mDizDecision; }
    // The algorithm list after the platform's list edits of the digest as set, from a list
    // of the base's step (used entries only).
    std::vector<int> edited(const std::vector<int>& list);
    // Lines of the log holding text since the last take.
    int linesWith(const std::string& text);
};

// A 16-entry list from the used entries.
std::vector<int> flagList(std::vector<int> used);
