#include "app/ReplaceFile.h"

#include "platform/BinFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

bool ReplaceFile(const fs::path& link, std::span<const std::uint8_t> bytes, std::string* error) {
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

    bool ok = out.WriteAt(0, bytes.data(), bytes.size()) && out.Sync();
    std::string reason = ok ? std::string() : out.LastErrorText();
    out.Close();
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, reason);
    }
    SyncFolder(target.parent_path());
    return true;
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
