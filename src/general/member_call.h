// Late-bound access to members of objects that callers hand in, on Qt's meta-object system.
//
// Properties are Q_PROPERTY declarations or dynamic properties. Methods are Q_INVOKABLE members
// or slots, found by name and argument count; among overloads with the same count the most
// derived class's declaration wins. Arguments are handed over by value, each converted to the
// declared parameter type (a QVariant parameter takes the argument as it is), so nothing a member
// does to its arguments reaches the caller. Every failure throws std::invalid_argument.
#pragma once

#include "sub_mini_core.h"

#include <QVariantList>

namespace Sub_mini::MemberCall {

// The property's value; throws when the object is null or has no such property.
AnyValue ReadProperty(const QObject *object, const char *name);

// The method's result, or empty for a method that returns nothing. Throws when the object is
// null, has no such method, an argument does not convert or the call fails; an exception thrown
// by the method itself passes through unchanged.
AnyValue CallMethod(QObject *object, const char *name, const QVariantList &arguments);

// A result read as a 32-bit integer: numbers, truth values and dates round half to even, a text
// counts when it reads as a number under the default locale, empty is 0. Throws
// std::invalid_argument for anything else and std::overflow_error outside the 32-bit range.
qint32 ToInt32(const AnyValue &value);

} // namespace Sub_mini::MemberCall
