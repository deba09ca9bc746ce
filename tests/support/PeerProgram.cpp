/*
 * Runs a second program as a child process and talks to it in lines over two pipes, one to its
 * standard input and one from its standard output. Do writes a command and collects the reply up
 * to the line "done"; Words and Result then pick from those lines. pid_ is positive only while
 * there is a child to wait for, and the other methods go by that.
 */
#include "support/PeerProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/InUseMark.h"
#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

// Keeps a message on one line, as the protocol is read by lines: "a\r\nb" becomes a, backslash, n,
// b.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string PeerSays(const std::string& text) {
    return "say " + OneLine(text);
}

std::string PeerAsks(const std::string& text) {
    return "ask " + OneLine(text);
}

PeerProgram::PeerProgram(const fs::path& marks) {
    const fs::path markFolder = marks.empty() ? InUseMarkFolder() : marks;
    const fs::path temp = PrivateTempDir();
    // The key folder is the scratch folder's: beside it, as ScratchDir sets it.
    const std::string keys = temp.parent_path().string() + "-keys";
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other programs the test starts, which could otherwise
    // hold a pipe open and hide its end of file. The dup2 copies on 0 and 1 do not inherit the
    // flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes for the peer";
        return;
    }
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execl(TABULOR_PEER_PROGRAM, TABULOR_PEER_PROGRAM, markFolder.c_str(), temp.c_str(),
                keys.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(in[1]);
        ::close(out[0]);
        ADD_FAILURE() << "the peer did not start";
        return;
    }
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
}

PeerProgram::~PeerProgram() {
    if (to_ && pid_ > 0) {
        std::fputs("quit\n", to_);
        std::fflush(to_);
    }
    // Closing the pipe before waiting gives the peer an end of input as well as the quit command.
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::vector<std::string> PeerProgram::Do(const std::string& command) {
    std::vector<std::string> lines;
    if (!to_ || !from_ || pid_ <= 0) {
        ADD_FAILURE() << "the peer is not running";
        return lines;
    }
    std::fputs((command + "\n").c_str(), to_);
    std::fflush(to_);
    char* buf = nullptr;
    std::size_t size = 0;
    ssize_t n = 0;
    // getline grows buf as needed and reuses it, so one free after the loop is enough. Leaving on
    // "done" keeps n positive; n <= 0 means the output ended first.
    while ((n = ::getline(&buf, &size, from_)) > 0) {
        std::string line(buf, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line == "done") break;
        lines.push_back(line);
    }
    std::free(buf);
    if (n <= 0) ADD_FAILURE() << "the peer ended during: " << command;
    return lines;
}

std::vector<std::string> PeerProgram::Words(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("say ", 0) == 0 || l.rfind("ask ", 0) == 0) out.push_back(l);
    return out;
}

int PeerProgram::Result(const std::vector<std::string>& lines) {
    // The first result line counts: "result 3" gives 3, read from offset 7. Without one the answer
    // is -1.
    for (const std::string& l : lines)
        if (l.rfind("result ", 0) == 0) return std::atoi(l.c_str() + 7);
    return -1;
}

bool PeerProgram::Kill() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    const bool died =
        ::waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // The child is reaped, so the destructor must neither send quit nor wait again.
    pid_ = -1;
    return died;
}

}  // namespace tb::test
