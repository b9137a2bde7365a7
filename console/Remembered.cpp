/*
 * Keeps the user's choices across runs in one store of keys and values. The setters write a choice
 * at once under its key, and the getters bring their own fallback, so a first run, a cleared store
 * and a missing key look the same to callers. Choices of a view or a window carry its name in the
 * key, which keeps two views apart. The file can be edited by hand, so several getters check or
 * narrow what they read.
 */
#include "console/Remembered.h"

#include <QStandardPaths>

namespace console {
namespace {

// The settings' keys, as the settings file shows them.
const QString kFollowEnd = QStringLiteral("followEnd");
// Like followEnd above, this key and the next two are completed with a view's name by viewKey();
// the ones with a slash are whole keys.
const QString kHexView = QStringLiteral("hex");
const QString kShowTimes = QStringLiteral("times");
const QString kZoom = QStringLiteral("zoom");
const QString kEncoding = QStringLiteral("receive/encoding");
const QString kHexSend = QStringLiteral("send/hex");
const QString kEnterSends = QStringLiteral("send/enterSends");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kPlotRightAxis = QStringLiteral("plot/rightAxis");
const QString kLineEnd = QStringLiteral("send/lineEnd");
const QString kCaptureWithTimes = QStringLiteral("capture/withTimes");
const QString kDtr = QStringLiteral("line/dtr");
const QString kRts = QStringLiteral("line/rts");
const QString kReopenOnReplug = QStringLiteral("line/reopenOnReplug");

// Written as words, not as a bool, so that onOffOf() can tell "off" from a value that was not set.
QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// The view "receiveWindow" and the choice "hex" give "receiveWindow/hex". Changing this form would
// lose the choices already stored.
QString viewKey(const QString &view, const QString &choice)
{
    return view + u'/' + choice;
}

// Three outcomes: on, off, or nothing chosen. A missing key arrives as an empty string and ends as
// nullopt, as does any other word.
std::optional<bool> onOffOf(const QString &value)
{
    if (value == QLatin1String("on"))
        return true;
    if (value == QLatin1String("off"))
        return false;
    return std::nullopt;
}

} // namespace

// The path is put together here and not asked of m_store, so it has to change along with the names
// in the constructor.
QString rememberedFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kelvaro/Kelvaro.conf");
}

Remembered::Remembered()
    : m_store(QStringLiteral("Kelvaro"), QStringLiteral("Kelvaro"))
{
}

bool Remembered::followEnd(const QString &view) const
{
    // On unless switched off, whereas the hex view and the times start switched off.
    return m_store.value(viewKey(view, kFollowEnd), true).toBool();
}

void Remembered::setFollowEnd(bool on, const QString &view)
{
    m_store.setValue(viewKey(view, kFollowEnd), on);
}

bool Remembered::hexView(const QString &view) const
{
    return m_store.value(viewKey(view, kHexView), false).toBool();
}

void Remembered::setHexView(bool on, const QString &view)
{
    m_store.setValue(viewKey(view, kHexView), on);
}

bool Remembered::showTimes(const QString &view) const
{
    return m_store.value(viewKey(view, kShowTimes), false).toBool();
}

void Remembered::setShowTimes(bool on, const QString &view)
{
    m_store.setValue(viewKey(view, kShowTimes), on);
}

int Remembered::zoomSteps(const QString &view) const
{
    return m_store.value(viewKey(view, kZoom), 0).toInt();
}

void Remembered::setZoomSteps(int steps, const QString &view)
{
    m_store.setValue(viewKey(view, kZoom), steps);
}

QByteArray Remembered::encoding() const
{
    // Empty when no encoding was chosen; the caller has to settle what that means.
    return m_store.value(kEncoding).toByteArray();
}

void Remembered::setEncoding(const QByteArray &name)
{
    m_store.setValue(kEncoding, name);
}

