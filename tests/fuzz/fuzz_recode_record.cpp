// The recode-record reader on arbitrary data sets: every record is read, described, written
// back and read again, which must give the same record; the link operations walk whatever
// the lists hold.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeLinkCheck.h"
#include "recode/RecodeRecord.h"

namespace {

constexpr int kMostVarsRead = 200;

std::vector<std::uint8_t> Encoded(const tb::RecodeInfo& r) {
    std::vector<std::uint8_t> out;
    tb::EncodeRecodeBody(r, out);
    return out;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

void RoundTrip(tb::DataSetFile& f, tb::RecodeEngine& engine, int n) {
    tb::RecodeInfo first;
    const int found = engine.GetRecode(f, first, n, false);
    std::string text;
    engine.DescribeRecode(f, n, text, true);
    engine.DescribeRecode(f, n, text, false);
    if (found != 1) return;
    std::vector<std::uint8_t> bytes;
    if (!tb::EncodeRecodeBody(first, bytes)) return;  // a kind that is read but never written
    tb::RecodeInfo again;
    Check(tb::DecodeRecodeBody(bytes, again, false));
    Check(Encoded(again) == bytes);
    const auto* custom = first.Payload<tb::CustomRecodeInfo>();
    if (custom && custom->statement.find('"') != std::string::npos) return;  // names resolved
    if (engine.PutRecode(f, first, n, false) != 1) return;
    tb::RecodeInfo stored;
    const bool empty = bytes.size() == static_cast<std::size_t>(tb::kRecodeHeadBytes);
    Check(engine.GetRecode(f, stored, n, false) == (empty ? 0 : 1));
    if (!empty) Check(Encoded(stored) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::InputDataSet input;
    if (!input.Open(data, size)) return 0;
    tb::DataSetFile& f = input.file;
    f.LoadNameCache();
    tb::RecodeEngine engine;
    const int count = f.header.NumVars();
    for (int n = 0; n <= count + 1 && n <= kMostVarsRead; ++n) RoundTrip(f, engine, n);
    if (count <= kMostVarsRead) {
        tb::CheckRecodeLinks(f);
        std::vector<std::int32_t> found;
        for (int n = 1; n <= count; ++n) {
            engine.FindDependentRecodes(f, n, found);
            engine.CanUpdatePerCase(f, n);
        }
    }
    return 0;
}
