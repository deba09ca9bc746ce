// A set's record: the member being put in (its new file and the digests of both contents), the
// record's text as written, and reading one back, with whose key signed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/NewFileBeside.h"
#include "platform/ReplaceSteps.h"
#include "platform/SetRecordKey.h"
#include "platform/Sha256.h"

namespace tb::replace {

// One member of a set on its way: the file it replaces and the new file beside it, with the
// digests of both contents, by which a later sweep tells which stands where.
struct SetFile : NewFile {
    int oldFd = -1;  // the old file, held so that no sweep takes it from the new file's name
    bool oldKnown = false;
    Digest oldDigest{}, newDigest{};
    enum class Put { No, Swapped, Placed, Renamed } put = Put::No;
    Holds At(const std::filesystem::path& path) const { return WhatHolds(path, file.Fd(), oldFd); }
};

// The text of the record that goes into `folder`, signed with the key; empty, with the error
// number in *error, when a folder of the set cannot be placed (it went meanwhile).
std::string SetRecordText(const std::vector<SetFile>& files, const std::filesystem::path& folder,
                          const SigningKey& key, int* error);

// One member of a set as a record names it.
struct RecordEntry {
    std::size_t member = 0;
    bool existed = false;
    std::string oldHex, newHex;  // oldHex "-" when the old contents could not be read
    std::string temp, target;    // names in the record's folder
    // Another folder's member, only looked at: its folder from the record's own (by the
    // folders' real paths, ".." where they part), and that folder's full path and identity
    // when the record was written. An older record has only the full path (`folder` absolute).
    std::filesystem::path folder, folderWas;
    std::uint64_t folderId = 0;
};

// A record as read: its members, and the identity its own folder had when it was written (none
// in an older record). A folder keeps its identity when renamed or moved within its disk; a
// copy of it has another.
struct RecordRead {
    std::vector<RecordEntry> entries;
    bool identities = false;
    std::uint64_t hereId = 0;
};

// A name made for a set's record (kSaveSetPrefix and six letters or digits).
bool IsSetRecordName(const std::string& name);

// Whose a record is, by its check: this user's (made with this user's key); not to be told
// (made with a key that cannot be had now, such as the temporary folder's after a restart,
// or with none); or another's (another key, made up, or not written as this program writes).
enum class Signer { Own, Unknown, Other };

// A record that this user's program wrote: written exactly as it writes them, naming files of
// its own folder (and, only to be looked at, those of the set in other folders), and checked
// with this user's key. A record copied in from another person, or made up, fails the check;
// the records of a program older than the last form (absolute paths of this folder's files)
// fail too.
Signer ReadOwnRecord(const std::string& s, RecordRead& out);

}  // namespace tb::replace
