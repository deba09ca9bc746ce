#include "datastore/CaseCodec.h"

#include <cmath>

namespace tb {

ValueCodec::ValueCodec(const DataSetHeader& h, const VarInfo& info)
    : kind_(IsValidKind(info.kind) ? info.Kind() : StorageKind::NoValues),
      base_(static_cast<double>(info.minimum) - 1.0),
      noValue16_(static_cast<std::int16_t>(h.NoValueCode() & 0xFFFF)),
      oldMissing_(static_cast<float>(h.NoValueCode())),
      oldVersion_(!DataSetHeader::IsCurrentVersion(h.Version())) {}

double ValueCodec::Decode(const std::uint8_t* p, std::int64_t slot) const {
    switch (kind_) {
        case StorageKind::Code4: {
            const unsigned code = slot % 2 == 1 ? (*p >> 4) : (*p & 0x0F);
            return code == 0 ? kMissingD : base_ + code;
        }
        case StorageKind::Code8:
            return *p == 0 ? kMissingD : base_ + *p;
        case StorageKind::Int16: {
            const std::int16_t v = le::I16(p);
            return v == noValue16_ ? kMissingD : static_cast<double>(v);
        }
        case StorageKind::Float32: {
            const float v = le::F32(p);
            if (IsMissing(v) || (oldVersion_ && v == oldMissing_)) return kMissingD;
            return static_cast<double>(v);
        }
        case StorageKind::Float64:
            return le::F64(p);
        case StorageKind::OpenText:
            return static_cast<double>(le::I32(p));
        default:
            return kMissingD;
    }
}

bool ValueCodec::IsMissingInput(double value) const {
    if (IsMissing(value) || std::isnan(value)) return true;
    // Old files mark missing codes with header 20 as a real.
    const bool code = kind_ == StorageKind::Code4 || kind_ == StorageKind::Code8;
    return code && oldVersion_ && value == static_cast<double>(oldMissing_);
}

void ValueCodec::PutCode(std::uint8_t* p, std::int64_t slot, unsigned code) const {
    if (kind_ == StorageKind::Code8) {
        *p = static_cast<std::uint8_t>(code);
    } else if (slot % 2 == 1) {
        *p = static_cast<std::uint8_t>((*p & 0x0F) | (code << 4));
    } else {
        *p = static_cast<std::uint8_t>((*p & 0xF0) | code);
    }
}

void ValueCodec::EncodeMissing(std::uint8_t* p, std::int64_t slot) const {
    switch (kind_) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            PutCode(p, slot, 0);
            break;
        case StorageKind::Int16:
            le::PutI16(p, noValue16_);
            break;
        case StorageKind::Float32:
            le::PutU32(p, kMissingF32Bits);
            break;
        case StorageKind::Float64:
            le::PutU64(p, kMissingF64Bits);
            break;
        default:
            break;
    }
}

bool ValueCodec::Encode(double value, std::uint8_t* p, std::int64_t slot) const {
    if (!Encodes()) return false;
    if (IsMissingInput(value)) {
        EncodeMissing(p, slot);
        return true;
    }
    switch (kind_) {
        case StorageKind::Code4:
        case StorageKind::Code8: {
            const double top = kind_ == StorageKind::Code4 ? 15.0 : 255.0;
            const double code = std::floor(value - base_ + 0.5);
            if (!(code >= 1.0 && code <= top)) break;  // also a minimum that is not set
            PutCode(p, slot, static_cast<unsigned>(code));
            return true;
        }
        case StorageKind::Int16: {
            const double v = std::floor(value + 0.5);
            if (!(v >= -32768.0 && v <= 32767.0)) break;
            le::PutI16(p, static_cast<std::int16_t>(v));
            return true;
        }
        case StorageKind::Float32:
            le::PutF32(p, static_cast<float>(value));
            return true;
        case StorageKind::Float64:
            le::PutF64(p, value);
            return true;
        default:
            return false;
    }
    EncodeMissing(p, slot);
    return false;
}

}  // namespace tb
