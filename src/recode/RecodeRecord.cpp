/*
 * Converts a RecodeInfo to and from the bytes stored for one variable's recode. Encoding first
 * asks PayloadSize whether the payload can be stored, then writes the header, the three lists and,
 * through PayloadWriter, the payload's fields. Decoding runs the other way: ListCounts proves that
 * the lists fit, a Reader walks the body once, and ReadPayload picks the layout from the header's
 * kind. PayloadSize, PayloadWriter and the Read functions each spell out the same layouts, so a
 * change to one must be made in the others too, or stored records stop decoding.
 */
#include "recode/RecodeRecord.h"

#include <algorithm>

#include "datastore/Bytes.h"

namespace tb {
namespace {

constexpr int kRatePayload = 16;
constexpr int kSumFixed = 16;
constexpr int kTypologyFixed = 28;
constexpr int kRankPayload = 8;
// 28 bytes surround the text: its i32 length and the six i32 values after it. The closing NUL is
// added in CustomBytes.
constexpr int kCustomFixed = 28;
constexpr int kTimePayload = 8;

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void I16(std::int16_t v) { le::PutI16(Grow(2), v); }
    void I32(std::int32_t v) { le::PutI32(Grow(4), v); }
    void F32(float v) { le::PutF32(Grow(4), v); }
    void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

private:
    // Lengthens the vector and returns the start of the new bytes. The pointer must be used before
    // the next Grow, because a resize may move the storage.
    std::uint8_t* Grow(std::size_t n) {
        out_.resize(out_.size() + n);
        return out_.data() + out_.size() - n;
    }
    std::vector<std::uint8_t>& out_;
};

// Reads from a body; every read is checked against what is left.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    std::size_t Left() const { return b_.size() - at_; }
    bool Has(std::size_t n) const { return Left() >= n; }
    std::int16_t I16() { return le::I16(Take(2)); }
    std::int32_t I32() { return le::I32(Take(4)); }
    float F32() { return le::F32(Take(4)); }
    // Moves on without a bounds check of its own, and so do I16, I32 and F32. The caller must
    // first compare Has or Left with the bytes it will take; a step too far would also make Left
    // wrap round to a huge number.
    const std::uint8_t* Take(std::size_t n) {
        const std::uint8_t* p = b_.data() + at_;
        at_ += n;
        return p;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

int CustomBytes(const CustomRecodeInfo& c) {
    const std::string& s = c.statement;
    if (s.size() > static_cast<std::size_t>(kMaxStatementChars)) return -1;
    // The reader ends the text at its first NUL, so a statement with one inside would come back
    // shortened.
    if (s.find('\0') != std::string::npos) return -1;
    return kCustomFixed + static_cast<int>(s.size()) + 1;
}

// Doubles as the validity check: -1 means that the payload breaks a bound and must not be written.
// Other results must equal the number of bytes PayloadWriter emits.
struct PayloadSize {
    int operator()(const std::monostate&) const { return 0; }
    int operator()(const RateRecodeInfo&) const { return kRatePayload; }
    int operator()(const SumRecodeInfo& s) const {
        const int k = s.ItemCount();
        // Only one count is stored for both flag lists, so their lengths must agree. Three items
        // give 16 + 8 * 3 = 40 bytes.
        if (k > kMaxSumItems || s.exclude.size() != s.reverse.size()) return -1;
        return kSumFixed + 8 * k;
    }
    int operator()(const TypologyRecodeInfo& t) const {
        const int k = static_cast<int>(t.codes.size());
        return k > kMaxTypologyCodes ? -1 : kTypologyFixed + 4 * k;
    }
    int operator()(const RankRecodeInfo&) const { return kRankPayload; }
    // The z-score kind shares this payload type but stores none of it, so the type alone does not
    // settle the size.
    int operator()(const TransformRecodeInfo&) const { return kind == kRecodeZScore ? 0 : 4; }
    int operator()(const CustomRecodeInfo& c) const { return CustomBytes(c); }
    int operator()(const MacroRecodeInfo&) const { return 4; }
    int operator()(const TimeRecodeInfo&) const { return kTimePayload; }
    int operator()(const CollapseRecodeInfo& c) const {
        const int n = static_cast<int>(c.ranges.size());
        return n > kMaxCollapseRanges ? -1 : 4 + 10 * n;
    }
    std::int32_t kind;
};

struct PayloadWriter {
    void operator()(const std::monostate&) const {}
    void operator()(const RateRecodeInfo& r) const {
        w.I32(r.exponent);
        w.I32(r.numeratorBase);
        w.I32(r.denominatorBase);
        w.F32(r.multiplier);
    }
    void operator()(const SumRecodeInfo& s) const {
        w.I32(s.ItemCount());
        // Reverse flags go before exclusion flags. Both are i32, so swapping the loops would still
        // decode, but with the meanings exchanged.
        for (std::int32_t f : s.reverse) w.I32(f);
        for (std::int32_t f : s.exclude) w.I32(f);
        w.I32(s.style);
        w.I32(s.missingRule);
        w.F32(s.alpha);
    }
    void operator()(const TypologyRecodeInfo& t) const {
        w.I32(static_cast<std::int32_t>(t.codes.size()));
        for (std::int32_t c : t.codes) w.I32(c);
        for (float m : t.minima) w.F32(m);
        for (float m : t.maxima) w.F32(m);
    }
    void operator()(const RankRecodeInfo& r) const {
        w.I32(r.style);
        w.I32(r.ties);
    }
    void operator()(const TransformRecodeInfo& t) const {
        if (kind != kRecodeZScore) w.I32(t.type);
    }
    void operator()(const CustomRecodeInfo& c) const {
        // The length counts the closing NUL: a three-character statement stores 4, and its whole
        // payload takes 28 + 3 + 1 = 32 bytes.
        w.I32(static_cast<std::int32_t>(c.statement.size() + 1));
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.statement.data());
        w.Bytes({p, c.statement.size()});
        w.Bytes(std::array<std::uint8_t, 1>{0});
        for (std::int32_t v : {c.variableType, c.missingAsValue, c.missingValue, c.alphaWidthChoice,
                               c.reserved, c.lineCount})
            w.I32(v);
    }
    void operator()(const MacroRecodeInfo& m) const { w.I32(m.action); }
    void operator()(const TimeRecodeInfo& t) const {
        w.I32(t.timeKind);
        w.I32(t.shift);
    }
    void operator()(const CollapseRecodeInfo& c) const {
        w.I32(static_cast<std::int32_t>(c.ranges.size()));
        for (const CollapseRange& r : c.ranges) w.I16(r.category);
        for (const CollapseRange& r : c.ranges) w.F32(r.low);
        for (const CollapseRange& r : c.ranges) w.F32(r.high);
    }
    Writer& w;
    std::int32_t kind;
};

bool ListsFit(const RecodeInfo& r) {
    return r.sources.size() <= kMaxRecodeList && r.dependents.size() <= kMaxRecodeList &&
           r.wizardVars.size() <= kMaxRecodeList;
}

void WriteHeadAndLists(const RecodeInfo& r, Writer& w, std::vector<std::uint8_t>& out) {
    // A copy, so the caller's header keeps its counts while the stored ones follow the real list
    // lengths. The assign below discards whatever out held, so this must come before any other
    // write.
    RecodeHeader h = r.header;
    h.SetCount(1, static_cast<std::int32_t>(r.sources.size()));
    h.SetCount(2, static_cast<std::int32_t>(r.dependents.size()));
    h.SetCount(3, static_cast<std::int32_t>(r.wizardVars.size()));
    out.assign(h.bytes.begin(), h.bytes.end());
    for (const auto* list : {&r.sources, &r.dependents, &r.wizardVars})
        for (std::int16_t v : *list) w.I16(v);
}

// Sum and typology: the stored item count k, which must be within its bound and fill the
// rest of the payload exactly.
bool ItemCount(Reader& in, int fixed, int perItem, int cap, int& k) {
    if (!in.Has(4)) return false;
    const std::int32_t n = in.I32();
    if (n < 0 || n > cap) return false;
    // The count itself has been read, so 4 comes off the fixed part: a sum with 3 items must leave
    // 12 + 24 = 36 bytes. The cap test above keeps a damaged count from driving the callers'
    // resize.
    if (in.Left() != static_cast<std::size_t>(fixed - 4) + static_cast<std::size_t>(perItem) * n)
        return false;
    k = n;
    return true;
}

bool ReadCustom(Reader& in, CustomRecodeInfo& c) {
    if (!in.Has(4)) return false;
    const std::int32_t len = in.I32();
    if (len < 1 || len > kMaxStatementChars + 1) return false;
    if (in.Left() != static_cast<std::size_t>(kCustomFixed - 4 + len)) return false;
    const auto* p = reinterpret_cast<const char*>(in.Take(static_cast<std::size_t>(len)));
    // Stops at the first NUL, or takes all len bytes when there is none. The reader has already
    // passed the whole text, so the six values below are read from the right place either way.
    c.statement.assign(p, std::find(p, p + len, '\0'));
    for (std::int32_t* v : {&c.variableType, &c.missingAsValue, &c.missingValue,
                            &c.alphaWidthChoice, &c.reserved, &c.lineCount})
        *v = in.I32();
    return true;
}

bool ReadCollapse(Reader& in, CollapseRecodeInfo& c) {
    if (!in.Has(4)) return false;
    const std::int32_t n = in.I32();
    // The order of the tests matters: n is known to be within its bounds before 10 * n is worked
    // out.
    if (n < 0 || n > kMaxCollapseRanges || in.Left() != static_cast<std::size_t>(10 * n))
        return false;
    c.ranges.resize(static_cast<std::size_t>(n));
    for (CollapseRange& r : c.ranges) r.category = in.I16();
    for (CollapseRange& r : c.ranges) r.low = in.F32();
    for (CollapseRange& r : c.ranges) r.high = in.F32();
    return true;
}

bool ReadSum(Reader& in, SumRecodeInfo& s) {
    int k = 0;
    if (!ItemCount(in, kSumFixed, 8, kMaxSumItems, k)) return false;
    s.reverse.resize(static_cast<std::size_t>(k));
    s.exclude.resize(static_cast<std::size_t>(k));
    for (std::int32_t& f : s.reverse) f = in.I32();
    for (std::int32_t& f : s.exclude) f = in.I32();
    s.style = in.I32();
    s.missingRule = in.I32();
    s.alpha = in.F32();
    return true;
}

bool ReadTypology(Reader& in, TypologyRecodeInfo& t) {
    int k = 0;
    if (!ItemCount(in, kTypologyFixed, 4, kMaxTypologyCodes, k)) return false;
    t.codes.resize(static_cast<std::size_t>(k));
    for (std::int32_t& c : t.codes) c = in.I32();
    for (float& m : t.minima) m = in.F32();
    for (float& m : t.maxima) m = in.F32();
    return true;
}

// The payload of a known kind, which must fill the rest of the body exactly.
bool ReadPayload(Reader& in, std::int32_t kind, RecodePayload& out) {
    // DefaultPayload chooses the variant alternative for the kind, and the chain below branches on
    // that type, filling out in place. Kinds that share a type share a branch and need a test
    // inside it, as the z-score does.
    out = DefaultPayload(kind);
    if (auto* p = std::get_if<RateRecodeInfo>(&out)) {
        if (in.Left() != kRatePayload) return false;
        p->exponent = in.I32();
        p->numeratorBase = in.I32();
        p->denominatorBase = in.I32();
        p->multiplier = in.F32();
        return true;
    }
    if (auto* p = std::get_if<SumRecodeInfo>(&out)) return ReadSum(in, *p);
    if (auto* p = std::get_if<TypologyRecodeInfo>(&out)) return ReadTypology(in, *p);
    if (auto* p = std::get_if<RankRecodeInfo>(&out)) {
        if (in.Left() != kRankPayload) return false;
        p->style = in.I32();
        p->ties = in.I32();
        return true;
    }
    if (auto* p = std::get_if<TransformRecodeInfo>(&out)) {
        if (kind == kRecodeZScore) return in.Left() == 0;
        if (in.Left() != 4) return false;
        p->type = in.I32();
        return true;
    }
    if (auto* p = std::get_if<CustomRecodeInfo>(&out)) return ReadCustom(in, *p);
    if (auto* p = std::get_if<MacroRecodeInfo>(&out)) {
        if (in.Left() != 4) return false;
        p->action = in.I32();
        return true;
    }
    if (auto* p = std::get_if<TimeRecodeInfo>(&out)) {
        if (in.Left() != kTimePayload) return false;
        p->timeKind = in.I32();
        p->shift = in.I32();
        return true;
    }
    if (auto* p = std::get_if<CollapseRecodeInfo>(&out)) return ReadCollapse(in, *p);
    return in.Left() == 0;  // kind 0
}

// Leaves the other fields alone; RefreshRecodes sets the target and selection before it loads a
// recode and needs them afterwards.
void Clear(RecodeInfo& r) {
    r.header = RecodeHeader{};
    r.sources.clear();
    r.dependents.clear();
    r.wizardVars.clear();
    r.payload = std::monostate{};
}

// The three list counts of a body, when each is within bounds and the lists fit.
bool ListCounts(std::span<const std::uint8_t> body, std::array<std::int32_t, 3>& n) {
    if (body.size() < static_cast<std::size_t>(kRecodeHeadBytes)) return false;
    std::size_t total = kRecodeHeadBytes;
    for (int i = 0; i < 3; ++i) {
        // The counts are the first three i32 of the header. Counts of 2, 1 and 3 bring the total
        // to 56 + 4 + 2 + 6 = 68, and a shorter body fails.
        n[i] = le::I32(&body[4 * i]);
        if (n[i] < 0 || n[i] > kMaxRecodeList) return false;
        total += 2 * static_cast<std::size_t>(n[i]);
    }
    return total <= body.size();
}

}  // namespace

