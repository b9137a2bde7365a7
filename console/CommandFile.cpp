/*
 * Turns a list of user commands into a JSON file and back. Writing builds one object per command
 * from its steps and leaves out values that equal the reader's defaults. Reading goes from the
 * file's path to its bytes, to a JSON object of the right format, and then through Reader, which
 * checks each entry before it is taken. One fault refuses the whole file: the caller gets no list,
 * only a message that tells what is wrong. The name tables serve both directions, so what is
 * written can be read again.
 */
#include "console/CommandFile.h"

#include "console/FormatFile.h"
#include "console/SmallFile.h"
#include "console/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace console {
namespace {

using commands::ChecksumForm;
using commands::ChecksumKind;

// For the functions outside Reader; inside it the class's own tr() hides this one and looks texts
// up in another context.
QString tr(const char *text)
{
    return QCoreApplication::translate("console", text);
}

const QString kFormat = QStringLiteral("kelvaro-commands");

struct Name {
    const char *name;
    int value;
};

// These names are the file format: one renamed here is no longer recognised in files already
// saved. The enum's numbers never reach the file and may change.
constexpr Name kKinds[] = {
    {"sum8", int(ChecksumKind::Sum8)},
    {"xor8", int(ChecksumKind::Xor8)},
    {"crc8", int(ChecksumKind::Crc8Smbus)},
    {"crc16-modbus", int(ChecksumKind::Crc16Modbus)},
    {"crc16-ccitt-false", int(ChecksumKind::Crc16CcittFalse)},
    {"crc32", int(ChecksumKind::Crc32)},
    {"crc", int(ChecksumKind::Custom)},
};
constexpr Name kForms[] = {
    {"big", int(ChecksumForm::BytesBigEndian)},
    {"little", int(ChecksumForm::BytesLittleEndian)},
    {"hex", int(ChecksumForm::HexText)},
};
const std::pair<const char *, QByteArray> kLineEnds[] = {{"none", {}}, {"CR", "\r"}, {"LF", "\n"}, {"CRLF", "\r\n"}};

// Gives an empty text for a value without a row, and valueOf() then refuses that text on reading.
// A new kind or form therefore needs its row before it can be saved.
template<size_t N> QString nameOf(const Name (&names)[N], int value)
{
    for (const Name &name : names) {
        if (name.value == value)
            return QString::fromLatin1(name.name);
    }
    return {};
}

template<size_t N> std::optional<int> valueOf(const Name (&names)[N], const QString &text)
{
    for (const Name &name : names) {
        if (text == QLatin1String(name.name))
            return name.value;
    }
    return std::nullopt;
}

// toUpper() also turns the prefix into 0X, which is put back because Reader::number() accepts only
// a small x: 0xffff is written as 0xFFFF.
QString hexNumber(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// Reading stops at the first fault; each says where it is.
class Reader {
    Q_DECLARE_TR_FUNCTIONS(console::CommandFile)

public:
    std::optional<QList<UserCommand>> commands(const QJsonObject &file);
    QString why;

private:
    // Keeps the first message, since later ones may only follow from it, and puts the place before
    // it. It returns false in every case, so that a check can end with return fail(…).
    bool fail(const QString &text)
    {
        if (why.isEmpty())
            why = m_where.isEmpty() ? text : tr("%1：%2").arg(m_where, text);
        return false;
    }
    bool number(const QJsonObject &object, const char *key, qint64 low, qint64 high, qint64 *out, bool required);
    bool step(const QJsonObject &object, CommandStep *out);
    bool checksum(const QJsonObject &object, commands::ChecksumSpec *out);
    // The command or step being read, for fail() to name; empty while the file's own entries are
    // checked.
    QString m_where;
};

// Reads a whole number from low to high, both included. An absent key that is not required
// succeeds and leaves *out alone, so the caller's initial value is the default.
bool Reader::number(const QJsonObject &object, const char *key, qint64 low, qint64 high, qint64 *out, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return !required || fail(tr("缺少“%1”").arg(QLatin1String(key)));
    std::optional<qint64> number;
    // A fraction does not survive the way through qint64: 2.5 becomes 2, which differs, and is
    // refused, while 2.0 passes.
    if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        number = qint64(value.toDouble());
    else if (value.isString() && value.toString().startsWith(QLatin1String("0x"))) {
        // JSON has no hexadecimal numbers, so they come as text: "0x1021" loses its prefix and is
        // read in base 16 as 4129.
        bool ok = false;
        const qint64 parsed = value.toString().mid(2).toLongLong(&ok, 16);
        if (ok)
            number = parsed;
    }
    if (!number || *number < low || *number > high)
        return fail(tr("“%1”应是 %2 到 %3 之间的整数").arg(QLatin1String(key)).arg(low).arg(high));
    *out = *number;
    return true;
}

// Fills *out step by step, so after false it may be half filled and must not be used. A missing
// kind reads as empty text, which matches no name and is refused.
bool Reader::checksum(const QJsonObject &object, commands::ChecksumSpec *out)
{
    const std::optional<int> kind = valueOf(kKinds, object.value(QStringLiteral("kind")).toString());
    if (!kind)
        return fail(tr("校验“kind”应是 sum8、xor8、crc8、crc16-modbus、crc16-ccitt-false、crc32 或 crc"));
    out->kind = ChecksumKind(*kind);
    const QJsonValue formValue = object.value(QStringLiteral("form"));
    // Only a missing form means big; one that is present but not a known text is refused.
    const std::optional<int> form =
        formValue.isUndefined() ? int(ChecksumForm::BytesBigEndian) : valueOf(kForms, formValue.toString());
    if (!form)
        return fail(tr("校验“form”应是 big、little 或 hex"));
    out->form = ChecksumForm(*form);
    // The defaults that checksumObject() leaves out when it writes. Change them here and there
    // together, or saved files change their meaning.
    qint64 from = 0;
    qint64 to = -1;
    if (!number(object, "from", 0, kMostStepText, &from, false)
        || !number(object, "to", -kMostStepText - 1, kMostStepText, &to, false))
        return false;
    out->from = from;
    out->to = to;
    // The named kinds need no parameters; a width or poly beside them is not looked at.
    if (out->kind != ChecksumKind::Custom)
        return true;
    // width and poly must be given, while init and xorOut fall back to 0 and the two reflections
    // to false.
    qint64 width = 0, polynomial = 0, init = 0, xorOut = 0;
    if (!number(object, "width", 8, 32, &width, true) || !number(object, "poly", 0, 0xFFFFFFFFLL, &polynomial, true)
        || !number(object, "init", 0, 0xFFFFFFFFLL, &init, false)
        || !number(object, "xorOut", 0, 0xFFFFFFFFLL, &xorOut, false))
        return false;
    out->custom = {int(width),
                   quint32(polynomial),
                   quint32(init),
                   object.value(QStringLiteral("refIn")).toBool(),
                   object.value(QStringLiteral("refOut")).toBool(),
                   quint32(xorOut)};
    // number() let through anything from 8 to 32, so a width such as 12 gets as far as this check.
    if (commands::checksumWidth(*out) == 0)
        return fail(tr("校验的位数 %1 不可用（8、16 或 32）").arg(width));
    // A polynomial wider than the CRC, say, is refused now, not when run.
    QString invalid;
    if (!commands::checksumOf(*out, {}, &invalid))
        return fail(invalid);
    return true;
}

// The keys present decide the kind, tried in the order sendHex, send, waitMs, expect; where
// several stand in one object the earlier wins and the others are ignored.
bool Reader::step(const QJsonObject &object, CommandStep *out)
{
    // A text that is too long is noted through fail() but still returned, so the step is read on;
    // the return at the end of step() catches it.
    const auto text = [&](const char *key) {
        const QString value = object.value(QLatin1String(key)).toString();
        if (value.size() > kMostStepText)
            fail(tr("“%1”超过 %2 个字符").arg(QLatin1String(key)).arg(kMostStepText));
        return value;
    };
    qint64 ms = 0;
    if (object.contains(QStringLiteral("send")) || object.contains(QStringLiteral("sendHex"))) {
        const bool hex = object.contains(QStringLiteral("sendHex"));
        out->kind = hex ? CommandStep::Kind::SendHex : CommandStep::Kind::SendText;
        if (!object.value(QLatin1String(hex ? "sendHex" : "send")).isString())
            return fail(tr("“%1”应是文本").arg(QLatin1String(hex ? "sendHex" : "send")));
        out->text = text(hex ? "sendHex" : "send");
        const QString end = object.value(QStringLiteral("lineEnd")).toString(QStringLiteral("none"));
        bool known = false;
        for (const auto &[name, bytes] : kLineEnds) {
            if (end == QLatin1String(name)) {
                out->lineEnd = bytes;
                known = true;
            }
        }
        if (!known)
            return fail(tr("“lineEnd”应是 none、CR、LF 或 CRLF"));
        // What would fail only when run is refused here: hex that spells no
        // bytes, a checksum over bytes the command does not have.
        QString invalid;
        const std::optional<QByteArray> spelled = hex ? bytesOfHexStep(out->text, &invalid) : std::nullopt;
        if (hex && !spelled)
            return fail(invalid);
        if (object.contains(QStringLiteral("checksum"))) {
            commands::ChecksumSpec spec;
            if (!checksum(object.value(QStringLiteral("checksum")).toObject(), &spec))
                return false;
            // The range is checked against bytes, not characters: a text is encoded in the
            // locale's codec first, since one character may take several bytes. The line end is
            // not counted.
            const qsizetype size = hex ? spelled->size() : base::TextCodec::forLocale().encode(out->text).size();
            if (!commands::checksumRange(spec, size, &invalid))
                return fail(invalid);
            out->checksum = spec;
        }
    } else if (object.contains(QStringLiteral("waitMs"))) {
        out->kind = CommandStep::Kind::Wait;
        if (!number(object, "waitMs", 0, kLongestWaitMs, &ms, true))
            return false;
    } else if (object.contains(QStringLiteral("expect"))) {
        out->kind = CommandStep::Kind::Expect;
        out->text = text("expect");
        // A wait may be 0, but an expectation needs a timeout of at least 1 ms, and there is no
        // default for it.
        if (!number(object, "timeoutMs", 1, kLongestWaitMs, &ms, true))
            return false;
        QString invalid;
        if (!expectationOf(out->text, &invalid))
            return fail(invalid);
    } else {
        return fail(tr("步骤应有“send”“sendHex”“waitMs”或“expect”之一"));
    }
    out->ms = int(ms);
    // Not simply true: text() may have failed above without ending the step.
    return why.isEmpty();
}

// Any fault ends the reading with nullopt and the message in why; the commands read before it are
// dropped.
std::optional<QList<UserCommand>> Reader::commands(const QJsonObject &file)
{
    qint64 version = 0;
    if (!number(file, "version", 1, 1000000, &version, true))
        return std::nullopt;
    // Checked before the commands, so that a newer file is called newer instead of being blamed
    // for entries this version does not know.
    if (version > kCommandFileVersion) {
        fail(tr("这是较新版本（%1）的命令文件，本程序只读得懂版本 %2").arg(version).arg(kCommandFileVersion));
        return std::nullopt;
    }
    const QJsonValue list = file.value(QStringLiteral("commands"));
    if (!list.isArray()) {
        fail(tr("“commands”应是一个列表"));
        return std::nullopt;
    }
    if (list.toArray().size() > kMostCommands) {
        fail(tr("命令多于 %1 条").arg(kMostCommands));
        return std::nullopt;
    }
    QList<UserCommand> commands;
    for (const QJsonValue &entry : list.toArray()) {
        // Until the name is known to be usable the command is called by its place, counted from 1:
        // with two commands read, the next is the third.
        m_where = tr("第 %1 条命令").arg(commands.size() + 1);
        const QJsonObject object = entry.toObject();
        UserCommand command;
        command.name = object.value(QStringLiteral("name")).toString();
        if (!entry.isObject() || command.name.isEmpty() || command.name.size() > 200) {
            fail(tr("应是一个有名称（最多 200 个字符）的对象"));
            return std::nullopt;
        }
        m_where = tr("命令“%1”").arg(command.name);
        // Portable text spells a key the same on every system and in every language;
        // commandFileBytes() writes the same form.
        command.key =
            QKeySequence::fromString(object.value(QStringLiteral("key")).toString(), QKeySequence::PortableText);
        // A missing repeat means once and a missing periodMs means 0, the same values that
        // commandFileBytes() leaves out.
        qint64 repeat = 1, period = 0;
        if (!number(object, "repeat", 0, 1000000, &repeat, false)
            || !number(object, "periodMs", 0, kLongestWaitMs, &period, false))
            return std::nullopt;
        command.repeat = int(repeat);
        command.periodMs = int(period);
        const QJsonArray steps = object.value(QStringLiteral("steps")).toArray();
        if (steps.size() > kMostSteps) {
            fail(tr("步骤多于 %1 个").arg(kMostSteps));
            return std::nullopt;
        }
        for (const QJsonValue &value : steps) {
            m_where = tr("命令“%1”的第 %2 步").arg(command.name).arg(command.steps.size() + 1);
            CommandStep step;
            if (!value.isObject()) {
                fail(tr("应是一个对象"));
                return std::nullopt;
            }
            // this-> is needed because the local step hides the method of that name.
            if (!this->step(value.toObject(), &step))
                return std::nullopt;
            command.steps.append(step);
        }
        m_where = tr("命令“%1”").arg(command.name);
        // Each step has passed by now; this looks at the command as a whole. The message is taken
        // as it is, without the place before it.
        if (const QString problem = problemOf(command); !problem.isEmpty()) {
            why = problem;
            return std::nullopt;
        }
        commands.append(command);
    }
    return commands;
}

QJsonObject checksumObject(const commands::ChecksumSpec &spec)
{
    QJsonObject object{{QStringLiteral("kind"), nameOf(kKinds, int(spec.kind))},
                       {QStringLiteral("form"), nameOf(kForms, int(spec.form))}};
    if (spec.from != 0)
        object.insert(QStringLiteral("from"), spec.from);
    if (spec.to != -1)
        object.insert(QStringLiteral("to"), spec.to);
    // The parameters are written in full even where they equal the reader's defaults; for the
    // other kinds they would be ignored on reading.
    if (spec.kind == ChecksumKind::Custom) {
        object.insert(QStringLiteral("width"), spec.custom.width);
        object.insert(QStringLiteral("poly"), hexNumber(spec.custom.polynomial));
        object.insert(QStringLiteral("init"), hexNumber(spec.custom.init));
        object.insert(QStringLiteral("refIn"), spec.custom.reflectIn);
        object.insert(QStringLiteral("refOut"), spec.custom.reflectOut);
        object.insert(QStringLiteral("xorOut"), hexNumber(spec.custom.xorOut));
    }
    return object;
}

QJsonObject stepObject(const CommandStep &step)
{
    QJsonObject object;
    switch (step.kind) {
    case CommandStep::Kind::SendText:
    case CommandStep::Kind::SendHex:
        object.insert(QLatin1String(step.kind == CommandStep::Kind::SendHex ? "sendHex" : "send"), step.text);
        // The table is searched by bytes here and by name in Reader::step(). Bytes that have no
        // row are written without a lineEnd, which reads back as none.
        for (const auto &[name, bytes] : kLineEnds) {
            if (bytes == step.lineEnd)
                object.insert(QStringLiteral("lineEnd"), QLatin1String(name));
        }
        if (step.checksum)
            object.insert(QStringLiteral("checksum"), checksumObject(*step.checksum));
        break;
    case CommandStep::Kind::Wait:
        object.insert(QStringLiteral("waitMs"), step.ms);
        break;
    case CommandStep::Kind::Expect:
        object.insert(QStringLiteral("expect"), step.text);
        object.insert(QStringLiteral("timeoutMs"), step.ms);
        break;
    }
    return object;
}

} // namespace

// Builds the file in memory only, as the counterpart of parseCommandFile(); it checks nothing, so
// limits such as kMostCommands are met only on reading.
QByteArray commandFileBytes(const QList<UserCommand> &commands)
{
    QJsonArray list;
    for (const UserCommand &command : commands) {
        QJsonArray steps;
        for (const CommandStep &step : command.steps)
            steps.append(stepObject(step));
        QJsonObject object{{QStringLiteral("name"), command.name}, {QStringLiteral("steps"), steps}};
        if (!command.key.isEmpty())
            object.insert(QStringLiteral("key"), command.key.toString(QKeySequence::PortableText));
        if (command.repeat != 1)
            object.insert(QStringLiteral("repeat"), command.repeat);
        if (command.periodMs != 0)
            object.insert(QStringLiteral("periodMs"), command.periodMs);
        list.append(object);
    }
    const QJsonObject file{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kCommandFileVersion},
                           {QStringLiteral("commands"), list}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

std::optional<QList<UserCommand>> parseCommandFile(const QByteArray &bytes, QString *why)
{
    const std::optional<QJsonObject> file = formatObject(bytes, kCommandFileMostBytes, kFormat, tr("命令文件"), why);
    if (!file)
        return std::nullopt;
    // One Reader for one file: its why and m_where keep what an earlier reading left in them.
    Reader reader;
    std::optional<QList<UserCommand>> commands = reader.commands(*file);
    if (!commands)
        *why = reader.why;
    return commands;
}

// The size limit is given to the reading as well as to the parsing, since parseCommandFile() can
// also be called with bytes from elsewhere.
std::optional<QList<UserCommand>> readCommandFile(const QString &path, QString *why)
{
    const std::optional<QByteArray> bytes = readSmallFile(path, kCommandFileMostBytes, tr("命令文件"), why);
    if (!bytes)
        return std::nullopt;
    return parseCommandFile(*bytes, why);
}

bool writeCommandFile(const QString &path, const QList<UserCommand> &commands, QString *why)
{
    // The folder may not exist yet when commands are first saved; mkpath() makes the missing
    // parents too, and does nothing where they exist.
    QDir().mkpath(QFileInfo(path).path());
    return writeWholeFile(path, commandFileBytes(commands), why);
}

} // namespace console
