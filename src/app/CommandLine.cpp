#include "app/CommandLine.h"

#include <QFile>

namespace tb {

CommandLineInfo ParseCommandLine(const QStringList& arguments) {
    CommandLineInfo info;
    bool options = true;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QStringLiteral("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            if (a == QStringLiteral("--no-splash"))
                info.showSplash = false;
            else
                info.unknownOptions.append(a);
        } else if (info.file.empty()) {
            info.file = std::filesystem::path(QFile::encodeName(a).toStdString());
        }
    }
    return info;
}

}  // namespace tb
