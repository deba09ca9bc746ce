// One variable's values as bytes and back. Kinds 0 and 1 store code = value - (minimum - 1)
// and read minimum - 1 + code; both ways use the one minimum of the VarInfo (the descriptor's
// minimum, or the minimum found in the data when none is set), so a value always reads back
// as written. Codes are whole numbers: a value between two codes goes to the nearest, and a
// value with no code (outside 1 ... 15 for kind 0, 1 ... 255 for kind 1, outside the 16-bit
// range for kind 2, or not a number) is stored as missing, never wrapped into a neighbour.
#pragma once

#include <cstdint>

#include "datastore/FileLayout.h"
#include "datastore/VarInfo.h"

namespace tb {

class ValueCodec {
public:
    ValueCodec(const DataSetHeader& h, const VarInfo& info);

    StorageKind Kind() const { return kind_; }
    // True for the kinds Encode can store (0 to 4).
    bool Encodes() const { return static_cast<int>(kind_) >= 0 && static_cast<int>(kind_) <= 4; }

    // The value of `slot` whose bytes start at p (kind 0: the byte that holds its nibble, the
    // high nibble for an odd slot). Missing values give kMissingD; kind 9 gives its entry
    // number, kinds 5 to 8 missing.
    double Decode(const std::uint8_t* p, std::int64_t slot) const;

    // Stores value (kMissingD or kMissing widened = missing) into the bytes of `slot` at p; a
    // kind-0 value changes only its own nibble. Returns false when the value had no code and
    // missing was stored instead, or the kind stores no numbers (nothing written).
    bool Encode(double value, std::uint8_t* p, std::int64_t slot) const;

    // Stores the kind's missing value.
    void EncodeMissing(std::uint8_t* p, std::int64_t slot) const;

private:
    bool IsMissingInput(double value) const;
    void PutCode(std::uint8_t* p, std::int64_t slot, unsigned code) const;

    StorageKind kind_;
    double base_;             // minimum - 1
    std::int16_t noValue16_;  // low 16 bits of header 20
    float oldMissing_;        // header 20 as a real: missing in old-version files
    bool oldVersion_;
};

}  // namespace tb
