// A COMn link in the port folder that a program (the simulator) publishes for
// as long as it lives. Beside the link stands a companion file, COMn.lock, on
// which the publisher holds an exclusive flock() for its whole life; the kernel
// drops the lock however the publisher ends (SIGKILL included). A link whose
// companion is not locked is stale: its pseudo-terminal may already belong to
// another program, so it is never offered, and whoever finds it removes it.
// A link without a companion is one a user made, and is taken as it is.
#pragma once

#include <QString>

namespace serial {

class PublishedLink {
public:
    PublishedLink() = default;
    ~PublishedLink(); // removes the link and its companion
    PublishedLink(const PublishedLink &) = delete;
    PublishedLink &operator=(const PublishedLink &) = delete;

    // Makes link name target, in place of a stale link or a link of a
    // publisher that is gone; false, with the reason, when a live publisher
    // holds that name, a user's own link stands there, or the folder cannot be
    // written.
    bool publish(const QString &link, const QString &target, QString *error);
    void withdraw();

private:
    int m_lockFd = -1;
    QString m_link;
    QString m_target;
};

// The companion of a link: the lock that its publisher holds.
QString companionOf(const QString &link);

// Removes link and its companion when the link is stale; true when it did.
bool removeIfStale(const QString &link);

} // namespace serial
