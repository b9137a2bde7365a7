// Modem control lines for pseudo-terminals, which have none: once enabled, the
// test program's own ioctl() answers TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC
// on a pseudo-terminal's near end as a UART's driver does, so that what the
// console asks of DTR and RTS can be read back as the line would show it, and
// when. Linked only into the programs that use it.
#pragma once

#include <QList>
#include <QString>

namespace testing::modemlines {

// From now on; a line starts with DTR and RTS raised, as a UART opens.
void enable();
// Pseudo-terminals as the kernel has them again: without the lines.
void disable();
// A new line at that path: DTR and RTS raised, as a UART that was just opened.
void raise(const QString &devicePath);
// The TIOCM_* bits of the pseudo-terminal at that path.
int lines(const QString &devicePath);
struct Change {
    qint64 msecs; // of a steady clock
    int lines;
};
// Every setting of the line's bits since enable(), in order.
QList<Change> changes(const QString &devicePath);

} // namespace testing::modemlines
