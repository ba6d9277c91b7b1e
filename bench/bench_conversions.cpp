// Times the module routines that callers run in loops against the Qt routine doing the nearest
// job, in the same run, and prints each as a ratio: the figures compare across machines, the
// absolute times do not. Run: build/bench/bench_conversions
#include "sub_mini.h"
#include "text.h"

#include <QLocale>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Best of several rounds, in nanoseconds per call: the least disturbed round is the figure.
double nanosecondsPerCall(const std::function<void()> &call, int callsPerRound)
{
    double best = 0;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i)
            call();
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        const double perCall = elapsed.count() / callsPerRound;
        if (round == 0 || perCall < best)
            best = perCall;
    }
    return best;
}

void report(const char *name, const std::function<void()> &subject, const char *baselineName,
            const std::function<void()> &baseline, int calls)
{
    const double baselineTime = nanosecondsPerCall(baseline, calls);
    const double subjectTime = nanosecondsPerCall(subject, calls);
    std::printf("%-44s %6.2fx  %s\n", name, subjectTime / baselineTime, baselineName);
}

volatile double sink = 0;

} // namespace

int main()
{
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    const QLocale locale;
    const QString typedNumber = QStringLiteral(" 1 234 567,8912 ");
    std::printf("%-44s %7s  %s\n", "routine", "ratio", "baseline");
    report(
        "Sub_mini::ToNumber (grouped decimal text)",
        [&] { sink = double(Sub_mini::ToNumber(typedNumber).scaled()); }, "QLocale::toDouble",
        [&] { sink = locale.toDouble(typedNumber.trimmed()); }, 200000);

    const QString dateText = QStringLiteral("31.12.2009 13:45");
    report(
        "Sub_mini::ToDate (short date with time)",
        [&] { sink = Sub_mini::ToDate(dateText).serial(); }, "QLocale::toDateTime",
        [&] { sink = locale.toDateTime(dateText, QStringLiteral("dd.MM.yyyy HH:mm")).isValid(); },
        50000);

    QString longText;
    for (int i = 0; i < 2000; ++i)
        longText += QStringLiteral("31.12.2009;");
    report(
        "Text::ReplaceAll (2000 occurrences)",
        [&] { sink = Text::ReplaceAll(longText, QStringLiteral("."), QStringLiteral("/")).size(); },
        "QString::replace", [&] { sink = QString(longText).replace(u'.', u'/').size(); }, 200);
    return 0;
}
