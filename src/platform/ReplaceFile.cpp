/*
 * Puts new contents in a file beside the target, then renames it over the target. ReplaceFile and
 * ReplaceFileFrom only supply a writer; ReplaceFileWith does the work, and the forms with a string
 * error follow links and pass on just the outcome's text. The new file stays open until the rename
 * is settled, because its descriptor is what tells whether it stands at the target or still under
 * its temporary name.
 */
#include "platform/ReplaceFile.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/BinFile.h"
#include "platform/NewFileBeside.h"
#include "platform/ReplaceSteps.h"

namespace fs = std::filesystem;

namespace tb {

using namespace replace;

Refusal CheckReplaceable(const fs::path& target, LinkRule links) {
    // Only the refusal is returned; an error of any other kind noted in this local outcome is
    // dropped.
    ReplaceOutcome out;
    fs::path resolved;
    ResolveTarget(target, links, resolved, out);
    return out.refused;
}

bool ReplaceFileWith(const fs::path& target, const FileWriter& write, ReplaceOutcome& out,
                     LinkRule links, NewFileMode mode) {
    NewFile n;
    bool ok = WriteNewFile(target, links, mode, write, n, out);
    if (ok) {
        // Renamed while still locked, so that no sweep can take it first. A rename said to
        // have failed may still have been done: what stands at the target decides.
        if (const int code = RenameStep(n.temp, n.resolved, 0);
            code != 0 && WhatHolds(n.resolved, n.file.Fd(), -1) != Holds::New)
            ok = Fail(&out.error, code);
    }
    out.replaced = ok;
    if (!ok && !n.temp.empty()) {
        // Only the new file itself goes, never what another program put under its name.
        if (WhatHolds(n.temp, n.file.Fd(), -1) == Holds::New) {
            BinFile::FileChanging();
            ::unlink(n.temp.c_str());
        }
        // Fills in a general reason only when the failed step left no text, so a writer's or the
        // rename's own cause is kept.
        if (out.error.text.empty()) out.error = {EIO, "the file could not be written"};
    }
    // Closed only here, as both checks above compare names with the open descriptor.
    n.file.Close();
    // The rename changed the folder, not the file, so the folder is flushed too.
    if (ok) SyncFolder(FolderOf(n.resolved));
    return ok;
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes,
                 ReplaceOutcome& outcome, LinkRule links, NewFileMode mode) {
    return ReplaceFileWith(
        target,
        [bytes](BinFile& out, FileError* why) {
            if (out.WriteAt(0, bytes.data(), bytes.size())) return true;
            return Fail(why, out.LastError());
        },
        outcome, links, mode);
}

bool ReplaceFileFrom(const fs::path& target, BinFile& source, ReplaceOutcome& outcome,
                     LinkRule links, NewFileMode mode) {
    return ReplaceFileWith(
        target,
        [&source](BinFile& out, FileError* why) { return CopyContents(source, out, -1, why); },
        outcome, links, mode);
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string* error) {
    ReplaceOutcome outcome;
    const bool ok = ReplaceFile(target, bytes, outcome, LinkRule::Follow);
    if (!ok && error) *error = outcome.error.text;
    return ok;
}

bool ReplaceFileFrom(const fs::path& target, BinFile& source, std::string* error) {
    ReplaceOutcome outcome;
    const bool ok = ReplaceFileFrom(target, source, outcome, LinkRule::Follow);
    if (!ok && error) *error = outcome.error.text;
    return ok;
}

bool CopyContents(BinFile& from, BinFile& to, std::int64_t length, FileError* error) {
    std::vector<char> buf(1 << 20);
    std::int64_t pos = 0;
    while (length < 0 || pos < length) {
        std::size_t want = buf.size();
        // The last piece is cut to what remains: with a length of 1500000, full reads ask for
        // 1048576 bytes and then 451424.
        if (length >= 0 && length - pos < static_cast<std::int64_t>(want))
            want = static_cast<std::size_t>(length - pos);
        const std::int64_t got = from.ReadSomeAt(pos, buf.data(), want);
        if (got < 0) return Fail(error, from.LastError());
        // The end of the source is success only when no length was asked for. A length of 0 never
        // enters the loop and succeeds.
        if (got == 0) {
            if (length < 0) return true;
            return Fail(error, EIO, "the file ended early");
        }
        if (!to.WriteAt(pos, buf.data(), static_cast<std::size_t>(got)))
            return Fail(error, to.LastError());
        // Moves on by what was read, not what was asked, so a short read just leads to another
        // round.
        pos += got;
    }
    return true;
}

bool CopyContents(BinFile& from, BinFile& to, std::string* error) {
    FileError why;
    const bool ok = CopyContents(from, to, -1, &why);
    if (!ok && error) *error = why.text;
    return ok;
}

bool ReadWholeFile(const fs::path& path, std::int64_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string* error) {
    BinFile in;
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (!in.Open(path, BinFile::Mode::Read)) return fail(in.LastErrorText());
    std::int64_t size = in.Size();
    if (size < 0) return fail(in.LastErrorText());
    // Checked before the buffer is sized, so that maxSize also bounds the memory taken.
    if (size > maxSize) return fail("the file is too large");
    bytes.assign(static_cast<std::size_t>(size), 0);
    if (!in.ReadAt(0, bytes.data(), bytes.size())) return fail(in.LastErrorText());
    return true;
}

}  // namespace tb
