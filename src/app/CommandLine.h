// The program's command line: `tabulor [--no-splash] [data set]`.
#pragma once

#include <QStringList>
#include <filesystem>

namespace tb {

struct CommandLineInfo {
    std::filesystem::path file;  // the data set to open; empty: an empty document
    bool showSplash = true;
    QStringList unknownOptions;  // reported and ignored
};

// `arguments` as QCoreApplication gives them (the program first). The first argument that is
// not an option names the data set; after "--" every argument is a file name.
CommandLineInfo ParseCommandLine(const QStringList& arguments);

}  // namespace tb
