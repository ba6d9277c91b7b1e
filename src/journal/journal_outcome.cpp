/*
 * Maps an Outcome to its two texts: the Norwegian label users see and the English word the journal
 * records. RecordedNames is the single table for both directions, with RecordedOutcome looking up
 * the word to write and OutcomeOfEnded the outcome read back, so a pair added there is both
 * written and recognised.
 */
#include "journal_outcome.h"

namespace Journal {

namespace {

struct Named
{
    Outcome outcome;
    const char16_t *recorded;
};

// Unfinished has no pair, so RecordedOutcome gives it an empty string and no recorded word leads
// to it.
constexpr Named RecordedNames[] = {{Outcome::Done, u"committed"},
                                   {Outcome::RolledBack, u"rolled back"},
                                   {Outcome::Refused, u"refused"},
                                   {Outcome::MovedSourceKept, u"moved, source kept"},
                                   {Outcome::Unknown, u"unknown"}};

} // namespace

QString OutcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("Fullført");
    case Outcome::RolledBack:
        return QStringLiteral("Rullet tilbake");
    case Outcome::Refused:
        return QStringLiteral("Avvist");
    case Outcome::MovedSourceKept:
        return QStringLiteral("Flyttet, ikke slettet");
    case Outcome::Unknown:
        return QStringLiteral("UKJENT");
    case Outcome::Unfinished:
        return QStringLiteral("UAVSLUTTET");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString RecordedOutcome(Outcome outcome)
{
    for (const Named &named : RecordedNames) {
        if (named.outcome == outcome)
            return QString::fromUtf16(named.recorded);
    }
    return {};
}

// An outcome this reader does not know is shown as unknown rather than as any that it is not.
Outcome OutcomeOfEnded(const QString &recordedOutcome)
{
    for (const Named &named : RecordedNames) {
        // An exact, case-sensitive comparison: "Committed" falls through to Unknown.
        if (recordedOutcome == QStringView(named.recorded))
            return named.outcome;
    }
    return Outcome::Unknown;
}

} // namespace Journal
