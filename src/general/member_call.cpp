/*
 * Carries out late-bound property reads and method calls on Qt's meta-object system. CallMethod
 * picks a method by name and argument count and converts each argument into a vector. The
 * QGenericArgument pointers refer into that vector, so it must stay alive until invoke returns.
 * CallMethod then builds a return slot and invokes the method directly on the calling thread.
 * ReadProperty and CallMethod both wrap their result in an AnyValue, which ToInt32 can narrow to a
 * 32-bit integer.
 */
#include "member_call.h"

#include <QLocale>
#include <QMetaMethod>
#include <QObject>

#include <array>
#include <stdexcept>
#include <vector>

namespace Sub_mini::MemberCall {

namespace {

constexpr int MaximumArguments = 10;

[[noreturn]] void throwMemberFailure(const char *what, const char *name)
{
    throw std::invalid_argument(std::string(what) + ": " + name);
}

void requireObject(const QObject *object, const char *name)
{
    if (!object)
        throwMemberFailure("Object variable not set, calling", name);
}

QMetaMethod findMethod(const QObject *object, const char *name, qsizetype argumentCount)
{
    const QMetaObject *meta = object->metaObject();
    const QByteArray wantedName(name);
    // The search counts down from the last index, and the meta-object lists a class's methods
    // after its bases'. So among overloads with the same name and count, the most derived
    // declaration is found first.
    for (int index = meta->methodCount() - 1; index >= 0; --index) {
        const QMetaMethod method = meta->method(index);
        const bool callable =
            method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot;
        if (callable && method.name() == wantedName && method.parameterCount() == argumentCount)
            return method;
    }
    throwMemberFailure("Object doesn't support this property or method", name);
}

// Each argument converted to its parameter's type; QVariant parameters keep the argument whole.
std::vector<QVariant> convertArguments(const QMetaMethod &method, const QVariantList &arguments)
{
    std::vector<QVariant> converted;
    converted.reserve(arguments.size());
    for (int index = 0; index < arguments.size(); ++index) {
        QVariant value = arguments.at(index);
        const QMetaType type = method.parameterMetaType(index);
        // convert changes the value in place to the parameter type, so an int 1 passed to a double
        // parameter arrives as 1.0. A QVariant parameter is left unconverted so the callee
        // receives the variant itself.
        if (type.id() != QMetaType::QVariant && !value.convert(type))
            throwMemberFailure("Type mismatch in an argument of", method.name().constData());
        converted.push_back(std::move(value));
    }
    return converted;
}

QGenericArgument genericArgument(const QMetaMethod &method, int index, const QVariant &value)
{
    // A QVariant parameter receives a pointer to the variant; any other parameter receives a
    // pointer to the variant's own data under that type's name.
    if (method.parameterMetaType(index).id() == QMetaType::QVariant)
        return QGenericArgument("QVariant", &value);
    return QGenericArgument(value.metaType().name(), value.constData());
}

} // namespace

AnyValue ReadProperty(const QObject *object, const char *name)
{
    requireObject(object, name);
    const bool declared = object->metaObject()->indexOfProperty(name) >= 0;
    if (!declared && !object->dynamicPropertyNames().contains(name))
        throwMemberFailure("Object doesn't support this property or method", name);
    return AnyValue::fromVariant(object->property(name));
}

AnyValue CallMethod(QObject *object, const char *name, const QVariantList &arguments)
{
    requireObject(object, name);
    // invoke accepts at most ten arguments, so more are refused before any lookup. Unused slots
    // stay default-constructed QGenericArgument values.
    if (arguments.size() > MaximumArguments)
        throwMemberFailure("Too many arguments for", name);
    const QMetaMethod method = findMethod(object, name, arguments.size());
    const std::vector<QVariant> converted = convertArguments(method, arguments);
    std::array<QGenericArgument, MaximumArguments> generic{};
    for (int index = 0; index < int(converted.size()); ++index)
        generic[index] = genericArgument(method, index, converted[index]);

    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    // invoke needs a default-constructed value of a non-void, non-QVariant return type to write
    // into. A QVariant return writes the variant itself, and a void return leaves result invalid,
    // which reads as empty.
    if (returnType.id() != QMetaType::Void && returnType.id() != QMetaType::QVariant)
        result = QVariant(returnType);
    QGenericReturnArgument returnArgument;
    if (returnType.id() == QMetaType::QVariant)
        returnArgument = QGenericReturnArgument("QVariant", &result);
    else if (returnType.id() != QMetaType::Void)
        returnArgument = QGenericReturnArgument(returnType.name(), result.data());

    const bool called = method.invoke(object, Qt::DirectConnection, returnArgument, generic[0],
                                      generic[1], generic[2], generic[3], generic[4], generic[5],
                                      generic[6], generic[7], generic[8], generic[9]);
    if (!called)
        throwMemberFailure("The call failed", name);
    return AnyValue::fromVariant(result);
}

qint32 ToInt32(const AnyValue &value)
{
    switch (value.kind()) {
    case AnyValue::Kind::Empty:
        return 0;
    case AnyValue::Kind::Number:
        return value.numberAsFixed().toInt32();
    case AnyValue::Kind::Boolean:
        return value.truth() ? -1 : 0;
    case AnyValue::Kind::Date:
        return FixedNumber::fromDouble(value.date().serial()).toInt32();
    case AnyValue::Kind::Text: {
        bool isNumber = false;
        // A text is trimmed and read by the default locale, then rounded like a number, so " 12,5
        // " under a comma-decimal locale gives 12 (half to even).
        const double number = QLocale().toDouble(value.text().trimmed(), &isNumber);
        if (!isNumber)
            break;
        return FixedNumber::fromDouble(number).toInt32();
    }
    case AnyValue::Kind::Null:
    case AnyValue::Kind::Error:
    case AnyValue::Kind::Object:
        break;
    }
    throw std::invalid_argument("Type mismatch: the value is not a number");
}

} // namespace Sub_mini::MemberCall
