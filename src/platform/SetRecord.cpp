#include "platform/SetRecord.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace tb::replace {

namespace {

std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A record: a line per member of the set in the record's own folder (its place in the set,
// whether a file stood at its target, the digests of the old and the new contents, the lengths
// of the two names, then the names), a line per member in another folder (the same, with that
// folder's full path in place of the new file's name), and last a check made with this user's
// key ("mac temp" when made with the key of the temporary folder).
constexpr std::string_view kRecordHead = "tabulor-set 2\n";
constexpr std::string_view kPeerMark = "peer ";
constexpr std::string_view kTempMac = "mac temp ";

std::string EntryLine(std::size_t member, bool existed, const std::string& oldHex,
                      const std::string& newHex, std::size_t tempSize, std::size_t targetSize) {
    return std::to_string(member) + (existed ? " 1 " : " 0 ") + oldHex + " " + newHex + " " +
           std::to_string(tempSize) + " " + std::to_string(targetSize);
}

// The check line of a record's text under the key; empty without a key.
std::string MacLine(const std::string& text, const SigningKey& key) {
    if (key.bytes.empty()) return {};
    return std::string(key.temporary ? kTempMac : "mac ") +
           DigestHex(HmacSha256(key.bytes, BytesOf(text)));
}

}  // namespace

std::string SetRecordText(const std::vector<SetFile>& files, const fs::path& folder,
                          const SigningKey& key) {
    std::string s(kRecordHead);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SetFile& f = files[i];
        const fs::path at = FolderOf(f.resolved);
        // A member in another folder is named, so that the sweep of this one sees the whole set.
        const bool own = at == folder;
        const std::string t = own ? f.temp.filename().string() : at.string(),
                          r = f.resolved.filename().string();
        s += (own ? "" : std::string(kPeerMark)) +
             EntryLine(i, f.existed, f.oldKnown ? DigestHex(f.oldDigest) : "-",
                       DigestHex(f.newDigest), t.size(), r.size()) +
             "\n" + t + r + "\n";
    }
    return s + MacLine(s, key) + "\n";
}

bool IsSetRecordName(const std::string& name) {
    if (name.rfind(kSaveSetPrefix, 0) != 0) return false;
    return IsLeftoverName(std::string(kSaveTempPrefix) + name.substr(kSaveSetPrefix.size()));
}

namespace {

// A name of a file in the folder itself: no path, no way up, none of the set's own names.
bool IsPlainTarget(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && !IsLeftoverName(name) && !IsSetRecordName(name);
}

bool IsDigestHex(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

Signer CheckOf(const std::string& line, const std::string& text) {
    std::vector<std::uint8_t> key;
    const SigningKey signing = RecordKey();
    if (line.rfind(kTempMac, 0) == 0) {
        // The key this program signs with checks its own records even when its file has gone.
        if (signing.temporary && !signing.bytes.empty() && line == MacLine(text, signing))
            return Signer::Own;
        const fs::path temp = PrivateTempDir();
        const bool had = !temp.empty() && ReadKey(temp / std::string(kSaveRecordKeyName), key);
        return had && line == MacLine(text, {key, true}) ? Signer::Own : Signer::Unknown;
    }
    if (!signing.temporary)
        key = signing.bytes;
    else if (!ReadUsersKey(key))
        return Signer::Unknown;
    return line == MacLine(text, {key, false}) ? Signer::Own : Signer::Other;
}

}  // namespace

Signer ReadOwnRecord(const std::string& s, std::vector<RecordEntry>& out) {
    if (s.rfind(kRecordHead, 0) != 0) return Signer::Other;
    std::size_t at = kRecordHead.size();
    for (;;) {
        const std::size_t eol = s.find('\n', at);
        if (eol == std::string::npos) return Signer::Other;
        std::string line = s.substr(at, eol - at);
        if (line.rfind("mac ", 0) == 0) {
            if (eol + 1 != s.size() ||
                std::none_of(out.begin(), out.end(),
                             [](const RecordEntry& e) { return e.folder.empty(); }))
                return Signer::Other;
            return line == "mac -" ? Signer::Unknown : CheckOf(line, s.substr(0, at));
        }
        const bool peer = line.rfind(kPeerMark, 0) == 0;
        if (peer) line.erase(0, kPeerMark.size());
        RecordEntry e;
        int existed = 0;
        char oldHex[65] = {}, newHex[65] = {};
        std::size_t tn = 0, rn = 0;
        if (line.find('\0') != std::string::npos ||
            std::sscanf(line.c_str(), "%zu %d %64s %64s %zu %zu", &e.member, &existed, oldHex,
                        newHex, &tn, &rn) != 6 ||
            (existed != 0 && existed != 1) || tn > s.size() || rn > s.size())
            return Signer::Other;
        e.existed = existed == 1;
        e.oldHex = oldHex;
        e.newHex = newHex;
        if (EntryLine(e.member, e.existed, e.oldHex, e.newHex, tn, rn) != line ||
            !IsDigestHex(e.newHex) || (e.oldHex != "-" && !IsDigestHex(e.oldHex)) ||
            eol + 1 + tn + rn + 1 > s.size() || s[eol + 1 + tn + rn] != '\n')
            return Signer::Other;
        e.temp = s.substr(eol + 1, tn);
        e.target = s.substr(eol + 1 + tn, rn);
        if (peer) {
            e.folder = e.temp;
            e.temp.clear();
            if (!e.folder.is_absolute() || e.folder.string().find('\0') != std::string::npos)
                return Signer::Other;
        } else if (!IsLeftoverName(e.temp)) {
            return Signer::Other;
        }
        if (!IsPlainTarget(e.target)) return Signer::Other;
        out.push_back(std::move(e));
        at = eol + 1 + tn + rn + 1;
    }
}

}  // namespace tb::replace
