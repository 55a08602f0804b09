// The trigger modes' policy rows as text, and the seven rows the modes are built from.
#pragma once

#include <string>
#include <vector>

#include "DIZCaptureAlgoTriggerMode.h"

namespace policyrows {

// Turns policy rows into one line of text each, so that a test can compare a whole table by string
// equality. A row's line is put together from the step's own text, its numeric fields and two
// bracketed lists of references. The constants further down are the expected lines, so a change to
// the layout here, even of a space, has to be made in them as well.
inline std::string stepText(const char* name, int sub, int func, int processType) {
    return std::string(name) + "/" + std::to_string(sub) + "/" + std::to_string(func) + "/" + std::to_string(processType);
}

inline std::string refsText(const std::vector<AlgoNodelistKeyValue>& refs) {
    std::string out = "[";
    for (const AlgoNodelistKeyValue& r : refs) {
        // The opening bracket makes the length 1, so a space goes in only from the second entry
        // on; no references give "[]".
        if (out.size() > 1) out += " ";
        out += stepText(r.pipelineName, r.subAlgoType, r.funcType, r.processType);
    }
    return out + "]";
}

// Keeps the order of the rows, so a table with the right rows in another order compares unequal.
inline std::vector<std::string> rowsText(const std::vector<ActiveNode>& rows) {
    std::vector<std::string> out;
    for (const ActiveNode& n : rows) {
        out.push_back(stepText(n.pipelineName, n.subAlgoType, n.funcType, n.processType) +
                      " start=" + std::to_string(n.startWaitType) + " by=" + refsText(n.wakeUpByNodes) +
                      " wake=" + std::to_string(n.wakeUpType) + " pause=" + std::to_string(n.pauseJob) +
                      " resume=" + refsText(n.resumeByNodes));
    }
    return out;
}

// Step / start wait / woken by / wake-up type / pause / resumed by.
const std::string R1 = "turboHDRProc/1064/3/0 start=0 by=[] wake=1 pause=1 resume=[postprocess/1047/3/0]";
const std::string R2 = "postprocess/1047/3/0 start=0 by=[] wake=2 pause=0 resume=[]";
const std::string R3 = "facerestorePreProcess/1070/2/0 start=1 by=[facerestoreProcess/1070/3/0] wake=0 pause=0 resume=[]";
const std::string R4 = "facerestoreProcess/1070/3/0 start=0 by=[] wake=3 pause=0 resume=[]";
const std::string R5 = "notifyNextJob/1095/3/90 start=0 by=[] wake=1 pause=1 resume=[postprocess/1047/3/0]";
const std::string R6 = "faceBeautyWithoutMorph/1020/3/32 start=1 by=[faceBeautyMorph/1020/3/33] wake=0 pause=0 resume=[]";
const std::string R7 = "faceBeautyMorph/1020/3/33 start=0 by=[] wake=3 pause=0 resume=[]";

}  // namespace policyrows
