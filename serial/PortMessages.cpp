/*
 * Composes the Chinese texts shown when a port operation fails or is cut short. Each function
 * fills a translatable template with the device, number or byte counts it is given, and system
 * reasons first pass through a common clean-up so that they fit inside brackets. Nothing here
 * keeps state or queries the system: which message applies is the caller's decision, except where
 * permissions or a repeated port name select the wording.
 */
#include "serial/PortMessages.h"

#include <QCoreApplication>

namespace serial::messages {
namespace {

// The context string is part of the key translations are found by. Where none is loaded, the
// source text itself comes back.
QString tr(const char *text)
{
    return QCoreApplication::translate("serial::messages", text);
}

// The system's reason as it stands in brackets within a sentence: without the
// full stop it may end in ("找不到文件。"), so that no "。）。" is written.
QString cause(QString reason)
{
    // Trimmed first, since a space or line break after the full stop would hide it from
    // endsWith().
    reason = reason.trimmed();
    while (reason.endsWith(u'。') || reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

} // namespace

QString notOpen()
{
    return tr("串口没有打开。\n请先选择串口号，按“打开”，再发送。");
}

QString alreadyOpen()
{
    return tr("串口已经打开。\n要换串口或改设置，请先按“关闭”。");
}

QString invalidSettings(const QString &settings)
{
    return tr("串口设置“%1”无效。").arg(settings);
}

// For a number with no device behind it at all; missingDevice() is for one whose named device does
// not exist.
QString noDevice(int number)
{
    return tr("COM%1 没有对应的串口设备。\n请插上设备后再按“打开”，或选择另一个串口号。").arg(number);
}

QString missingDevice(int number, const QString &device, const QString &reason)
{
    // On Windows the device is the port's own name: said once.
    if (device == QStringLiteral("COM%1").arg(number))
        return tr("COM%1 不存在（%2）。\n请插上设备后再按“打开”，或选择另一个串口号。").arg(number).arg(cause(reason));
    return tr("COM%1 对应的设备 %2 不存在（%3）。\n请插上设备后再按“打开”，或选择另一个串口号。")
        .arg(number)
        .arg(device, cause(reason));
}

// Picks the advice from the group's rights and the user's membership: join the group, have the
// rights changed, or, when both already suffice, look for a refusal from elsewhere.
QString notPermitted(const QString &device, const QString &reason, const DeviceAccess &access)
{
    const QString denied = tr("没有权限打开串口设备 %1（%2）。\n").arg(device, cause(reason));
    // Octal with at least three digits, as chmod writes it: a mode of 0060 shows as 060.
    const QString mode = QStringLiteral("%1").arg(access.mode, 3, 8, QLatin1Char('0'));
    // Both bits are needed, read and write: 0660 passes, while 0640 leaves only 040 and fails.
    const bool groupMayUse = (access.mode & 060) == 060;
    if (groupMayUse && !access.userInGroup)
        return denied
            + tr("它属于 %1 组。请把当前用户加入该组（sudo usermod -aG %1 $USER），注销并重新登录后再试。")
                  .arg(access.group);
    if (!groupMayUse)
        return denied
            + tr("它属于用户 %1、组 %2，权限 %3：组 %2 的成员也不能读写它，加入哪个组都没有用。\n"
                 "请让管理员用 udev 规则把它交给 dialout 组并允许组读写"
                 "（GROUP=\"dialout\", MODE=\"0660\"），或以它的所有者身份使用它。")
                  .arg(access.owner, access.group, mode);
    return denied
        + tr("当前用户已在它所属的 %1 组中（权限 %2），拒绝来自别处（ACL 或安全策略）。请询问管理员。")
              .arg(access.group, mode);
}

QString heldByOther(const QString &device, const QString &reason)
{
    return tr("串口设备 %1 "
              "已被另一个程序占用（%2）。\n请先关闭占用它的程序（例如另一个本程序或串口终端），再按“打开”。")
        .arg(device, cause(reason));
}

QString staleLock(const QString &device, const QString &lockFile, const QString &reason)
{
    // %2 stands twice in the text, and arg() fills both places with the lock file.
    return tr("串口设备 %1 没有被占用，但留下了失效的锁文件 %2：写下它的进程已经不在了，"
              "而当前用户无法删除它（%3）。\n请删除它（sudo rm %2），再按“打开”。")
        .arg(device, lockFile, cause(reason));
}

// Written without a full stop, as it serves as the reason inside another message's brackets.
QString lockFileHolder(const QString &lockFile, qint64 pid)
{
    return tr("锁文件 %1 属于正在运行的进程 %2").arg(lockFile).arg(pid);
}

QString unknownLock(const QString &device, const QString &lockFile, const QString &detail)
{
    return tr("串口设备 %1 的锁文件 %2 不是串口程序写的锁文件（%3），无法判断谁占用着它，没有打开。\n"
              "如果确定没有程序在用这个串口，请删除它（sudo rm %2），再按“打开”。")
        .arg(device, lockFile, cause(detail));
}

QString notTerminal(int number, const QString &device, const QString &reason)
{
    return tr("COM%1 对应的 %2 不是串口设备（%3），没有打开它。\n请选择另一个串口号。")
        .arg(number)
        .arg(device, cause(reason));
}

QString openFailed(const QString &device, const QString &reason)
{
    return tr("无法打开串口设备 %1（%2）。").arg(device, cause(reason));
}

QString controlLineRefused(const QString &device, const QString &line, const QString &reason)
{
    return tr("串口设备 %1 不能设置 %2 线（%3）。\n有些设备没有这根线，例如伪终端和网络串口。")
        .arg(device, line, cause(reason));
}

QString disconnected(const QString &device, const QString &reason)
{
    return tr("串口设备 %1 已断开连接（%2），串口已关闭。\n请插回设备，再按“打开”。").arg(device, cause(reason));
}

// unsent is a lower bound, so total - unsent is an upper one: of 100 bytes with 30 unsent, at most
// 70 arrived. unsent must not exceed total, as the difference is printed as it is.
QString writeCutOff(const QString &device, const QString &reason, qint64 total, qint64 unsent)
{
    // A device's own buffers hold bytes the system counts as sent: "at most".
    return tr("发送中断：串口设备 %1 已断开连接（%2），串口已关闭。\n"
              "要发送的 %3 字节中，对方最多收到了 %4 字节，至少还有 %5 字节没有发出。"
              "请插回设备，再按“打开”，然后重新发送。")
        .arg(device, cause(reason))
        .arg(total)
        .arg(total - unsent)
        .arg(unsent);
}

// Takes no reason, unlike writeCutOff(): here the port was closed and no device failure is
// reported.
QString closedWithUnsent(const QString &device, qint64 unsent)
{
    return tr("串口设备 %1 已关闭，还有 %2 字节没有发出，已被丢弃。").arg(device).arg(unsent);
}

QString writeFailed(const QString &device, const QString &reason)
{
    return tr("向串口设备 %1 发送失败（%2）。").arg(device, cause(reason));
}

} // namespace serial::messages
