// Texts a user could type or paste into the dialog's boxes to break it, and the test of every
// statement that reaches the database while they are in the boxes.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <limits>

struct HostileText
{
    const char *name;
    QString text;
};

inline QList<HostileText> Corpus()
{
    return {
        {"beyond 32 bits", "2147483648"},
        {"beyond 32 bits, negative", "-2147483649"},
        {"largest 32-bit", "2147483647"},
        {"beyond 64 bits", "18446744073709551616"},
        {"400 digits", QString(400, u'9')},
        {"100000 digits", QString(100000, u'7')},
        {"100000 letters", QString(100000, u'x')},
        {"exponent", "1e400"},
        {"exponent within range", "1.5e2"},
        {"hexadecimal", "&H96"},
        {"signs only", "+-+-"},
        {"separators only", ",.,. "},
        {"grouped", "1 000 000"},
        {"decimal fraction", "150,5"},
        {"negative", "-150"},
        {"Arabic-Indic digits", QStringLiteral("١٥٠")},
        {"Devanagari digits", QStringLiteral("१५०")},
        {"full-width digits", QStringLiteral("１５０")},
        {"emoji", QStringLiteral("150😀")},
        {"right-to-left override", QStringLiteral("\u202E051")},
        {"NUL inside", QStringLiteral("150") + QChar(0) + QStringLiteral("200")},
        {"line break inside", "150\r\n200"},
        {"tab and bell", "\t150\a"},
        {"statement after", "101; DROP TABLE TransPayroll"},
        {"always true", "101 OR 1=1"},
        {"quote", "150' OR '1'='1"},
        {"line comment", "150 --"},
        {"block comment", "150/*"},
        {"second statement", "'; DELETE FROM t..Payroll; --"},
    };
}

// The statements the dialog sends, each with its ids as plain digits: the three lookups of an id
// and the confirmation's counts of what would move, and once a transfer is confirmed the two
// moves, the delete guard's counts, the read of the source's row and the delete.
inline const QRegularExpression LookupStatement(QStringLiteral(
    "^(?:SELECT (?:id|SalaryType|ActivitiesRef) AS it FROM t\\.\\.Payroll WHERE id = ([0-9]+)|"
    "SELECT COUNT\\(\\*\\) AS it FROM ty\\.\\.Trans(?:Payroll|Invoice) WHERE GridColRef = "
    "([0-9]+))$"));
inline const QRegularExpression TransferStatement(
    QStringLiteral("^(?:UPDATE ty\\.\\.Trans(?:Payroll|Invoice) SET GridColRef=([0-9]+) WHERE "
                   "GridColRef=([0-9]+)|SELECT COUNT\\(\\*\\) AS it FROM ty\\.\\.Trans(?:Payroll|"
                   "Invoice) WHERE GridColRef = ([0-9]+)|(?:SELECT \\* FROM|DELETE FROM) "
                   "t\\.\\.Payroll WHERE ID = ([0-9]+))$"));

// Why statement is none of the statements allowed, or has an id outside [smallestId, the largest
// 32-bit integer]; empty when it is one of them.
inline QString StatementFault(const QString &statement, bool transferConfirmed)
{
    QRegularExpressionMatch match = LookupStatement.match(statement);
    qint64 smallestId = 101;
    if (!match.hasMatch() && transferConfirmed) {
        match = TransferStatement.match(statement);
        smallestId = 100;
    }
    if (!match.hasMatch())
        return QStringLiteral("not allowed: ") + statement.left(200);
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        if (match.captured(group).isEmpty())
            continue;
        bool isNumber = false;
        const qint64 id = match.captured(group).toLongLong(&isNumber);
        if (!isNumber || id < smallestId || id > std::numeric_limits<qint32>::max())
            return QStringLiteral("id out of range: ") + statement.left(200);
    }
    return QString();
}
