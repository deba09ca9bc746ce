#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/BinFile.h"
#include "platform/NewFileBeside.h"
#include "platform/ReplaceFile.h"
#include "platform/ReplaceSteps.h"
#include "platform/SetDigests.h"
#include "platform/SetRecord.h"
#include "platform/SetRecordKey.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

using namespace replace;

namespace {

// Why a member's old file, or its new file beside it, could not be read for its digest: named,
// as the causes of writing do not fit; ENOMEM is the crypto library's failure.
FileError UnreadFile(const fs::path& target, int code, bool old) {
    const std::string file = (old ? "the file " : "the new file beside ") + PathText(target);
    if (code == ENOMEM)
        return {code,
                "the check of " + file +
                    " could not be computed (the system's crypto library failed, or memory ran "
                    "out)",
                true};
    if (!old)
        return {code, file + " could not be read back for its check (" + std::strerror(code) + ")",
                true};
    return {code,
            file + " cannot be read (" + std::strerror(code) +
                "); Tabulor reads the file it replaces first, so that a save stopped half-way "
                "can be finished",
            true};
}

// Closes what a set holds open; the files stay where they are.
void CloseSetFiles(std::vector<SetFile>& files) {
    for (SetFile& f : files) {
        f.file.Close();
        if (f.oldFd >= 0) ::close(f.oldFd);
        f.oldFd = -1;
    }
}

// Removes each new file's name where it holds `drop` (the new file of a set given up, or the
// old file a swap left there), never anything else, then closes what the set holds.
void DropSetFiles(std::vector<SetFile>& files, Holds drop) {
    for (SetFile& f : files)
        if (!f.temp.empty() && f.At(f.temp) == drop) (void)RemoveStep(f.temp);
    CloseSetFiles(files);
}

// Puts a member's new file at its target: swapped with the old file, which then stands under
// the new file's name; placed where no file stood; or, on a file system without swaps, renamed
// over the old file, which is then gone. A step said to have failed counts as done when the
// new file stands at the target. 0 or the error number.
int PutIn(SetFile& f) {
    bool swapped = false;
    const int code = f.existed ? RenameStep(f.temp, f.resolved, RENAME_EXCHANGE, &swapped)
                               : RenameStep(f.temp, f.resolved, RENAME_NOREPLACE);
    if (code != 0 && f.At(f.resolved) != Holds::New) return code;
    if (!f.existed)
        f.put = SetFile::Put::Placed;
    else if (code == 0 ? swapped : f.At(f.temp) == Holds::Old)
        f.put = SetFile::Put::Swapped;
    else
        f.put = SetFile::Put::Renamed;
    return 0;
}

// Writes a set's record in the folder: a new locked file, renamed to a record's name once it is
// whole and flushed. False with the reason, and nothing left, when that fails; on success the
// record stays open, and so locked.
bool WriteSetRecord(const fs::path& folder, const std::string& text, BinFile& record,
                    fs::path& named, FileError* error) {
    fs::path temp;
    const int fd = CreateLockedTemp(folder, temp, error);
    if (fd < 0) return false;
    record = BinFile::Adopt(fd, temp);
    named = folder /
            (std::string(kSaveSetPrefix) + temp.filename().string().substr(kSaveTempPrefix.size()));
    int code = 0;
    if (!record.WriteAt(0, text.data(), text.size()) || !record.Sync())
        code = record.LastError() != 0 ? record.LastError() : EIO;
    else if ((code = RenameStep(temp, named, RENAME_NOREPLACE)) != 0 &&
             WhatHolds(named, fd, -1) == Holds::New)
        code = 0;  // said to have failed, but the record stands under its name
    if (code == 0) return true;
    if (WhatHolds(temp, fd, -1) == Holds::New) {
        BinFile::FileChanging();
        ::unlink(temp.c_str());
    }
    return Fail(error, code);
}

// Takes a member's new file out again, so that its old file, or none, stands at the target.
// A step said to have failed counts as done when that is what stands. 0 or the error number;
// a file renamed over its old file cannot be taken out.
int TakeOut(SetFile& f) {
    int code = EINVAL;
    Holds back = Holds::Old;
    if (f.put == SetFile::Put::Swapped) {
        code = RenameStep(f.temp, f.resolved, RENAME_EXCHANGE);
    } else if (f.put == SetFile::Put::Placed) {
        code = RenameStep(f.resolved, f.temp, RENAME_NOREPLACE);
        back = Holds::Nothing;
    } else {
        return code;
    }
    if (code == 0 || (f.At(f.resolved) == back && f.At(f.temp) == Holds::New)) {
        f.put = SetFile::Put::No;
        return 0;
    }
    return code;
}

}  // namespace

