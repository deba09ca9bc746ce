/*
 * Gathers the formats of one copy in a QMimeData object that the class owns until Commit hands it
 * to the clipboard. From then on data_ is empty, so the text setters do nothing, and SetPicture
 * and Commit return false.
 */
#include "platform/qt/ClipboardCopy.h"

#include "platform/qt/QtText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tb {

ClipboardCopy::ClipboardCopy() : data_(std::make_unique<QMimeData>()) {}
// Defined here, where QMimeData is a complete type, as unique_ptr needs to delete it.
ClipboardCopy::~ClipboardCopy() = default;

void ClipboardCopy::SetText(std::string_view text) {
    if (!data_) return;
    QString s = FromCp1252(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    data_->setText(s);
}

void ClipboardCopy::SetRichText(std::string_view rtf) {
    if (!data_) return;
    const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
    data_->setData(QStringLiteral("text/rtf"), bytes);
    data_->setData(QStringLiteral("application/rtf"), bytes);
}

bool ClipboardCopy::SetPicture(const DcRect& area, const DrawFunction& draw, int imageDpi) {
    if (!data_) return false;
    const QByteArray svg = RenderSvg(area, draw);
    const QImage image = RenderImage(area, draw, imageDpi);
    if (svg.isEmpty() || image.isNull()) return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    // Reached after both renderings succeeded, so a failed picture leaves the formats set earlier
    // as they were.
    data_->setData(QStringLiteral("image/svg+xml"), svg);
    data_->setData(QStringLiteral("image/png"), png);
    return true;
}

bool ClipboardCopy::Commit() {
    // Fails before the release, so the object still holds its data.
    if (!data_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setMimeData(data_.release());  // the clipboard owns it now
    return true;
}

}  // namespace tb
