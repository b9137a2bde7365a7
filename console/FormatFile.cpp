/*
 * Checks size, then JSON syntax and shape, then the "format" value, and stops at the first failure
 * with a reason for the user in *why. On success *why is left untouched. The caller must pass a
 * valid why, as it is written without a null check.
 */
#include "console/FormatFile.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace console {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("console", text);
}

} // namespace

std::optional<QJsonObject> formatObject(const QByteArray &bytes, qsizetype mostBytes, const QString &format,
                                        const QString &kind, QString *why)
{
    // Checked before parsing, so an oversized file costs no parse. Exactly mostBytes still passes.
    if (bytes.size() > mostBytes) {
        *why = tr("文件太大（%1 字节），不是%2").arg(bytes.size()).arg(kind);
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *why = tr("不是%1：%2")
                   .arg(kind,
                        error.error != QJsonParseError::NoError ? error.errorString() : tr("内容不是一个 JSON 对象"));
        return std::nullopt;
    }
    // A missing "format", or one that is not a string, reads as an empty string and so fails like
    // a wrong name.
    if (document.object().value(QStringLiteral("format")).toString() != format) {
        *why = tr("不是%1：缺少“format”: “%2”").arg(kind, format);
        return std::nullopt;
    }
    return document.object();
}

} // namespace console
