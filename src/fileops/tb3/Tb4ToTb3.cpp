// Writing the open data set in the old version-3 layout. Positions stored in the file follow
// what the store's version-3 readers expect: names, label-pool records and descriptor
// records 1-based, table entry n at (table position) + 4n - 1, and the values of a block at
// its entry + 1.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseReaders.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarTexts.h"
#include "fileops/tb3/Tb3Converter.h"
#include "platform/PermissionsNote.h"
#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// Stands for "no value" both in the float data and, through OldValueHeader, as the no-value code
// of the header, so the two name the same number.
constexpr float kOldMissing = -9999.0f;
constexpr std::int64_t kLargeFileBytes = 1000 * 1024;
// A label entry holds its slot in one byte; a variable with more categories than this is written
// without label entries.
constexpr int kMaxLabelledCategories = 100;

// Table and pool positions here are 1-based, as the header stores them, so 1 is subtracted before
// they serve as file offsets. The one exception is records, which is an offset already.
struct OldLayout {
    std::int32_t vars = 0, capacity = 0, cases = 0, slots = 0;
    std::int64_t descTable = 0, caseTable = 0, labelPool = 0, labelCount = 0;
    std::int64_t records = 0;  // 0-based offset of the first descriptor record
};

// Works out each position from the counts alone, before anything is written: names, descriptor
// table, case table, label pool, then descriptor records. Each part starts where the one before it
// ends, so a change to one size moves all that follow.
OldLayout PlanLayout(const DataSetHeader& h) {
    OldLayout l;
    l.vars = h.NumVars();
    // Enough spare variables keep the present capacity; otherwise it becomes the variable count
    // plus the required spare. The tables are sized by this capacity, not by the count.
    l.capacity = h.VarCapacity() - l.vars >= kTb3WrittenSpareVars ? h.VarCapacity()
                                                                  : l.vars + kTb3WrittenSpareVars;
    l.cases = h.NumCases();
    l.slots = h.CaseCapacity();
    l.descTable = kTb3NamesPosition + 10LL * l.capacity;
    l.caseTable = l.descTable + 4LL * l.capacity;
    l.labelPool = l.caseTable + 4LL * l.capacity;
    // A negative count would pull the descriptor records back over the label pool, so it counts as
    // none.
    l.labelCount = std::max(h.Fixed(kLabelPoolArea).inUse, 0);
    // Leaves 30 bytes for each spare variable after the label pool. With the pool at 5001, 3
    // labels and 10 spare variables, the offset is 5001 + 30 + 300 - 1 = 5330.
    l.records = l.labelPool + 10 * l.labelCount + 30LL * (l.capacity - l.vars) - 1;
    return l;
}

// Kinds that are written as an all-missing float variable. OldInfo, FillBlock and the description
// prefix all ask here, so descriptor, data and text agree.
bool IsUnwritable(const VarInfo& info) {
    return info.Kind() == StorageKind::Float64 || info.Kind() == StorageKind::OpenText;
}

// The descriptor as the old version holds it.
VarInfo OldInfo(const VarInfo& info) {
    VarInfo out = info;
    if (IsUnwritable(info)) {
        // Float32 also sets the block size in BlockBytes, and FillBlock leaves such a block all
        // missing.
        out.kind = static_cast<std::int16_t>(StorageKind::Float32);
        out.minimum = out.maximum = kOldMissing;
        out.numCategories = -9999;
    } else if (IsMissing(info.minimum) || IsMissing(info.maximum)) {
        // One unknown bound makes both unknown: a range with a single real end is not written.
        out.minimum = out.maximum = kOldMissing;
        // A date's category count is its format, which the old version needs to read it.
        if (info.Kind() != StorageKind::DateText) out.numCategories = 1;
    }
    return out;
}

