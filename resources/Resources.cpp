#include "resources/Resources.h"

#include "resources/ResourceStrings.h"
#include "resources/resource.h"
#include "resources/version.h"

#include <QCoreApplication>

#include <string_view>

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
namespace {

// lupdate reads only literals: the string table's text spelt again, for its
// translation, and checked to be the same.
constexpr char kAboutItem[] = QT_TRANSLATE_NOOP("resources::Strings", "关于 TAMRIVO(&A)...");
static_assert(std::string_view(kAboutItem) == KELVARO_IDS_ABOUTBOX, "the item is spelt as the string table has it");

} // namespace

QString loadString(int id)
{
    switch (id) {
    case IDS_ABOUTBOX:
        return QCoreApplication::translate("resources::Strings", kAboutItem);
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
