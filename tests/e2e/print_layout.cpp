// Prints where each numbered control of the console lies, as the real builder
// and the real fonts of this display place it: a JSON object from the control's
// name (IDC_OPEN is "OPEN") to its centre in the window's client area. The
// end-to-end tests use it to click the real window where a person would.
#include "base/TextCodec.h"
#include "console/CTAMRIVODlg.h"
#include "resources/resource.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <utility>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CTAMRIVODlg dlg(base::TextCodec::forLocale());
    // Named by the constants themselves: no number is copied here.
#define CONTROL(id)                                                                                                    \
    {                                                                                                                  \
        QStringLiteral(#id).mid(4), id                                                                                 \
    }
    const std::pair<QString, int> controls[] = {
        CONTROL(IDC_RECEIVE),    CONTROL(IDC_SENDTEXT),  CONTROL(IDC_SEND),         CONTROL(IDC_READCFG),
        CONTROL(IDC_CLEAR),      CONTROL(IDC_OPEN),      CONTROL(IDC_CLOSE),        CONTROL(IDC_PORT),
        CONTROL(IDC_BAUD),       CONTROL(IDC_DATABITS),  CONTROL(IDC_STOPBITS),     CONTROL(IDC_READCHN),
        CONTROL(IDC_READUART),   CONTROL(IDC_READPANID), CONTROL(IDC_FACTORYRESET), CONTROL(IDC_RESTART),
        CONTROL(IDC_SETUART),    CONTROL(IDC_SETCHN),    CONTROL(IDC_SETPANID),     CONTROL(IDC_UARTCHANNEL),
        CONTROL(IDC_MODULEBAUD), CONTROL(IDC_FLOWCTRL),  CONTROL(IDC_CHANNEL),      CONTROL(IDC_PANID),
        CONTROL(IDC_FORWARD),    CONTROL(IDC_BACKWARD),  CONTROL(IDC_BRAKE),        CONTROL(IDC_LEFT),
        CONTROL(IDC_RIGHT),      CONTROL(IDC_DURATION),  CONTROL(IDC_SETSPEED),     CONTROL(IDC_RIGHTSPEED),
        CONTROL(IDC_LEFTSPEED),
    };
#undef CONTROL
    QJsonObject centres;
    for (const auto &[name, id] : controls) {
        const QPoint centre = dlg.GetDlgItem(id)->geometry().center();
        centres.insert(name, QJsonArray{centre.x(), centre.y()});
    }
    centres.insert(QStringLiteral("client"), QJsonArray{dlg.width(), dlg.height()});
    std::printf("%s\n", QJsonDocument(centres).toJson(QJsonDocument::Compact).constData());
    return 0;
}