// The 3-byte label entries of a coded variable of at most 100 categories.
std::string LabelEntries(DataSetFile& f, const VarInfo& info) {
    std::string out;
    if ((info.Kind() != StorageKind::Code4 && info.Kind() != StorageKind::Code8) ||
        info.numCategories > kMaxLabelledCategories)
        return out;
    std::vector<AreaPair> pairs;
    if (ReadPairList(f, kLabelArea, info.number, 101, pairs) != Found::Record) return out;
    for (const AreaPair& p : pairs) {
        // The slot counts from 1 at the variable's minimum: with minimum 3, value 5 gives 5 - 3 +
        // 1 = slot 3. The two bytes after it hold the label's number in the pool.
        const double slot = std::trunc(static_cast<double>(p.value) - info.minimum + 1.0);
        std::uint8_t entry[3];
        entry[0] = static_cast<std::uint8_t>(slot);
        le::PutI16(entry + 1, static_cast<std::int16_t>(p.number));
        out.append(reinterpret_cast<const char*>(entry), 3);
    }
    return out;
}

// The size of a variable's block for the full case capacity, not just the cases in use. Numeric
// kinds are rounded up to an even number of slots; text is not.
std::int64_t BlockBytes(const VarInfo& info, std::int32_t slots) {
    // Pairs of slots, rounded up. For 5 slots this is 3, giving 3 bytes of 4-bit codes, 6 of 8-bit
    // codes, 12 of 16-bit integers or 24 of floats.
    const std::int64_t half = (static_cast<std::int64_t>(slots) + 1) / 2;
    switch (info.Kind()) {
        case StorageKind::Code4:
            return half;
        case StorageKind::Code8:
            return 2 * half;
        case StorageKind::Int16:
            return 4 * half;
        case StorageKind::Float32:
            return 8 * half;
        case StorageKind::NoValues:
            return 0;
        default:
            return static_cast<std::int64_t>(std::max<int>(info.width, 0)) * slots;
    }
}

// The bytes of one value of a numeric kind (a 4-bit code shares its byte).
std::int64_t ValueBytes(const VarInfo& written) {
    switch (written.Kind()) {
        case StorageKind::Float32:
            return 4;
        case StorageKind::Int16:
            return 2;
        default:
            // One byte is right for 8-bit codes. 4-bit codes end up here too, but FillBlock works
            // out their offset itself.
            return 1;
    }
}

// One number as the old layout stores it: missing as its missing code, a float as it is,
// a code through the codec (missing when it has none).
void PutOldValue(const ValueCodec& codec, float v, std::uint8_t* at, std::int64_t slot) {
    // Floats bypass the codec, so a real -9999 is stored with the same bytes as a missing value.
    // Tb3ValuesReadAsMissing exists to count such collisions.
    if (codec.Kind() == StorageKind::Float32)
        le::PutF32(at, IsMissing(v) ? kOldMissing : v);
    else if (IsMissing(v) || !codec.Encode(v, at, slot))
        codec.EncodeMissing(at, slot);
}

// A variable's block: its values in logical order, missing (or blank) past the cases.
bool FillBlock(DataSetFile& f, const DataSetHeader& old, const VarInfo& info,
               const VarInfo& written, const OldLayout& l, std::vector<std::uint8_t>& block) {
    block.assign(static_cast<std::size_t>(BlockBytes(written, l.slots)), 0);
    if (IsTextKind(written.Kind())) {
        // Blanks go in first, so the slots after the last case stay blank when the read below
        // fills only the cases.
        std::fill(block.begin(), block.end(), ' ');
        const std::size_t w = static_cast<std::size_t>(written.width);
        // With no cases there is nothing to read and the blank block is the result. Otherwise a
        // failed read fails the whole block.
        return l.cases < 1 || GetAlphaCase(f, info, 1, l.cases,
                                           std::span(reinterpret_cast<char*>(block.data()),
                                                     w * static_cast<std::size_t>(l.cases)),
                                           false) == 1;
    }
    // Sized by slots and preset to missing, so slots past the cases need no step of their own.
    std::vector<float> values(static_cast<std::size_t>(l.slots), kMissing);
    // The original descriptor is used for reading and the old one for coding. An unwritable
    // variable is not read at all and stays missing throughout.
    if (!IsUnwritable(info) && l.cases >= 1)
        GetCaseFloats(f, info, 1, l.cases, std::span(values.data(), values.size()));
    const ValueCodec codec(old, written);
    const std::int64_t stride = ValueBytes(written);
    for (std::int64_t p = 1; p <= l.slots; ++p) {
        const bool nibble = written.Kind() == StorageKind::Code4;
        // Two 4-bit codes share a byte: slots 1 and 2 go to byte 0, slot 3 to byte 1. The slot
        // number is passed on as well, since the address alone does not tell the halves apart.
        std::uint8_t* at =
            &block[static_cast<std::size_t>(nibble ? (p - 1) / 2 : (p - 1) * stride)];
        PutOldValue(codec, values[static_cast<std::size_t>(p - 1)], at, p);
    }
    return true;
}

