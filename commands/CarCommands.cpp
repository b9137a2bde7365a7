/*
 * Assembles each command by joining fixed JSON fragments around the caller's text through one
 * shared helper.
 */
#include "commands/CarCommands.h"

#include <initializer_list>

namespace commands {
namespace {

QByteArrayView motionPrefix(Motion motion)
{
    // The views point at string literals, which last for the whole program, so they stay valid
    // after the return.
    switch (motion) {
    case Motion::Forward:
        return R"({"Car":"Forward","Time":")";
    case Motion::Backward:
        return R"({"Car":"Backward","Time":")";
    case Motion::Brake:
        return R"({"Car":"Brake","Time":")";
    case Motion::Left:
        return R"({"Car":"Left","Time":")";
    case Motion::Right:
        return R"({"Car":"Right","Time":")";
    }
    // Reached only by a value outside the enumerators; motion() then yields just the duration and
    // the suffix.
    return {};
}

// A command text is its parts, one after the other, nothing between them.
QByteArray join(std::initializer_list<QByteArrayView> parts)
{
    QByteArray text;
    for (const QByteArrayView part : parts)
        text.append(part);
    return text;
}

constexpr QByteArrayView kMotionSuffix = R"("})";
// The speeds stand unquoted, unlike the duration: "250" and "300" give
// {"Car":"SetSpeed","Value":[250,300]}.
constexpr QByteArrayView kSpeedPrefix = R"({"Car":"SetSpeed","Value":[)";
constexpr QByteArrayView kSpeedSeparator = ",";
constexpr QByteArrayView kSpeedSuffix = "]}";

} // namespace

QByteArray motion(Motion motion, QByteArrayView duration)
{
    return join({motionPrefix(motion), duration, kMotionSuffix});
}

QByteArray setSpeed(QByteArrayView leftSpeed, QByteArrayView rightSpeed)
{
    return join({kSpeedPrefix, leftSpeed, kSpeedSeparator, rightSpeed, kSpeedSuffix});
}

} // namespace commands