bool Remembered::hexSend() const
{
    return m_store.value(kHexSend, false).toBool();
}

void Remembered::setHexSend(bool on)
{
    m_store.setValue(kHexSend, on);
}

bool Remembered::enterSends() const
{
    return m_store.value(kEnterSends, false).toBool();
}

void Remembered::setEnterSends(bool on)
{
    m_store.setValue(kEnterSends, on);
}

QString Remembered::lastFolder() const
{
    return m_store.value(kLastFolder).toString();
}

void Remembered::setLastFolder(const QString &folder)
{
    m_store.setValue(kLastFolder, folder);
}

QStringList Remembered::plotRightAxis() const
{
    // At most as many names as the plot draws series: a hostile file is no list of millions.
    QStringList names = m_store.value(kPlotRightAxis).toStringList();
    // The smaller of the two sizes is taken because resize() also grows a list: 3 names stay 3 and
    // are not filled up with empty ones, while 500 become 128.
    names.resize(std::min<qsizetype>(names.size(), 128));
    return names;
}

void Remembered::setPlotRightAxis(const QStringList &series)
{
    m_store.setValue(kPlotRightAxis, series);
}

QByteArray Remembered::lineEnd() const
{
    // The file holds a name because a bare CR or LF would be hard to read there. An unknown or
    // missing name gives no bytes at all, the same as choosing no line end.
    const QString name = m_store.value(kLineEnd).toString();
    return name == QLatin1String("CR")  ? QByteArray("\r")
        : name == QLatin1String("LF")   ? QByteArray("\n")
        : name == QLatin1String("CRLF") ? QByteArray("\r\n")
                                        : QByteArray();
}

void Remembered::setLineEnd(const QByteArray &end)
{
    // The counterpart of lineEnd(): both must know the same three names. Any other bytes are
    // stored as an empty name, which reads back as no line end.
    m_store.setValue(kLineEnd,
                     end == "\r"         ? QStringLiteral("CR")
                         : end == "\n"   ? QStringLiteral("LF")
                         : end == "\r\n" ? QStringLiteral("CRLF")
                                         : QString());
}

bool Remembered::captureWithTimes() const
{
    return m_store.value(kCaptureWithTimes, false).toBool();
}

void Remembered::setCaptureWithTimes(bool on)
{
    m_store.setValue(kCaptureWithTimes, on);
}

std::optional<bool> Remembered::dtr() const
{
    // No default is put in here, so the caller can tell a line that was switched off from one that
    // was left alone.
    return onOffOf(m_store.value(kDtr).toString());
}

void Remembered::setDtr(bool on)
{
    m_store.setValue(kDtr, onOff(on));
}

std::optional<bool> Remembered::rts() const
{
    return onOffOf(m_store.value(kRts).toString());
}

void Remembered::setRts(bool on)
{
    m_store.setValue(kRts, onOff(on));
}

char Remembered::parity() const
{
    // Anything but "odd" and "even", a missing key included, reads as 'n'.
    const QString value = m_store.value(QStringLiteral("line/parity")).toString();
    return value == QStringLiteral("odd") ? 'o' : value == QStringLiteral("even") ? 'e' : 'n';
}

void Remembered::setParity(char parity)
{
    // The words must match those parity() compares with. A character other than 'o' or 'e' is
    // stored as "none".
    m_store.setValue(QStringLiteral("line/parity"),
                     parity == 'o'       ? QStringLiteral("odd")
                         : parity == 'e' ? QStringLiteral("even")
                                         : QStringLiteral("none"));
}

// Kept by name, so that the file is readable: "none", "rtscts", "xonxoff".
short Remembered::handshaking() const
{
    // The numbers are the caller's codes: 2 for "rtscts", 1 for "xonxoff", and 0 for everything
    // else, a missing key included.
    const QString value = m_store.value(QStringLiteral("line/flowControl")).toString();
    return value == QStringLiteral("rtscts") ? 2 : value == QStringLiteral("xonxoff") ? 1 : 0;
}

