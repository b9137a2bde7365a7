// Prints where each numbered control of the console lies, as the real builder
// and the real fonts of this display place it: a JSON object from control
// number to its centre in the window's client area. The end-to-end tests use
// it to click the real window where a person would.
#include "console/CTAMRIVODlg.h"
#include "textview/TextCodec.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CTAMRIVODlg dlg(textview::TextCodec::forLocale());
    QJsonObject centres;
    const auto &controls = dlg.controls().byId;
    for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
        const QPoint centre = it.value()->geometry().center();
        centres.insert(QString::number(it.key()), QJsonArray{centre.x(), centre.y()});
    }
    centres.insert(QStringLiteral("client"), QJsonArray{dlg.width(), dlg.height()});
    std::printf("%s\n", QJsonDocument(centres).toJson(QJsonDocument::Compact).constData());
    return 0;
}
