// A second running Tabulor for the tests of two programs on one data set: the peer program
// (DataSetPeer.cpp) started in a process of its own, with its own document, and driven by
// commands. It shares the test's private temporary folder and key; its in-use marks are the
// test's (one user's two programs) unless another folder is given (a program that cannot see
// them).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tb::test {

class PeerProgram {
public:
    // Starts the peer; `marks` empty: the test's own marks folder (InUseMarkFolder()).
    explicit PeerProgram(const std::filesystem::path& marks = {});
    ~PeerProgram();  // quits it, or waits for it when it was killed
    PeerProgram(const PeerProgram&) = delete;
    PeerProgram& operator=(const PeerProgram&) = delete;

    // Sends one command and returns what the peer wrote for it (the lines before "done").
    std::vector<std::string> Do(const std::string& command);
    // The messages and questions among them ("say ...", "ask ..."), and the result.
    static std::vector<std::string> Words(const std::vector<std::string>& lines);
    static int Result(const std::vector<std::string>& lines);

    // Ends the peer with SIGKILL, as a crash or a killed program ends: nothing it holds is let
    // go by the program itself. True when it died of the signal.
    bool Kill();

private:
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

// A message as the peer writes it: "say " or "ask " and the text with line breaks as "\n".
std::string PeerSays(const std::string& text);
std::string PeerAsks(const std::string& text);

}  // namespace tb::test
