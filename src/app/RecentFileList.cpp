#include "app/RecentFileList.h"

#include <QFile>

namespace tb {

namespace {

const QString kGroup = QStringLiteral("Recent File List");

QString Key(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

void RecentFileList::Load(QSettings& settings) {
    files_.clear();
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        const QString file = settings.value(Key(i)).toString();
        if (!file.isEmpty() && !files_.contains(file)) files_.append(file);
    }
    settings.endGroup();
}

void RecentFileList::Save(QSettings& settings) const {
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        if (i < files_.size())
            settings.setValue(Key(i), files_[i]);
        else
            settings.remove(Key(i));
    }
    settings.endGroup();
    settings.sync();
}

void RecentFileList::Add(const std::filesystem::path& path) {
    const QString file = QFile::decodeName(QByteArray::fromStdString(path.string()));
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kSize) files_.removeLast();
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < files_.size()) files_.removeAt(index);
}

std::filesystem::path RecentFileList::At(int index) const {
    if (index < 0 || index >= files_.size()) return {};
    return std::filesystem::path(QFile::encodeName(files_[index]).toStdString());
}

}  // namespace tb
