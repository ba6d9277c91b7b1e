// Times the module routines that callers run in loops against the Qt routine doing the nearest
// job on the same inputs, in alternating rounds, and prints each as a ratio: the ratios compare
// across machines, the absolute times do not. Run: bench_conversions [--rounds N]
#include "bench_timing.h"
#include "sub_mini.h"
#include "text.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <cstring>
#include <functional>

namespace {

volatile double sink = 0;

// Nanoseconds per call of one round of `calls` calls over the inputs in turn.
std::vector<double> nanosecondsPerCall(const std::function<void(const QString &)> &call,
                                       const QStringList &inputs, int calls)
{
    const Bench::Stopwatch stopwatch;
    for (int i = 0; i < calls; ++i)
        call(inputs[i % inputs.size()]);
    return {stopwatch.elapsedMicroseconds() * 1000 / calls};
}

void compare(const std::string &what, const QStringList &inputs,
             const std::function<void(const QString &)> &subject,
             const std::function<void(const QString &)> &baseline, int calls, int rounds,
             double target)
{
    const Bench::Medians medians =
        Bench::timeInterleaved([&] { return nanosecondsPerCall(subject, inputs, calls); },
                               [&] { return nanosecondsPerCall(baseline, inputs, calls); }, rounds);
    Bench::printRow(what, medians, "ns", target);
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc == 3 && std::strcmp(argv[1], "--rounds") == 0 ? std::atoi(argv[2]) : 9;
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    const QLocale locale;

    // What users type into the number boxes: plain ids, grouped amounts, decimals.
    const QStringList typedNumbers = {QStringLiteral("557"), QStringLiteral(" 1 234 567,8912 "),
                                      QStringLiteral("-42,5"), QStringLiteral("2026"),
                                      QStringLiteral("100000")};
    compare(
        "Sub_mini::ToNumber on typed numbers, vs QLocale::toDouble", typedNumbers,
        [](const QString &text) { sink = double(Sub_mini::ToNumber(text).scaled()); },
        [&](const QString &text) { sink = locale.toDouble(text.trimmed()); }, 100000, rounds, 1.5);

    const QStringList dateTexts = {QStringLiteral("31.12.2009"), QStringLiteral("1.2.2026"),
                                   QStringLiteral("29.02.2024"), QStringLiteral("15.06.1999")};
    compare(
        "Sub_mini::ParseDateText on date texts, vs QDate::fromString", dateTexts,
        [](const QString &text) { sink = Sub_mini::ParseDateText(text).serial(); },
        [](const QString &text) {
            sink = QDate::fromString(text, QStringLiteral("d.M.yyyy")).toJulianDay();
        },
        50000, rounds, 1.5);

    const QStringList dateTimes = {QStringLiteral("31.12.2009 13:45")};
    compare(
        "Sub_mini::ToDate on a date with time, vs QLocale::toDateTime", dateTimes,
        [](const QString &text) { sink = Sub_mini::ToDate(text).serial(); },
        [&](const QString &text) {
            sink = locale.toDateTime(text, QStringLiteral("dd.MM.yyyy HH:mm")).isValid();
        },
        20000, rounds, 0);

    QString longText;
    for (int i = 0; i < 2000; ++i)
        longText += QStringLiteral("31.12.2009;");
    compare(
        "Text::ReplaceAll (2000 occurrences), vs QString::replace", {longText},
        [](const QString &text) {
            sink = Text::ReplaceAll(text, QStringLiteral("."), QStringLiteral("/")).size();
        },
        [](const QString &text) { sink = QString(text).replace(u'.', u'/').size(); }, 200, rounds,
        0);
    return 0;
}
