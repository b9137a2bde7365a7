// The serial layer's Windows code, run under Wine: COM n names the device
// "COMn", which tools/windows maps to a pseudo-terminal with the simulator at
// its far end (COM1). Opening, exact bytes both ways, and the refusals of a
// port that names nothing or that is closed. Each case runs in a process of
// its own (see CMakeLists.txt): Wine cancels the overlapped WaitCommEvent of a
// closed pseudo-terminal port only later and then writes into memory that is
// no longer the port's, which a later DLL load trips over; Windows cancels at
// once.
#include "resources/resource.h"
#include "serial/CMSComm.h"
#include "serial/CommError.h"
#include "serial/PortDirectory.h"
#include "serial/PortMessages.h"
#include "serial/PortOpening.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/PortHelpers.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>

using namespace testing;

namespace {

// The simulator's answer to one command, read until the answer is complete.
QByteArray answerTo(CMSComm &comm, const QByteArray &command, const QByteArray &last)
{
    QByteArray received;
    const QMetaObject::Connection collect = QObject::connect(&comm, &CMSComm::OnComm, &comm, [&] {
        if (comm.GetCommEvent() == CMSComm::comEvReceive)
            received += comm.GetInput();
    });
    comm.SetOutput(command);
    QElapsedTimer timer;
    timer.start();
    while (!received.endsWith(last) && timer.elapsed() < 10000)
        QTest::qWait(10);
    QObject::disconnect(collect);
    return received;
}

} // namespace

class ComPortsTest : public QObject {
    Q_OBJECT

private slots:
    void comPortsAreNamedByNumber();
    void bytesCrossBothWays_data();
    void bytesCrossBothWays();
    void refusalsSayWhatFailed();
    void consoleTalksToTheSimulator();
    void modemLinesAsWineMapsThem();
};

void ComPortsTest::comPortsAreNamedByNumber()
{
    const QList<serial::PortAssignment> ports = serial::PortDirectory().refresh();
    QCOMPARE(ports.size(), serial::kPortCount);
    for (const serial::PortAssignment &port : ports)
        QCOMPARE(port.device, QStringLiteral("COM%1").arg(port.number));
}

void ComPortsTest::bytesCrossBothWays_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("module") << QByteArray("AT+GETCHN") << QByteArray("+CHN:11\r\nOK\r\n");
    QTest::newRow("car")
        << QByteArray("{\"Car\":\"Brake\",\"Time\":\"500\"}")
        << QByteArray("{\"Car\":\"Status\",\"Left\":250,\"Motion\":\"Brake\",\"Right\":250,\"TimeLeft\":500}\r\n");
    QTest::newRow("not understood") << QByteArray(
        "hello") << QByteArray("ERROR: not understood: neither an AT command nor a JSON car command\r\n");
}

void ComPortsTest::bytesCrossBothWays()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    CMSComm comm;
    openPort(comm, 1);
    QCOMPARE(comm.deviceName(), QStringLiteral("COM1"));
    QCOMPARE(answerTo(comm, command, "\r\n"), answer);
    serial::closePort(comm);
    QVERIFY(!comm.GetPortOpen());
}

void ComPortsTest::refusalsSayWhatFailed()
{
    CMSComm comm;
    try {
        openPort(comm, 9); // mapped to nothing
        QFAIL("COM9 opened");
    } catch (const CommError &error) {
        // The port named once, and the system's reason without a full stop of its own.
        QVERIFY2(error.message().startsWith(QStringLiteral("COM9 不存在（")), qPrintable(error.message()));
        QCOMPARE(error.message().count(QStringLiteral("COM9")), 1);
        QVERIFY2(!error.message().contains(QStringLiteral("。）")), qPrintable(error.message()));
    }
    QVERIFY(!comm.GetPortOpen());
    try {
        comm.SetOutput("AT");
        QFAIL("a closed port took a write");
    } catch (const CommError &error) {
        QCOMPARE(error.message(), serial::messages::notOpen());
    }
}

// A pseudo-terminal has no modem lines, and Wine says so through the system's
// own calls: the lines read back as none, and setting one is refused with the reason.
void ComPortsTest::modemLinesAsWineMapsThem()
{
    CMSComm comm;
    openPort(comm, 1);
    QString reason;
    QVERIFY(!comm.controlLines(&reason));
    QVERIFY(!reason.isEmpty()); // ERROR_NOT_SUPPORTED, in the system's words
    QString said = reason.trimmed();
    while (said.endsWith(u'。') || said.endsWith(u'.'))
        said.chop(1);
    try {
        comm.SetDTREnable(false);
        QFAIL("a pseudo-terminal took DTR");
    } catch (const CommError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("串口设备 COM1 不能设置 DTR 线（%1）").arg(said)),
                 qPrintable(error.message()));
    }
    // The line goes on as it was.
    QVERIFY(comm.GetPortOpen());
    comm.SetOutput("AT+GETCHN");
    QTRY_VERIFY_WITH_TIMEOUT(comm.bytesWaiting() > 0, 10000);
}

void ComPortsTest::consoleTalksToTheSimulator()
{
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    QCOMPARE(boxes.count(), 0);
    console.click(IDC_READCFG);
    QTRY_COMPARE_WITH_TIMEOUT(console.received(), QByteArray("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n"),
                              10000);
    QCOMPARE(console.sendBox()->text(), QStringLiteral("AT+GETCFG"));
    console.click(IDC_CLOSE);
}

KELVARO_TEST_MAIN(ComPortsTest)
#include "tst_comports.moc"