// The header the old layout's values are coded and read with.
DataSetHeader OldValueHeader(const DataSetHeader& current) {
    // Works on a copy, so the open data set keeps its own version and no-value code.
    DataSetHeader old = current;
    old.SetVersion(3);
    old.SetNoValueCode(static_cast<std::int32_t>(kOldMissing));
    return old;
}

}  // namespace

// Counts the values present now that would come back as missing from the old file. Each one takes
// a round trip through the same descriptor, header and PutOldValue that the writer uses, so a
// change to the coding shows up here too. Unwritable variables give 0, although all their values
// are lost, as do text variables and an empty data set.
std::int64_t Tb3ValuesReadAsMissing(DataSetFile& open, const VarInfo& info) {
    const std::int32_t cases = open.header.NumCases();
    if (IsUnwritable(info) || !info.IsNumeric() || cases < 1) return 0;
    std::vector<float> values(static_cast<std::size_t>(cases), kMissing);
    GetCaseFloats(open, info, 1, cases, std::span(values.data(), values.size()));
    // Each value through the writer's coding and back through the old reader's.
    const VarInfo written = OldInfo(info);
    const ValueCodec codec(OldValueHeader(open.header), written);
    std::int64_t lost = 0;
    for (const float v : values) {
        if (IsMissing(v)) continue;
        // Four bytes hold the widest numeric value, a float. Slot 1 is used for both coding and
        // decoding, so a 4-bit code is read from the half it was put in.
        std::uint8_t bytes[4] = {};
        PutOldValue(codec, v, bytes, 1);
        if (IsMissing(codec.Decode(bytes, 1))) ++lost;
    }
    return lost;
}

// Copies in pieces of 32768 bytes, so memory use does not grow with the area: 70000 bytes go as
// 32768, 32768 and 4464. Both positions are 0-based offsets. A count of 0 succeeds without
// touching either file.
bool Tb3Converter::CopyBytes(BinFile& source, std::int64_t from, std::int64_t count,
                             BinFile& target, std::int64_t to) {
    std::vector<std::uint8_t> piece(32768);
    while (count > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count, 32768));
        if (!source.ReadAt(from, piece.data(), n) || !target.WriteAt(to, piece.data(), n))
            return false;
        from += static_cast<std::int64_t>(n);
        to += static_cast<std::int64_t>(n);
        count -= static_cast<std::int64_t>(n);
    }
    return true;
}

