#include "platform/SetRecord.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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

// A record: the identity of its own folder; a line per member of the set in the record's own
// folder (its place in the set, whether a file stood at its target, the digests of the old and
// the new contents, the lengths of the two names, then the names); a line per member in
// another folder (the same, with that folder's identity, and its path from the record's folder
// and its full path in place of the new file's name); and last a check made with this user's
// key ("mac temp" when made with the key of the temporary folder). The form before it named
// other folders by their full paths only, and had no identities.
constexpr std::string_view kRecordHead = "tabulor-set 3\n";
constexpr std::string_view kFullPathHead = "tabulor-set 2\n";
constexpr std::string_view kHereMark = "here ";
constexpr std::string_view kPeerMark = "peer ";
constexpr std::string_view kTempMac = "mac temp ";

std::string EntryLine(std::size_t member, bool existed, const std::string& oldHex,
                      const std::string& newHex, std::size_t tempSize, std::size_t targetSize) {
    return std::to_string(member) + (existed ? " 1 " : " 0 ") + oldHex + " " + newHex + " " +
           std::to_string(tempSize) + " " + std::to_string(targetSize);
}

std::string PeerLine(std::size_t member, bool existed, const std::string& oldHex,
                     const std::string& newHex, std::uint64_t id, std::size_t relSize,
                     std::size_t fullSize, std::size_t targetSize) {
    return std::to_string(member) + (existed ? " 1 " : " 0 ") + oldHex + " " + newHex + " " +
           std::to_string(id) + " " + std::to_string(relSize) + " " + std::to_string(fullSize) +
           " " + std::to_string(targetSize);
}

// The check line of a record's text under the key; empty without a key.
std::string MacLine(const std::string& text, const SigningKey& key) {
    if (key.bytes.empty()) return {};
    return std::string(key.temporary ? kTempMac : "mac ") +
           DigestHex(HmacSha256(key.bytes, BytesOf(text)));
}

// A folder's real path (links followed) and identity; false with the error number.
bool PlaceOf(const fs::path& folder, fs::path& real, std::uint64_t& id, int* error) {
    std::error_code ec;
    real = fs::canonical(folder, ec);
    struct stat st {};
    if (!ec && ::stat(real.c_str(), &st) == 0) {
        id = static_cast<std::uint64_t>(st.st_ino);
        return true;
    }
    if (error) *error = ec ? ec.value() : errno;
    return false;
}

}  // namespace

std::string SetRecordText(const std::vector<SetFile>& files, const fs::path& folder,
                          const SigningKey& key, int* error) {
    fs::path here;
    std::uint64_t hereId = 0;
    if (!PlaceOf(folder, here, hereId, error)) return {};
    std::string s = std::string(kRecordHead) + std::string(kHereMark) + std::to_string(hereId) +
                    "\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SetFile& f = files[i];
        const fs::path at = FolderOf(f.resolved);
        const std::string oldHex = f.oldKnown ? DigestHex(f.oldDigest) : "-",
                          newHex = DigestHex(f.newDigest), r = f.resolved.filename().string();
        if (at == folder) {
            const std::string t = f.temp.filename().string();
            s += EntryLine(i, f.existed, oldHex, newHex, t.size(), r.size()) + "\n" + t + r + "\n";
            continue;
        }
        // A member in another folder is named, so that the sweep of this one sees the whole
        // set: by the way from this folder, which holds when both move together, and by its
        // full path, which holds when only this one moves.
        fs::path there;
        std::uint64_t id = 0;
        if (!PlaceOf(at, there, id, error)) return {};
        const std::string rel = there.lexically_relative(here).string(), full = there.string();
        if (rel.empty() || rel == ".") {
            if (error) *error = EINVAL;
            return {};
        }
        s += std::string(kPeerMark) +
             PeerLine(i, f.existed, oldHex, newHex, id, rel.size(), full.size(), r.size()) + "\n" +
             rel + full + r + "\n";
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

// Another folder's way from the record's: relative, each step ".." or a plain name.
bool IsWayFromHere(const std::string& way) {
    if (way.empty() || way.front() == '/' || way.find('\0') != std::string::npos) return false;
    for (std::size_t at = 0;;) {
        const std::size_t slash = way.find('/', at);
        const std::string part = way.substr(at, slash == std::string::npos ? slash : slash - at);
        if (part.empty() || part == ".") return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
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

Signer ReadOwnRecord(const std::string& s, RecordRead& read) {
    std::vector<RecordEntry>& out = read.entries;
    const bool fullPaths = s.rfind(kFullPathHead, 0) == 0;
    if (!fullPaths && s.rfind(kRecordHead, 0) != 0) return Signer::Other;
    std::size_t at = kRecordHead.size();
    if (!fullPaths) {
        // The identity of the record's own folder when it was written.
        const std::size_t eol = s.find('\n', at);
        unsigned long long id = 0;
        if (eol == std::string::npos || s.compare(at, kHereMark.size(), kHereMark) != 0 ||
            std::sscanf(s.c_str() + at + kHereMark.size(), "%llu", &id) != 1 ||
            s.substr(at, eol - at) != std::string(kHereMark) + std::to_string(id))
            return Signer::Other;
        read.identities = true;
        read.hereId = id;
        at = eol + 1;
    }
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
        unsigned long long id = 0;
        std::size_t tn = 0, fn = 0, rn = 0;
        const bool named = !peer || fullPaths;  // one name before the target's
        if (line.find('\0') != std::string::npos ||
            (named ? std::sscanf(line.c_str(), "%zu %d %64s %64s %zu %zu", &e.member, &existed,
                                 oldHex, newHex, &tn, &rn) != 6
                   : std::sscanf(line.c_str(), "%zu %d %64s %64s %llu %zu %zu %zu", &e.member,
                                 &existed, oldHex, newHex, &id, &tn, &fn, &rn) != 8) ||
            (existed != 0 && existed != 1) || tn > s.size() || fn > s.size() || rn > s.size())
            return Signer::Other;
        e.existed = existed == 1;
        e.oldHex = oldHex;
        e.newHex = newHex;
        const std::string again =
            named ? EntryLine(e.member, e.existed, e.oldHex, e.newHex, tn, rn)
                  : PeerLine(e.member, e.existed, e.oldHex, e.newHex, id, tn, fn, rn);
        const std::size_t names = tn + fn + rn;
        if (again != line || !IsDigestHex(e.newHex) ||
            (e.oldHex != "-" && !IsDigestHex(e.oldHex)) || eol + 1 + names + 1 > s.size() ||
            s[eol + 1 + names] != '\n')
            return Signer::Other;
        e.temp = s.substr(eol + 1, tn);
        const std::string full = s.substr(eol + 1 + tn, fn);
        e.target = s.substr(eol + 1 + tn + fn, rn);
        if (peer) {
            e.folder = e.temp;
            e.temp.clear();
            if (fullPaths ? !e.folder.is_absolute() : !IsWayFromHere(e.folder.string()))
                return Signer::Other;
            if (!fullPaths) {
                e.folderWas = full;
                e.folderId = id;
                if (!e.folderWas.is_absolute() || full.find('\0') != std::string::npos)
                    return Signer::Other;
            }
            if (e.folder.string().find('\0') != std::string::npos) return Signer::Other;
        } else if (!IsLeftoverName(e.temp)) {
            return Signer::Other;
        }
        if (!IsPlainTarget(e.target)) return Signer::Other;
        out.push_back(std::move(e));
        at = eol + 1 + names + 1;
    }
}

}  // namespace tb::replace
