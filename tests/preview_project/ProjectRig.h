// A project preview decision made through createClient, with the request of init, tuning given
// as JSON text, and the computed variables asked for one at a time as the tree asks for them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DIZTunelo.h"
#include "TreeRig.h"
#include "dizcommon/AlgoProcessData.h"

constexpr const char* kProjectCodes[] = {"51203", "51327", "52813", "51406", "53041", "51425"};
constexpr int kProjects = 6;

// A capture request of the hooks, with its parameters, on a live Tunelo client (or none).
struct ClientRequest {
    ClientRequest(int mode, const std::map<std::string, std::string>& params, bool withClient = true);
    ~ClientRequest() { request.pParamsHolder = nullptr; }
    android::DIZTunelo client{"request"};
    android::DIZParamsHolder holder;
    android::AlgoProcessData request;
};

class ProjectRig {
public:
    explicit ProjectRig(const char* code, const std::string& tuning = "{}");

    // init with the request's parameters.
    void init(int captureMode, const std::map<std::string, std::string>& params = {});
    // A new frame: the per-frame variables and the run marks cleared, the frame's metadata made.
    void frame(const FrameMeta& meta = FrameMeta());
    // Entered as the base would enter them for the frame.
    void set(const char* name, int32_t v) { DizPreviewDecisionTree::mInt32Var.set(name, v, 0); }
    void setBool(const char* name, bool v) { DizPreviewDecisionTree::mBoolVar.set(name, v, 0); }
    void setFloat(const char* name, float v) { DizPreviewDecisionTree::mFloatVar.set(name, v, 0); }
    // A variable as a condition asks for it (computed on demand); false when absent.
    bool ask(const char* name, int32_t& v);
    bool ask(const char* name, bool& v);
    bool ask(const char* name, float& v);
    int32_t askInt(const char* name);
    const void* meta() const { return mMeta; }
    bool askBool(const char* name);

    TreeRig rig;
    android::DIZParamsHolder frameParams;

private:
    camera_metadata* mMeta = nullptr;
    std::unique_ptr<camera_metadata, void (*)(camera_metadata*)> mHold;
};