// Runs WriteTb3 inside the file replacement and turns each kind of failure into one message. Two
// flags tell the cases apart: created says the writer was reached, reported says it has already
// told the user.
bool Tb3Converter::ConvertTb4ToTb3(DataSetFile& open, const fs::path& path) {
    bool created = false, reported = false;
    FileError failure;
    const auto write = [&](BinFile& out, FileError* error) {
        created = true;
        const bool ok = WriteTb3(open, out, reported);
        // Kept outside the callback, because the message is built after the replacement has ended
        // and the file object is out of reach.
        if (!ok && out.LastError() != 0) failure = {out.LastError(), out.LastErrorText()};
        if (error) *error = failure;
        return ok;
    };
    // Through a new file renamed over the old one: a failure or a kill at any point leaves
    // the old file as it was.
    ReplaceOutcome outcome;
    if (ReplaceFileWith(path, write, outcome, LinkRule::Refuse)) {
        SayPermissionsNotKept(path, outcome);
        return true;
    }
    if (reported) return false;
    // Either the new file could not be made or the replacement was refused. A refusal carries no
    // cause line.
    if (!created || outcome.refused != Refusal::None) {
        ReportMessage(kTb3CreateFailedMessage +
                      (outcome.refused != Refusal::None
                           ? std::string()
                           : CauseLine(outcome.error.code, outcome.error.text)));
        return false;
    }
    // No error code from the output file means the failure lies elsewhere, for instance in the
    // replacement after a complete write, so the outcome's error is used.
    if (failure.code == 0) failure = outcome.error;
    ReportMessage(kTb3WriteFailedMessage + CauseLine(failure.code, failure.text));
    return false;
}

