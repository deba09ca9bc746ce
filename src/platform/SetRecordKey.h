// The key that signs this user's set records: in a folder only the user may enter (the user's
// own, set at start-up, else the private temporary folder's), made on first use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tb::replace {

// The key that signs this user's set records, made on first use: the one in the user's own
// folder, or, when that cannot be had (a read-only home, a `private` that is not the user's),
// the one in the private temporary folder, which a restart may clear. Empty when neither can be
// had.
struct SigningKey {
    std::vector<std::uint8_t> bytes;
    bool temporary = false;
    int error = 0;  // no key: the error number that stopped it, or ENOKEY (no private folder)
};

SigningKey RecordKey();

// A key file counts only when it is this user's, open to nobody else, and whole.
bool ReadKey(const std::filesystem::path& path, std::vector<std::uint8_t>& key);

// The key in the user's own key folder as it stands now; false when none is set or it does not
// count.
bool ReadUsersKey(std::vector<std::uint8_t>& key);

}  // namespace tb::replace
