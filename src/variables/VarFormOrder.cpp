#include "variables/VarFormOrder.h"

namespace tb {

std::vector<int> VarFormTabOrder(bool surveyMode, bool enhanced) {
    std::vector<int> order = {1050};                   // name
    order.push_back(surveyMode ? 1455 : 1117);         // description
    order.insert(order.end(), {1139, 1138, 1303, 1189});  // minimum, maximum, decimals, range
    order.push_back(1278);                             // numeric
    order.push_back(enhanced ? 1440 : 1301);           // category labels
    order.push_back(1299);                             // alpha and its field lengths
    for (int id = 1161; id <= 1166; ++id) order.push_back(id);
    order.push_back(1272);
    order.push_back(1298);                             // date and its formats
    for (int id = 1201; id <= 1206; ++id) order.push_back(id);
    order.insert(order.end(), {1012, 1255});           // Continue, Reset
    if (surveyMode)
        order.insert(order.end(), {1456, 1441, 1443});  // multiple, description only, graphic
    else
        order.insert(order.end(), {1279, 1302});        // spelling, Edit Recode
    order.insert(order.end(), {1253, 1254, 1399});      // the question bank
    return order;
}

}  // namespace tb
