#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"
#include "platform/ReplaceSteps.h"
#include "platform/SetDigests.h"
#include "platform/SetRecord.h"

namespace fs = std::filesystem;

namespace tb {

using namespace replace;

namespace {

// Where one sweep tells of the records it keeps.
struct SweepReport {
    std::vector<fs::path>* kept = nullptr;
    std::vector<fs::path>* unsure = nullptr;
    std::vector<ApartRecord>* apart = nullptr;
};

// What stands under a name in a folder: nothing, or a file (not followed through a link) held
// open, and its digest when it is a regular file (and this user's, when `own`).
struct Looked {
    int fd = -1;
    bool present = false;
    std::string hex;         // empty unless a regular file
    bool unchecked = false;  // its digest could not be computed now (the crypto library failed)
    ~Looked() {
        if (fd >= 0) ::close(fd);
    }
};

void LookAt(int dirFd, const std::string& name, bool own, Looked& l) {
    l.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (l.fd < 0) {
        l.present = errno != ENOENT;
        return;
    }
    l.present = true;
    struct stat st {};
    Digest d{};
    if (::fstat(l.fd, &st) == 0 && S_ISREG(st.st_mode) && (!own || st.st_uid == ::geteuid())) {
        if (DigestOf(l.fd, d))
            l.hex = DigestHex(d);
        else
            l.unchecked = errno == ENOMEM;
    }
}

// Where a record's other folder stands now: found, and as the record saw it (both it and the
// record's own folder where the save wrote them, or both copies); or not found, or found but
// not as the record saw it, `other` saying where it looked.
struct PeerPlace {
    int fd = -1;
    fs::path path;
    bool apart = false, copied = false, replaced = false;
    fs::path other;
};

// A folder's identity as a record keeps it (see RecordRead).
bool IdOf(int fd, std::uint64_t& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// Finds another folder of the set: by its way from the record's folder, which holds when the
// two moved together, else by its full path, which holds when only the record's folder moved.
// Either counts only when it and the record's folder are both where the save wrote them or
// both not (a copy of the two, or the two moved to another disk), so that a copy of one folder
// never reaches the other folder of the original. A folder this sweep came through counts too
// when it is the very folder the save wrote in (the other folder moved alone, and its sweep
// reached this one).
PeerPlace FindPeer(int dirFd, const fs::path& folder, const RecordRead& read, bool hereInPlace,
                   const RecordEntry& e, const std::vector<fs::path>& swept) {
    PeerPlace p;
    if (!read.identities) {
        p.fd = ::open(e.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        p.path = e.folder;
        p.apart = p.fd < 0;
        p.other = e.folder;
        return p;
    }
    p.apart = true;
    p.other = (folder / e.folder).lexically_normal();
    bool seen = false;
    const std::size_t ways = 2 + (hereInPlace ? swept.size() : 0);
    for (std::size_t way = 0; way < ways; ++way) {
        const fs::path path = way == 0 ? folder / e.folder : way == 1 ? e.folderWas : swept[way - 2];
        const int fd = way == 0 ? ::openat(dirFd, e.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        std::uint64_t id = 0;
        const bool inPlace = IdOf(fd, id) && id == e.folderId;
        if (way >= 2 && !inPlace) {
            ::close(fd);
            continue;
        }
        if (inPlace == hereInPlace) {
            std::error_code ec;
            const fs::path real = fs::canonical(path, ec);
            return {fd, ec ? path : real, false, false, false, {}};
        }
        ::close(fd);
        if (seen) continue;
        // The first folder found tells why it does not count: the original's, seen from a copy;
        // or another folder under the name.
        seen = true;
        p.copied = !hereInPlace && inPlace;
        p.replaced = hereInPlace && !inPlace;
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        p.other = ec ? path.lexically_normal() : real;
    }
    return p;
}

// Carries out a record's part of its set, as far as what stands in the folder, and at the
// set's files in other folders, shows how: with a new file in anywhere, the set goes forward and
// the new files still beside their targets here are put in; with none in, the old files stand
// when the set's first file is among those seen (its files are put in first, so none is in
// anywhere). Kept, and nothing touched, when a target here holds neither its old nor its new
// contents (a record from elsewhere, or a folder changed since), when a new file needed is
// missing, or when none is in and the set's first file cannot be seen; Apart, and nothing
// touched, when another folder of the set cannot be found as the record saw it (`place` says
// which) unless the old files provably stand; Waiting when a rename fails, a file in another
// folder still waits, or a digest cannot be computed now, for a later sweep. Unsure: kept, as
// it cannot be told whose it is (the key that signed it cannot be had).
enum class RecordFate { Gone, Held, Kept, Unsure, Waiting, Apart };

RecordFate CarryOut(int dirFd, const fs::path& folder, const RecordRead& read,
                    const std::vector<fs::path>& swept, std::vector<fs::path>& peerFolders,
                    PeerPlace& place) {
    const std::vector<RecordEntry>& entries = read.entries;
    std::vector<Looked> targets(entries.size()), temps(entries.size());
    std::vector<bool> waiting(entries.size(), false);
    bool anyIn = false, first = false, peerWaits = false, apart = false;
    std::uint64_t hereId = 0;
    const bool hereInPlace = !read.identities || (IdOf(dirFd, hereId) && hereId == read.hereId);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RecordEntry& e = entries[i];
        const bool peer = !e.folder.empty();
        int peerFd = dirFd;
        if (peer) {
            PeerPlace p = FindPeer(dirFd, folder, read, hereInPlace, e, swept);
            if (p.apart || p.fd < 0) {
                if (!apart) place = p;
                apart = true;
                continue;
            }
            peerFd = p.fd;
            // Only the folders found as the record saw them are swept with this one.
            if (std::find(peerFolders.begin(), peerFolders.end(), p.path) == peerFolders.end())
                peerFolders.push_back(p.path);
        }
        LookAt(peerFd, e.target, false, targets[i]);
        if (peer) ::close(peerFd);
        if (targets[i].unchecked) return RecordFate::Waiting;
        const bool isNew = !targets[i].hex.empty() && targets[i].hex == e.newHex;
        const bool isOld =
            e.existed ? !targets[i].hex.empty() && targets[i].hex == e.oldHex : !targets[i].present;
        if (!isNew && !isOld) {
            // Another folder's member that shows neither only leaves this folder undecided.
            if (!peer) return RecordFate::Kept;
            continue;
        }
        anyIn = anyIn || (isNew && !isOld);
        waiting[i] = !peer && !isNew;
        peerWaits = peerWaits || (peer && !isNew);
        first = first || e.member == 0;
    }
    // The first file old: none is in anywhere, wherever the other folders went.
    if (!anyIn && first) return RecordFate::Gone;
    if (apart) return RecordFate::Apart;
    if (!anyIn) return RecordFate::Kept;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!waiting[i]) continue;
        LookAt(dirFd, entries[i].temp, true, temps[i]);
        if (temps[i].unchecked) return RecordFate::Waiting;
        if (temps[i].hex != entries[i].newHex) return RecordFate::Kept;
    }
    bool finished = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!waiting[i]) continue;
        if (RenameStep(folder / entries[i].temp, folder / entries[i].target, 0) == 0) continue;
        // Said to have failed: it counts as done when the new file stands at the target.
        struct stat now {};
        if (::fstatat(dirFd, entries[i].target.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameIdentity(temps[i].fd, now))
            finished = false;
    }
    SyncFolder(folder);
    // The record stays while another folder's file still waits, so that the next sweep of
    // this folder reaches that folder again.
    return finished && !peerWaits ? RecordFate::Gone : RecordFate::Waiting;
}

// A record whose program ended, or gave up, while its set was being put in: carried out
// (CarryOut) and then removed. One that a running program holds, or another user's, is left
// to them; one of this user's that cannot be carried out is kept, with the new files beside it,
// and so is one whose renames still fail (Waiting).
RecordFate FinishSetRecord(int dirFd, const fs::path& folder, const std::string& name,
                           const std::vector<fs::path>& swept, std::vector<fs::path>& peerFolders,
                           PeerPlace& place) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return RecordFate::Held;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, dirFd, name.c_str())) {
        ::close(fd);
        return RecordFate::Held;
    }
    RecordRead read;
    Signer signer = Signer::Other;
    if (st.st_size <= (1 << 20)) {
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        try {
            if (::pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
                signer = ReadOwnRecord(text, read);
        } catch (const std::bad_alloc&) {
            // The check could not be made now: the record, and the new files beside it, wait
            // untouched for a later sweep.
            ::close(fd);
            return RecordFate::Waiting;
        }
    }
    RecordFate fate = signer == Signer::Unknown ? RecordFate::Unsure : RecordFate::Kept;
    if (signer == Signer::Own) fate = CarryOut(dirFd, folder, read, swept, peerFolders, place);
    if (fate == RecordFate::Gone) {
        BinFile::FileChanging();
        ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::close(fd);
    return fate;
}

}  // namespace

