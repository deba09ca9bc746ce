#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/BinFile.h"

namespace fs = std::filesystem;

namespace tb {

namespace {
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Flushes the folder so that the rename itself survives a crash.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool ReplaceFileWith(const fs::path& link, const FileWriter& write, std::string* error) {
    // A target that is a symbolic link keeps being one: the file it points to is replaced.
    std::error_code ec;
    fs::path target = link;
    if (fs::is_symlink(link, ec)) {
        target = fs::weakly_canonical(link, ec);
        if (ec) return Fail(error, ec.message());
    }
    std::string name = target.string() + ".XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, std::strerror(errno));
    const fs::path temp(buf.data());
    BinFile out = BinFile::Adopt(fd, temp);

    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

    std::string reason;
    bool ok = write(out, &reason);
    if (ok && !out.Sync()) {
        ok = false;
        reason = out.LastErrorText();
    }
    out.Close();
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, reason.empty() ? std::string("the file could not be written") : reason);
    }
    SyncFolder(target.parent_path());
    return true;
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string* error) {
    return ReplaceFileWith(
        target,
        [bytes](BinFile& out, std::string* why) {
            if (out.WriteAt(0, bytes.data(), bytes.size())) return true;
            return Fail(why, out.LastErrorText());
        },
        error);
}

bool CopyContents(BinFile& from, BinFile& to, std::string* error) {
    std::vector<char> buf(1 << 20);
    std::int64_t pos = 0;
    for (;;) {
        std::int64_t got = from.ReadSomeAt(pos, buf.data(), buf.size());
        if (got < 0) return Fail(error, from.LastErrorText());
        if (got == 0) return true;
        if (!to.WriteAt(pos, buf.data(), static_cast<std::size_t>(got)))
            return Fail(error, to.LastErrorText());
        pos += got;
    }
}

bool ReplaceFileFrom(const fs::path& target, BinFile& source, std::string* error) {
    return ReplaceFileWith(
        target,
        [&source](BinFile& out, std::string* why) { return CopyContents(source, out, why); },
        error);
}

bool ReadWholeFile(const fs::path& path, std::int64_t maxSize, std::vector<std::uint8_t>& bytes,
                   std::string* error) {
    BinFile in;
    if (!in.Open(path, BinFile::Mode::Read)) return Fail(error, in.LastErrorText());
    std::int64_t size = in.Size();
    if (size < 0) return Fail(error, in.LastErrorText());
    if (size > maxSize) return Fail(error, "the file is too large");
    bytes.assign(static_cast<std::size_t>(size), 0);
    if (!in.ReadAt(0, bytes.data(), bytes.size())) return Fail(error, in.LastErrorText());
    return true;
}

}  // namespace tb
