#include "resources/Resources.h"

#include "resources/ResourceStrings.h"
#include "resources/resource.h"
#include "resources/version.h"

// The icons are compiled into the library; a static library's resources must be
// registered by hand, once, before the first use.
static void registerResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(kelvaro);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace resources {

QString loadString(int id)
{
    switch (id) {
    case IDS_ABOUTBOX:
        return QString::fromUtf8(KELVARO_IDS_ABOUTBOX);
    default:
        return {};
    }
}

QIcon mainFrameIcon()
{
    registerResources();
    QIcon icon;
    // The window system turns every size into pixels at once: a few suffice.
    for (int size : {16, 24, 32, 48, 78})
        icon.addFile(QStringLiteral(":/icons/kelvaro-%1.png").arg(size), QSize(size, size));
    return icon;
}

QString copyrightNotice()
{
    return QStringLiteral(KELVARO_ABOUT_NOTICE);
}

} // namespace resources