SetResult ReplaceFilesTogether(std::vector<SetMember>& set, std::size_t* failed) {
    if (failed) *failed = 0;
    std::vector<SetFile> files(set.size());
    std::vector<BinFile> records;
    std::vector<fs::path> recordPaths;
    // Each member's new and old digests, computed while the next members are written and
    // flushed; declared after the files, so that they are done before any file closes.
    std::vector<std::unique_ptr<DigestBeside>> newDigests(set.size()), oldDigests(set.size());
    const auto digestsDone = [&] {
        for (auto& d : oldDigests)
            if (d) (void)d->Wait();
        for (auto& d : newDigests)
            if (d) (void)d->Wait();
    };
    const auto dropRecords = [&] {
        // A record that cannot be removed names a set none of whose new files is in, or all:
        // either way the sweep only removes it.
        for (std::size_t r = 0; r < recordPaths.size(); ++r) {
            (void)RemoveStep(recordPaths[r]);
            records[r].Close();
        }
    };
    const auto giveUp = [&](std::size_t i) {
        digestsDone();
        dropRecords();
        DropSetFiles(files, Holds::New);
        if (failed) *failed = i;
        if (set[i].outcome.error.text.empty())
            set[i].outcome.error = {EIO, "the file could not be written"};
        return SetResult::Old;
    };

    // Every new file whole and flushed before anything is replaced, its contents and those of
    // the old file noted for the record. Without the old file's, a stopped save could be told
    // neither back nor forward, and its old file would stay beside the new one: no save then.
    for (std::size_t i = 0; i < set.size(); ++i) {
        SetMember& m = set[i];
        SetFile& f = files[i];
        int oldUnread = 0;
        // The digests go on while the new file is flushed.
        const auto digest = [&] {
            newDigests[i] =
                std::make_unique<DigestBeside>(f.file.Fd(), f.newDigest, ReplaceStep::ReadNew);
            if (!f.existed) return;
            oldUnread = InjectedFailure(ReplaceStep::ReadOld);
            if (oldUnread == 0) {
                f.oldFd = ::open(f.resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (f.oldFd < 0) oldUnread = errno;
            }
            if (f.oldFd >= 0) {
                (void)::flock(f.oldFd, LOCK_SH | LOCK_NB);
                oldDigests[i] =
                    std::make_unique<DigestBeside>(f.oldFd, f.oldDigest, ReplaceStep::ReadOld);
            }
        };
        if (!WriteNewFile(m.target, m.links, m.mode, m.write, f, m.outcome, digest))
            return giveUp(i);
        if (oldUnread != 0) {
            m.outcome.error = UnreadFile(m.target, oldUnread, true);
            return giveUp(i);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (oldDigests[i]) {
            if (const int code = oldDigests[i]->Wait(); code != 0) {
                set[i].outcome.error = UnreadFile(set[i].target, code, true);
                return giveUp(i);
            }
            files[i].oldKnown = true;
        }
        if (const int code = newDigests[i]->Wait(); code != 0) {
            set[i].outcome.error = UnreadFile(set[i].target, code, false);
            return giveUp(i);
        }
    }

    // The record of the set beside every target, so that a kill while putting them in is
    // finished. Unsigned, no sweep could tell it from one copied in: then nothing is put in.
    const SigningKey key = RecordKey();
    if (key.bytes.empty()) {
        if (key.error == ENOKEY)
            Fail(&set[0].outcome.error, ENOKEY,
                 "no private folder could hold the key that lets Tabulor finish a save stopped "
                 "half-way");
        else
            Fail(&set[0].outcome.error, key.error,
                 std::string("the key that lets Tabulor finish a save stopped half-way could not "
                             "be made: ") +
                     std::strerror(key.error));
        return giveUp(0);
    }
    for (SetMember& m : set) m.outcome.recordKeyTemporary = key.temporary;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path folder = FolderOf(files[i].resolved);
        if (std::any_of(recordPaths.begin(), recordPaths.end(),
                        [&folder](const fs::path& r) { return r.parent_path() == folder; }))
            continue;
        BinFile record;
        fs::path named;
        std::string text;
        int placeError = 0;
        try {
            text = SetRecordText(files, folder, key, &placeError);
        } catch (const std::bad_alloc&) {
            Fail(&set[i].outcome.error, ENOMEM,
                 "the check of the save's record could not be computed (the system's crypto "
                 "library failed, or memory ran out)");
            return giveUp(i);
        }
        if (text.empty()) {
            Fail(&set[i].outcome.error, placeError != 0 ? placeError : EIO);
            return giveUp(i);
        }
        if (!WriteSetRecord(folder, text, record, named, &set[i].outcome.error)) return giveUp(i);
        records.push_back(std::move(record));
        recordPaths.push_back(named);
    }

    const auto markPut = [&] {
        for (std::size_t i = 0; i < files.size(); ++i)
            set[i].outcome.replaced = files[i].put != SetFile::Put::No;
    };
    std::size_t k = 0;
    for (; k < files.size(); ++k) {
        if (const int code = PutIn(files[k]); code != 0) {
            Fail(&set[k].outcome.error, code);
            break;
        }
    }
    if (k < files.size()) {
        if (failed) *failed = k;
        // Back to the old set, when every new file already in can be taken out.
        bool back = std::none_of(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(k),
                                 [](const SetFile& f) { return f.put == SetFile::Put::Renamed; });
        for (std::size_t j = k; back && j-- > 0;) back = TakeOut(files[j]) == 0;
        if (back) {
            markPut();
            return giveUp(k);
        }
        // Otherwise forward: the rest now, or by the next sweep.
        bool all = true;
        for (SetFile& f : files)
            if (f.put == SetFile::Put::No && PutIn(f) != 0) all = false;
        markPut();
        if (!all) {
            for (const fs::path& r : recordPaths) SyncFolder(r.parent_path());
            for (BinFile& r : records) r.Close();  // unlocked: the next sweep takes it
            CloseSetFiles(files);
            return SetResult::Pending;
        }
    }
    markPut();
    for (const fs::path& r : recordPaths) SyncFolder(r.parent_path());
    dropRecords();
    DropSetFiles(files, Holds::Old);  // the old files that swaps left under the new files' names
    return SetResult::New;
}

}  // namespace tb
