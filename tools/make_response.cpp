// make_response: turns a response record (a text file, or standard input with "-") into a
// response file for a survey/test file with the given number of variables.
//
//   make_response VARIABLES RECORD-FILE OUTPUT
//
// A trailing line break of the record file is not part of the record. The format is described
// in docs/response-files.md.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "survey/CombineCodec.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_response VARIABLES RECORD-FILE OUTPUT\n");
        return 2;
    }
    char* end = nullptr;
    const long vars = std::strtol(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0' || vars < 1 || vars > 32767) {
        std::fprintf(stderr, "make_response: the number of variables must be 1 to 32767\n");
        return 2;
    }
    std::string record;
    if (std::string(argv[2]) == "-") {
        record.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_response: cannot read %s\n", argv[2]);
            return 1;
        }
        record.assign(std::istreambuf_iterator<char>(in), {});
    }
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.pop_back();
    if (record.find('\0') != std::string::npos || record.size() >= tb::kDecodedBufferSize) {
        std::fprintf(stderr, "make_response: the record holds a NUL or is too long\n");
        return 1;
    }
    const std::string text = tb::MakeResponseFileText(static_cast<int>(vars), record);
    if (static_cast<long long>(text.size()) > tb::kMaxResponseFileBytes) {
        std::fprintf(stderr, "make_response: the response file would exceed %lld bytes\n",
                     static_cast<long long>(tb::kMaxResponseFileBytes));
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_response: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
