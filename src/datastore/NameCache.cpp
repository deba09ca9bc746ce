/*
 * Reads variable names from the names area and keeps them in memory in fixed-size slots.
 * LoadNameCache fills the cache through ReadVarNames and then sets firstCached and lastCached,
 * which tell the lookups what they may use. GetVarName falls back to the file for a name outside
 * that range, while FindVarInNameCache searches the cache alone. File reads go through the file's
 * shared blockBuffer, so they overwrite whatever it held.
 */
#include "datastore/NameCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datastore/StoreIo.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::int32_t kNamesPerRead = 102;  // 1020 bytes: one block buffer

std::int64_t NamePos(const DataSetHeader& h, std::int64_t n) {
    const std::int64_t pos = static_cast<std::int64_t>(h.NamesStart()) + kNameLength * (n - 1);
    // With the names area at 1000, name 3 is read at 1020, or at 1019 in a version-3 file.
    return h.Version() == 3 ? pos - 1 : pos;
}

// Names first ... last into slots, the slot of name first at `slots`.
bool ReadNameRange(DataSetFile& f, std::int32_t first, std::int32_t last, char* slots) {
    if (first < 1 || last < first) return false;
    const std::int64_t from = NamePos(f.header, first);
    // Checking both ends once covers every read in the loop, since the names lie one after
    // another.
    if (from < 0 || NamePos(f.header, last) + kNameLength > StoreFileSize(f)) return false;
    static_assert(kNamesPerRead * kNameLength <= sizeof(DataSetFile::blockBuffer));
    // A range of 250 names takes three reads, of 102, 102 and 46.
    for (std::int32_t n = first; n <= last; n += kNamesPerRead) {
        const std::int32_t count = std::min(kNamesPerRead, last - n + 1);
        if (!StoreRead(f, NamePos(f.header, n), f.blockBuffer.data(),
                       static_cast<std::size_t>(count) * kNameLength))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            const char* raw = reinterpret_cast<const char*>(f.blockBuffer.data()) + kNameLength * i;
            const std::string_view name = TrimRight(std::string_view(raw, kNameLength));
            char* slot = slots + static_cast<std::int64_t>(kNameSlot) * (n - first + i);
            std::memcpy(slot, name.data(), name.size());
            // The trimmed name has at most kNameLength characters, so the terminator always fits
            // in the slot's extra byte.
            slot[name.size()] = '\0';
        }
    }
    return true;
}

std::string SlotText(const char* slot) {
    // The length limit keeps the scan inside the slot even if no terminator is found.
    return std::string(slot, strnlen(slot, kNameLength));
}

}  // namespace

int ReadVarNames(DataSetFile& f, std::int32_t first, std::int32_t last, std::span<char> out) {
    if (first < 1 || last < first || out.size() < static_cast<std::size_t>(last) * kNameSlot)
        return -1;
    // Names go to their absolute slots even for a partial range: first = 5 starts at byte 44 and
    // leaves the earlier slots alone.
    return ReadNameRange(f, first, last,
                         out.data() + static_cast<std::int64_t>(kNameSlot) * (first - 1))
               ? 0
               : -1;
}

int GetVarName(DataSetFile& f, std::int32_t n, std::string& out) {
    out.clear();
    // The size test guards against a cached range that reaches past the buffer.
    if (f.firstCached >= 1 && n >= f.firstCached && n <= f.lastCached &&
        f.nameCache.size() >= static_cast<std::size_t>(n) * kNameSlot) {
        out = SlotText(f.nameCache.data() + static_cast<std::int64_t>(kNameSlot) * (n - 1));
        return 0;
    }
    char slot[kNameSlot];
    if (!ReadNameRange(f, n, n, slot)) return -1;
    out = SlotText(slot);
    return 0;
}

std::string VarNameOf(DataSetFile& f, std::int32_t n) {
    std::string name;
    GetVarName(f, n, name);
    return name;
}

std::int32_t FindVarInNameCache(const DataSetFile& f, std::string_view text, bool ignoreCase) {
    if (f.firstCached < 1) return 0;
    const std::int32_t last = std::min<std::int64_t>(
        f.lastCached, static_cast<std::int64_t>(f.nameCache.size()) / kNameSlot);
    // Runs downwards so that the highest number wins among equal names.
    for (std::int32_t n = last; n >= f.firstCached; --n) {
        const std::string name =
            SlotText(f.nameCache.data() + static_cast<std::int64_t>(kNameSlot) * (n - 1));
        if (ignoreCase ? EqualsIgnoreCase(name, text) : name == text) return n;
    }
    return 0;
}

int DataSetFile::LoadNameCache() {
    nameCache.clear();
    nameCache.shrink_to_fit();
    // Emptied before anything can fail, so after an error GetVarName reads from the file and
    // FindVarInNameCache returns 0.
    firstCached = lastCached = 0;
    const std::int32_t count = std::max<std::int32_t>(header.NumVars(), 0);
    // Slots are reserved up to the variable capacity, beyond the names present, and start out as
    // empty strings.
    const std::int32_t room = std::max<std::int32_t>(header.VarCapacity(), count);
    try {
        nameCache.assign(static_cast<std::size_t>(room) * kNameSlot, '\0');
    } catch (const std::bad_alloc&) {
        // Lack of memory gives 1, a failed read of the names -1.
        return 1;
    }
    if (count > 0 && ReadVarNames(*this, 1, count, nameCache) != 0) {
        nameCache.clear();
        nameCache.shrink_to_fit();
        return -1;
    }
    // Set only once the names are in place. With no variables the range is 1 to 0, which matches
    // nothing.
    firstCached = 1;
    lastCached = count;
    return 0;
}

}  // namespace tb