// Writes names, label pool, descriptor records and case blocks, and the header last, since it
// needs positions and a weight setting that are settled on the way. A false return with reported
// unset leaves the message to the caller.
bool Tb3Converter::WriteTb3(DataSetFile& open, BinFile& out, bool& reported) {
    DataSetHeader old = OldValueHeader(open.header);
    const OldLayout l = PlanLayout(open.header);
    // Small data sets get no progress object; the steps below are called in the same way for both.
    Tb3Converter steps(open.file.Size() > kLargeFileBytes ? progress_ : nullptr);
    old.SetI32(12, static_cast<std::int32_t>(l.labelCount));
    old.SetLabelSetting(10);
    old.SetVarCapacity(static_cast<std::int16_t>(-l.capacity));
    old.SetNamesStart(kTb3NamesPosition);
    old.SetDescriptorsStart(static_cast<std::int32_t>(l.descTable));
    old.SetCaseLocBase(static_cast<std::int32_t>(l.caseTable));
    old.SetLabelPoolStart(static_cast<std::int32_t>(l.labelPool));
    old.SetI32(232, static_cast<std::int32_t>(l.records + 1));
    // Must round as BlockBytes does, or the header and the blocks would disagree on the size: 5
    // slots give 3 in both.
    old.SetHalfCapacity((l.slots + 1) / 2);
    try {
        const FixedArea names = open.header.Fixed(kNamesArea);
        const FixedArea pool = open.header.Fixed(kLabelPoolArea);
        if (!CopyBytes(open.file, names.start, 10LL * l.vars, out, kTb3NamesPosition - 1) ||
            !CopyBytes(open.file, pool.start, 10 * l.labelCount, out, l.labelPool - 1))
            return false;
        std::int64_t at = l.records;
        if (!steps.Start("Writing Variable Definitions")) {
            steps.Finish();
            ReportMessage(kTb3SaveCancelledMessage);
            reported = true;
            return false;
        }
        // Kept for the case data pass, so the descriptors are read once. Index 0 stays unused
        // because variables count from 1.
        std::vector<VarInfo> infos(static_cast<std::size_t>(l.vars) + 1);
        for (std::int32_t v = 1; v <= l.vars; ++v) {
            VarInfo& info = infos[static_cast<std::size_t>(v)];
            if (GetVarInfo(open, info, v) != 0) return false;
            std::string description;
            GetVarDescriptionRaw(open, v, description);
            if (IsUnwritable(info)) description = kTb3InappropriatePrefix + description;
            if (info.Kind() == StorageKind::Float64 && old.WeightVar() == v) {
                // A Float64 weight variable turns into all missing values, so it can no longer
                // weight the cases.
                ReportMessage(kTb3WeightRemovedMessage);
                old.SetWeightVar(0);
            }
            const std::string labels = LabelEntries(open, info);
            VarInfo written = OldInfo(info);
            // The length of what follows the fixed record: 12 bytes of lead, the description and
            // the label entries. A description of 20 bytes with 3 labels gives 12 + 20 + 9 = 41.
            written.loaded = static_cast<std::int16_t>(12 + description.size() + labels.size());
            VarRecordV3 rec;
            PackVarInfoV3(written, rec);
            rec.reserved = written.loaded;
            std::vector<std::uint8_t> bytes(VarRecordV3::kBytes + 12);
            rec.Encode(bytes.data());
            // The first 4 of the 12 lead bytes give the lengths of description and labels, which a
            // reader needs to split the two; the other 8 stay zero.
            le::PutI16(&bytes[VarRecordV3::kBytes], static_cast<std::int16_t>(description.size()));
            le::PutI16(&bytes[VarRecordV3::kBytes + 2], static_cast<std::int16_t>(labels.size()));
            bytes.insert(bytes.end(), description.begin(), description.end());
            bytes.insert(bytes.end(), labels.begin(), labels.end());
            std::uint8_t entry[4];
            // The table holds the 1-based position, while at is the 0-based offset the record is
            // written to.
            le::PutI32(entry, static_cast<std::int32_t>(at + 1));
            if (!out.WriteAt(l.descTable + 4LL * v - 1, entry, 4) ||
                !out.WriteAt(at, bytes.data(), bytes.size()))
                return false;
            at += static_cast<std::int64_t>(bytes.size());
            // Progress, and with it the chance to cancel, comes with every 20th variable: of 60
            // variables, the first step reports a third.
            if (v % 20 == 0 && !steps.Step(static_cast<double>(v) / l.vars)) {
                ReportMessage(kTb3SaveCancelledMessage);
                reported = true;
                return false;
            }
        }
        // Both fields get the end of the descriptor records, taken before the 400 bytes that are
        // left free ahead of the first block.
        old.SetI32(248, static_cast<std::int32_t>(at));
        old.SetI32(252, static_cast<std::int32_t>(at));
        at += 400;
        old.SetPoolStart(static_cast<std::int32_t>(at));
        if (!steps.Start("Writing Case Data")) {
            steps.Finish();
            ReportMessage(kTb3SaveCancelledMessage);
            reported = true;
            return false;
        }
        std::vector<std::uint8_t> block;
        for (std::int32_t v = 1; v <= l.vars; ++v) {
            const VarInfo& info = infos[static_cast<std::size_t>(v)];
            const VarInfo written = OldInfo(info);
            std::uint8_t entry[4];
            // The values start at entry + 1, so the entry is one less than the block's offset,
            // unlike the descriptor table, which holds one more. A variable without values gets
            // the no-record mark.
            le::PutI32(entry, written.Kind() == StorageKind::NoValues
                                  ? kNoRecord
                                  : static_cast<std::int32_t>(at - 1));
            if (!out.WriteAt(l.caseTable + 4LL * v - 1, entry, 4)) return false;
            if (!FillBlock(open, old, info, written, l, block) ||
                (!block.empty() && !out.WriteAt(at, block.data(), block.size())))
                return false;
            // Moves on by the size written, so blocks lie back to back in variable order.
            at += static_cast<std::int64_t>(block.size());
            if (v % 20 == 0 && !steps.Step(static_cast<double>(v) / l.vars)) {
                ReportMessage(kTb3SaveCancelledMessage);
                reported = true;
                return false;
            }
        }
        steps.Finish();
        // After the last block, at is the end of the data.
        old.SetFillMark(static_cast<std::int32_t>(at));
        std::vector<std::uint8_t> head(kV3HeaderSize);
        old.ToV3(head.data());
        // The store reads a header of the current size whatever the version: a small data set
        // is padded to it.
        return out.WriteAt(0, head.data(), head.size()) &&
               (out.Size() >= kHeaderSize || out.Resize(kHeaderSize));
    } catch (const std::bad_alloc&) {
        steps.Finish();
        // The value and block buffers grow with the case capacity and can exhaust memory. This
        // becomes a message and a failed write, so the old file stays in place.
        ReportMessage(kTb3NoMemoryMessage);
        reported = true;
        return false;
    }
}

}  // namespace tb