void Remembered::setHandshaking(short handshaking)
{
    m_store.setValue(QStringLiteral("line/flowControl"),
                     handshaking == 2       ? QStringLiteral("rtscts")
                         : handshaking == 1 ? QStringLiteral("xonxoff")
                                            : QStringLiteral("none"));
}

bool Remembered::windowOpen(const QString &name) const
{
    // The window's name sits in the middle of the key: "receiveWindow" gives
    // "windows/receiveWindow/open", next to its geometry.
    return m_store.value(QStringLiteral("windows/%1/open").arg(name), false).toBool();
}

void Remembered::setWindowOpen(const QString &name, bool open)
{
    m_store.setValue(QStringLiteral("windows/%1/open").arg(name), open);
}

QByteArray Remembered::windowGeometry(const QString &name) const
{
    // An empty array means that no geometry was stored for this window.
    return m_store.value(QStringLiteral("windows/%1/geometry").arg(name)).toByteArray();
}

void Remembered::setWindowGeometry(const QString &name, const QByteArray &geometry)
{
    m_store.setValue(QStringLiteral("windows/%1/geometry").arg(name), geometry);
}

bool Remembered::windowsReopening() const
{
    return m_store.value(QStringLiteral("windows/reopening"), false).toBool();
}

void Remembered::setWindowsReopening(bool reopening)
{
    // The mark is either there as true or not there at all; removing it reads as false through the
    // default above.
    if (reopening)
        m_store.setValue(QStringLiteral("windows/reopening"), true);
    else
        m_store.remove(QStringLiteral("windows/reopening"));
    m_store.sync(); // a crash a moment later must find it
}

bool Remembered::reopenOnReplug() const
{
    return m_store.value(kReopenOnReplug, false).toBool();
}

void Remembered::setReopenOnReplug(bool on)
{
    m_store.setValue(kReopenOnReplug, on);
}

Remembered::Drive Remembered::drive() const
{
    // The fallbacks come from the initial values of Drive itself, so they are written in one
    // place.
    const Drive defaults;
    // A number out of range is replaced by the fallback, not moved to the nearest bound: a
    // periodMs of 5000 gives the default, not 2000. A missing key or a text that is no number
    // fails the conversion and ends the same way.
    const auto number = [this](const QString &key, int fallback, int least, int most) {
        bool ok = false;
        const int value = m_store.value(QStringLiteral("drive/") + key).toInt(&ok);
        return ok && value >= least && value <= most ? value : fallback;
    };
    // The values go in by position, so their order has to follow the fields of Drive.
    return {number(QStringLiteral("periodMs"), defaults.periodMs, 20, 2000),
            number(QStringLiteral("timeMs"), defaults.timeMs, 40, 10000),
            number(QStringLiteral("leftSpeed"), defaults.leftSpeed, 0, 255),
            number(QStringLiteral("rightSpeed"), defaults.rightSpeed, 0, 255),
            m_store.value(QStringLiteral("drive/together"), defaults.together).toBool()};
}

void Remembered::setDrive(const Drive &drive)
{
    // Stored as given: the ranges are checked in drive(), so a value outside them is written but
    // reads back as the default.
    m_store.setValue(QStringLiteral("drive/periodMs"), drive.periodMs);
    m_store.setValue(QStringLiteral("drive/timeMs"), drive.timeMs);
    m_store.setValue(QStringLiteral("drive/leftSpeed"), drive.leftSpeed);
    m_store.setValue(QStringLiteral("drive/rightSpeed"), drive.rightSpeed);
    m_store.setValue(QStringLiteral("drive/together"), drive.together);
}

void Remembered::clear()
{
    // Removes the windows' places and the reopening mark along with the tools' choices; afterwards
    // the getters give their fallbacks.
    m_store.clear();
}

} // namespace console
