// The rules that tie recodes to their sources: each kept recode R lists its sources ascending,
// each once; each source S lists R among its dependents exactly once; and each dependent a
// variable lists names it as a source.
#pragma once

#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// Every broken rule as a short text ("5: source 2 lists it 0 times"); empty when sound.
std::vector<std::string> CheckRecodeLinks(DataSetFile& f);

}  // namespace tb
