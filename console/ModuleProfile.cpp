/*
 * Converts module settings to JSON bytes and back, and checks that their values are ones the
 * module takes. Parsing goes from the outside in: the format, then the version, then the presence
 * and type of each setting, and last the values through moduleSettingsProblem. The first failure
 * ends it with a reason and no settings, so a caller never gets a half-filled result.
 */
#include "console/ModuleProfile.h"

#include "console/FormatFile.h"

#include "resources/SelectorTables.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace console {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("console", text);
}

const QString kFormat = QStringLiteral("kelvaro-module-profile");

// Gives nothing for a missing key, a string or a fraction, so callers tell an absent setting from
// a zero one. JSON has a single number type, which Qt hands over as a double: 13.0 passes as 13,
// while 13.5 is cut to 13, differs from it and is refused.
std::optional<int> wholeNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != static_cast<double>(static_cast<int>(number)))
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

// Writes the settings as they are given, without checking their values; the check comes when the
// bytes are parsed.
QByteArray moduleProfileBytes(const commands::ModuleSettings &settings)
{
    const QJsonObject profile{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), kModuleProfileVersion},
        {QStringLiteral("uartChannel"), settings.uartChannel},
        {QStringLiteral("baudRate"), settings.baudRate},
        {QStringLiteral("flowControl"), settings.flowControl},
        {QStringLiteral("channel"), settings.channel},
        {QStringLiteral("panId"), QString::fromLatin1(settings.panId)},
    };
    return QJsonDocument(profile).toJson(QJsonDocument::Indented);
}

// Reports only the first problem found, in the order below. The permitted values come from the
// selector tables but are spelled out again in the messages, so a change to a table needs its
// message changed too.
QString moduleSettingsProblem(const commands::ModuleSettings &settings)
{
    if (!resources::kUartChannelSelector.offers(settings.uartChannel))
        return tr("串口通道 %1 不是模块可用的值（0 或 1）").arg(settings.uartChannel);
    if (!resources::kModuleBaudSelector.offers(settings.baudRate))
        return tr("波特率 %1 不是模块可用的值（9600、19200、38400、57600、115200）").arg(settings.baudRate);
    if (!resources::kFlowControlSelector.offers(settings.flowControl))
        return tr("流控制 %1 不是模块可用的值（0 或 1）").arg(settings.flowControl);
    if (!resources::kChannelSelector.offers(settings.channel))
        return tr("信道 %1 不在 11-16 之内").arg(settings.channel);
    // Text that does not parse as a PAN ID and a number above the limit get the same answer;
    // 0x3FFE passes and 0x3FFF does not.
    const std::optional<unsigned> panId = commands::panIdValue(settings.panId);
    if (!panId || *panId > 0x3FFE)
        return tr("PAN ID“%1”不在 0x0000-0x3FFE 之内").arg(QString::fromLatin1(settings.panId));
    return {};
}

std::optional<commands::ModuleSettings> parseModuleProfile(const QByteArray &bytes, QString *why)
{
    const std::optional<QJsonObject> file =
        formatObject(bytes, kModuleProfileMostBytes, kFormat, tr("模块配置文件"), why);
    if (!file)
        return std::nullopt;
    const QJsonObject &profile = *file;
    // Left empty when the version is missing, a string or a fraction, which sends those cases to
    // the second check below, not to the message about a newer console.
    const std::optional<int> version = wholeNumber(profile, QStringLiteral("version"));
    // Only a whole number above the versions known is a newer console's.
    if (version && *version > kModuleProfileVersion) {
        *why = tr("模块配置文件的版本 %1 是较新的控制台写的，这个控制台只能读版本 1 至 %2")
                   .arg(*version)
                   .arg(kModuleProfileVersion);
        return std::nullopt;
    }
    // QJsonDocument holds only an array or an object, so the offending value is wrapped in an
    // array to be printed, and the brackets are cut off again. A version given as the string "1"
    // is thus shown with its quotes, and a missing one as null.
    if (!version || *version < 1) {
        *why = tr("模块配置文件的“version”应是 1 至 %1 的整数，不是 %2")
                   .arg(kModuleProfileVersion)
                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{profile.value(QStringLiteral("version"))})
                                              .toJson(QJsonDocument::Compact)
                                              .sliced(1)
                                              .chopped(1)));
        return std::nullopt;
    }
    commands::ModuleSettings settings;
    const std::optional<int> uart = wholeNumber(profile, QStringLiteral("uartChannel"));
    const std::optional<int> baud = wholeNumber(profile, QStringLiteral("baudRate"));
    const std::optional<int> flow = wholeNumber(profile, QStringLiteral("flowControl"));
    const std::optional<int> channel = wholeNumber(profile, QStringLiteral("channel"));
    const QJsonValue panId = profile.value(QStringLiteral("panId"));
    // Six characters are just enough for the form 0x2000; longer text is turned away here, before
    // it is converted or quoted in a message.
    if (!uart || !baud || !flow || !channel || !panId.isString() || panId.toString().size() > 6) {
        *why = tr("模块配置文件缺少设置，或设置不是数字：需要 uartChannel、baudRate、flowControl、channel（整数）和 "
                  "panId（如“0x2000”）");
        return std::nullopt;
    }
    // Filled by position, and the first four are all integers: a swapped pair would still compile
    // and put a value into the wrong setting.
    settings = {*uart, *baud, *flow, *channel, panId.toString().toLatin1()};
    if (const QString problem = moduleSettingsProblem(settings); !problem.isEmpty()) {
        *why = tr("模块配置文件中的设置模块不会接受：%1").arg(problem);
        return std::nullopt;
    }
    return settings;
}

} // namespace console