// One folder's sweep; the folders of the other members of its own records go to `peers`.
// `swept`: the folders this sweep came through.
static int SweepFolder(const fs::path& folder, SweepReport& report,
                       const std::vector<fs::path>& swept, std::vector<fs::path>& peers) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    int removed = 0;
    std::error_code ec;
    // Sets first: their new files must not be swept before they are put in. While a record
    // of this user's stays, so do all the new files in its folder.
    std::vector<std::string> records;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsSetRecordName(entry.path().filename().string()))
            records.push_back(entry.path().filename().string());
    std::sort(records.begin(), records.end());
    bool keepAll = false;
    for (const std::string& name : records) {
        PeerPlace place;
        const RecordFate fate = FinishSetRecord(dirFd, folder, name, swept, peers, place);
        keepAll = keepAll || (fate != RecordFate::Gone && fate != RecordFate::Held);
        if (fate == RecordFate::Kept && report.kept) report.kept->push_back(folder / name);
        if (fate == RecordFate::Unsure && report.unsure) report.unsure->push_back(folder / name);
        if (fate == RecordFate::Apart && report.apart)
            report.apart->push_back({folder / name, place.other, place.copied, place.replaced});
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (keepAll) break;
        const std::string name = entry.path().filename().string();
        if (!IsLeftoverName(name)) continue;
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only our own plain files, and only when no running program holds them.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, dirFd, name.c_str())) {
            BinFile::FileChanging();
            if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
        }
        ::close(fd);
    }
    ::close(dirFd);
    return removed;
}

int SweepSaveLeftovers(const fs::path& folder, std::vector<fs::path>* kept,
                       std::vector<fs::path>* unsure, std::vector<ApartRecord>* apart) {
    std::vector<fs::path> peers, further;
    SweepReport report{kept, unsure, apart}, quiet{};
    int removed = SweepFolder(folder, report, {}, peers);
    // The same set's records in other folders are finished now too, whichever folder is
    // opened first; their own other folders are this one and those already named. Then this
    // folder once more, for the records that waited on them.
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    const std::vector<fs::path> swept = {ec ? folder : real};
    for (const fs::path& peer : peers)
        if (peer != folder && peer != real) removed += SweepFolder(peer, report, swept, further);
    if (!peers.empty()) removed += SweepFolder(folder, quiet, swept, further);
    return removed;
}

}  // namespace tb
