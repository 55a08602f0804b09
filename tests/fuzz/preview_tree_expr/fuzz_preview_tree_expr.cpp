// Dynamic EV texts and EV expressions: the input is one element text of an EV list. A parsed
// text's braced part must lie inside it; the expression of any text evaluates or fails without
// leaving a value behind, and one that evaluates loses none of its numbers and operators.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DizPreviewDecisionTree.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DynamicEvList entry;
    DizPreviewDecisionJson::parseDynamicEvList(text, &entry);
    if (entry.isValid) {
        if (entry.braceStart < 0 || entry.braceLength < 2) std::abort();
        if (static_cast<size_t>(entry.braceStart) + static_cast<size_t>(entry.braceLength) > text.size()) std::abort();
        if (entry.evText != text) std::abort();
    }
    const std::string expr = text.substr(0, text.find('\0'));
    int32_t value = 7;
    const bool evaluated = DizPreviewDecisionTree::evaluateExpression(expr.c_str(), value);
    if (!evaluated && value != 7) std::abort();
    std::vector<std::string> tokens;
    std::string postfix;
    DizPreviewDecisionTree::infix2postfix(expr, &tokens, &postfix);
    // A text that evaluates keeps every number and operator in its postfix.
    size_t items = 0;
    for (size_t i = 0; i < expr.size(); ++i) {
        const auto digit = [&](size_t k) { return expr[k] >= '0' && expr[k] <= '9'; };
        if (digit(i) ? i == 0 || !digit(i - 1) : std::strchr("+-*/", expr[i]) != nullptr) ++items;
    }
    if (evaluated && tokens.size() != items) std::abort();
    return 0;
}
