#include "datastore/RecodeHeader.h"

#include <algorithm>

#include "datastore/VarAreaRead.h"

namespace tb {

int GetRecodeHeader(DataSetFile& f, std::int32_t n, RecodeHeader& out) {
    TextRecord rec;
    const Found found = f.header.Version() < 4
                            ? Found::None
                            : ReadEntryRecord(f, kRecodeArea, n, RecodeHeader::kBytes, rec);
    if (found == Found::Record && rec.key == n && rec.bytes.size() == RecodeHeader::kBytes) {
        std::copy(rec.bytes.begin(), rec.bytes.end(), out.bytes.begin());
        return 1;
    }
    out.SetKind(0);
    if (found == Found::None) return 0;
    ReportDamagedTexts();
    return -1;
}

}  // namespace tb