int RecodePayloadBytes(const RecodeInfo& r) {
    if (!IsKnownRecodeKind(r.Kind()) || !PayloadFitsKind(r.payload, r.Kind())) return -1;
    return std::visit(PayloadSize{r.Kind()}, r.payload);
}

bool EncodeRecodeBody(const RecodeInfo& r, std::vector<std::uint8_t>& out) {
    out.clear();
    // Only the sign is used. Refusing here, before the first byte is written, keeps out empty on
    // failure.
    const int payload = RecodePayloadBytes(r);
    if (payload < 0 || !ListsFit(r)) return false;
    Writer w(out);
    WriteHeadAndLists(r, w, out);
    std::visit(PayloadWriter{w, r.Kind()}, r.payload);
    return true;
}

// The payload is copied unread, so matching it to the kind in r's header is up to the caller. It
// must not be a view into out, which is emptied before the copy.
bool EncodeRecodeLists(const RecodeInfo& r, std::span<const std::uint8_t> payload,
                       std::vector<std::uint8_t>& out) {
    out.clear();
    if (!ListsFit(r)) return false;
    Writer w(out);
    WriteHeadAndLists(r, w, out);
    w.Bytes(payload);
    return true;
}

bool DecodeRecodeBody(std::span<const std::uint8_t> body, RecodeInfo& r, bool listsOnly) {
    Clear(r);
    std::array<std::int32_t, 3> n{};
    if (!ListCounts(body, n)) return false;
    Reader in(body);
    RecodeHeader h;
    std::copy_n(in.Take(kRecodeHeadBytes), kRecodeHeadBytes, h.bytes.begin());
    std::array<std::vector<std::int16_t>, 3> lists;
    for (int i = 0; i < 3; ++i) {
        lists[i].resize(static_cast<std::size_t>(n[i]));
        for (std::int16_t& v : lists[i]) v = in.I16();
    }
    // Read into a local, so that a failure leaves r cleared and not half filled. With listsOnly
    // the payload is still parsed and checked, then dropped.
    RecodePayload payload;
    if (IsKnownRecodeKind(h.Kind()) && !ReadPayload(in, h.Kind(), payload)) return false;
    r.header = h;
    r.sources = std::move(lists[0]);
    r.dependents = std::move(lists[1]);
    r.wizardVars = std::move(lists[2]);
    if (!listsOnly) r.payload = std::move(payload);
    return true;
}

std::span<const std::uint8_t> RecodePayloadOf(std::span<const std::uint8_t> body) {
    std::array<std::int32_t, 3> n{};
    if (!ListCounts(body, n)) return {};
    // Empty when the lists end the body. The span views body's storage and lives no longer than
    // that.
    return body.subspan(kRecodeHeadBytes + 2 * static_cast<std::size_t>(n[0] + n[1] + n[2]));
}

}  // namespace tb
