// The recent-file list of the File menu: at most four data sets, most recent first, kept in
// the program's settings (QSettings) between runs.
#pragma once

#include <QSettings>
#include <QStringList>
#include <filesystem>

namespace tb {

class RecentFileList {
public:
    static constexpr int kSize = 4;

    // Reads the list from the settings; entries beyond four and empty ones are dropped.
    void Load(QSettings& settings);
    // Writes the list to the settings (a missing entry is removed).
    void Save(QSettings& settings) const;

    // Puts the path first, removing an earlier entry for it; the fifth entry falls off.
    void Add(const std::filesystem::path& path);
    void Remove(int index);
    // The path of entry `index`, or empty.
    std::filesystem::path At(int index) const;
    const QStringList& Files() const { return files_; }

private:
    QStringList files_;
};

}  // namespace tb
