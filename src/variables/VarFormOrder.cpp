#include "variables/VarFormOrder.h"

namespace tb {

std::vector<int> VarFormTabOrder(bool surveyMode, bool enhanced) {
    using namespace varform;
    std::vector<int> order = {kName, surveyMode ? kRich : kDescription, kMinimum, kMaximum,
                              kDecimals, kRange, kNumeric, enhanced ? kEnhancedHost : kGridHost,
                              kAlpha};
    for (int i = 0; i < kTypeChoices; ++i) order.push_back(kFirstAlpha + i);
    order.insert(order.end(), {kAlphaLength, kDate});
    for (int i = 0; i < kTypeChoices; ++i) order.push_back(kFirstDate + i);
    order.insert(order.end(), {kContinue, kReset});
    if (surveyMode)
        order.insert(order.end(), {kMultiple, kDescOnly, kAttach});
    else
        order.insert(order.end(), {kSpell, kEditRecode});
    order.insert(order.end(), {kFromBank, kToBank, kNewBank});
    return order;
}

}  // namespace tb
