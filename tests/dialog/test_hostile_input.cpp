// Whatever a user types or pastes into the four boxes: every statement that reaches the database
// is one of the dialog's own with a plain integer id, nothing changes without a confirmed
// transfer, and the dialog goes on working afterwards.
#include "../login/sqlite_dump.h"
#include "dialog_fixture.h"
#include "hostile_texts.h"
#include "sample_rows.h"
#include "typed_number.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

namespace {

enum class Entry { Typed, Pasted };

// Texts longer than this are only pasted: typing them key by key takes too long.
constexpr qsizetype LongestTypedText = 400;

bool IsSetting(qint32 id)
{
    const QString prefix = QString::number(id) + u':';
    return id > 100 && std::any_of(SettingsBefore.begin(), SettingsBefore.end(),
                                   [&](const QString &row) { return row.startsWith(prefix); });
}

// Rows "id:reference" with every reference to from turned to to.
QStringList Moved(QStringList rows, qint32 from, qint32 to)
{
    return rows.replaceInStrings(QRegularExpression(QStringLiteral(":%1$").arg(from)),
                                 QStringLiteral(":%1").arg(to));
}

bool RefersTo(const QStringList &rows, qint32 id)
{
    return rows.filter(QRegularExpression(QStringLiteral(":%1$").arg(id))).size() > 0;
}

struct ClientRows
{
    QStringList payroll;
    QStringList invoice;
    QStringList settings;
};

// Client 1001's rows after a confirmed transfer with the delete ticked, from the ids the boxes
// read as: the source's transactions move when both ids are settings from 101 up, and the source
// is deleted once nothing refers to it. Ids of 100 or less, the same id twice, or a source that is
// no setting change nothing.
ClientRows AfterConfirmedTransfer(qint32 from, qint32 to)
{
    ClientRows rows{PayrollRowsBefore, InvoiceRowsBefore, SettingsBefore};
    if (to <= 100 || from == to || !IsSetting(from))
        return rows;
    if (IsSetting(to)) {
        rows.payroll = Moved(rows.payroll, from, to);
        rows.invoice = Moved(rows.invoice, from, to);
    }
    if (!RefersTo(rows.payroll, from) && !RefersTo(rows.invoice, from))
        rows.settings =
            rows.settings.filter(QRegularExpression(QStringLiteral("^(?!%1:)").arg(from)));
    return rows;
}

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    // One dialog for the refused cases; each compares the data with the data it started from.
    void initTestCase() { makeFixture(); }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        if (connected())
            m_fixture->driver().click("cmdConnect");
        m_fixture->driver().paste("txtGrid_FROM", QString());
        m_fixture->driver().paste("txtGRID_to", QString());
        m_fixture->trace = ComponentTrace();
        m_confirm = false;
        m_dataBefore = data();
    }

    void anyTextInAnyBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        for (const char *box : {"txtClientNumber", "txtYear", "txtGrid_FROM", "txtGRID_to"}) {
            for (const HostileText &hostile : Corpus()) {
                for (const Entry entry : {Entry::Typed, Entry::Pasted}) {
                    if (entry == Entry::Typed && hostile.text.size() > LongestTypedText)
                        continue;
                    QTest::addRow("%s, %s, %s", box, hostile.name,
                                  entry == Entry::Typed ? "typed" : "pasted")
                        << QString::fromLatin1(box) << hostile.text << int(entry);
                }
            }
        }
    }
    void anyTextInAnyBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, entry);
        const QByteArray boxName = box.toLatin1();
        const bool loginBox =
            box == QLatin1String("txtClientNumber") || box == QLatin1String("txtYear");
        if (loginBox) {
            m_fixture->driver().type("txtClientNumber", "1001");
            m_fixture->driver().type("txtYear", "2026");
            enter(boxName, text, Entry(entry));
            m_fixture->driver().click("cmdConnect");
            if (connected()) {
                m_fixture->driver().paste("txtGrid_FROM", "150");
                m_fixture->driver().paste("txtGRID_to", "200");
            }
        } else {
            m_fixture->driver().connectTo(1001, 2026);
            m_fixture->driver().paste("txtGrid_FROM", "150");
            m_fixture->driver().paste("txtGRID_to", "200");
            enter(boxName, text, Entry(entry));
        }
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(false);
        m_fixture->driver().click("cmdTransfer");

        verifyStatements(false);
        QCOMPARE(data(), m_dataBefore);
        verifyStillWorks();
    }

    // The same texts in the id boxes, with the transfer confirmed and the source to be deleted,
    // each on fresh files: whatever the boxes hold, the statements carry integer ids only, and
    // the rows are those of a transfer between the ids the boxes read as (from 600 to 200 but
    // for the hostile box).
    void confirmedTransfer_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        for (const char *box : {"txtGrid_FROM", "txtGRID_to"})
            for (const HostileText &hostile : Corpus())
                QTest::newRow(QByteArray(box) + ", " + hostile.name)
                    << QString::fromLatin1(box) << hostile.text;
    }
    void confirmedTransfer()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        makeFixture();
        const QStringList otherClient = dumpRows(m_fixture->dataFolder(), 2002, 2026);
        const bool hostileSource = box == QLatin1String("txtGrid_FROM");
        const ClientRows expected = AfterConfirmedTransfer(hostileSource ? TypedNumber(text) : 600,
                                                           hostileSource ? 200 : TypedNumber(text));
        m_confirm = true;
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().paste("txtGrid_FROM", "600");
        m_fixture->driver().paste("txtGRID_to", "200");
        m_fixture->driver().paste(box.toLatin1(), text);
        m_fixture->driver().control<QCheckBox>("chkDelete")->setChecked(true);
        m_fixture->driver().click("cmdTransfer");

        verifyStatements(true);
        verifyRows(m_fixture->store(), expected.payroll, expected.invoice, expected.settings);
        QCOMPARE(dumpRows(m_fixture->dataFolder(), 2002, 2026), otherClient);
        verifyStillWorks();
    }

private:
    // Fresh files of both clients and a dialog on them, its boxes answered with OK and the
    // confirmation as the case says.
    void makeFixture()
    {
        m_fixture.reset();
        m_fixture = std::make_unique<DialogFixture>();
        m_fixture->createSampleClients();
        m_fixture->openDialog();
        m_fixture->boxes.onAsk = [this](const MessageBoxes::Request &request) {
            if (request.buttons != MessageBoxes::Buttons::YesNo)
                m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
            else
                m_fixture->boxes.answerNext(m_confirm ? MessageBoxes::Answer::Yes
                                                      : MessageBoxes::Answer::No);
        };
    }

    void verifyStatements(bool transferConfirmed)
    {
        for (const QString &statement : std::as_const(m_fixture->trace.statements)) {
            const QString fault = StatementFault(statement, transferConfirmed);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void enter(const char *box, const QString &text, Entry entry)
    {
        if (entry == Entry::Pasted) {
            m_fixture->driver().paste(box, text);
            return;
        }
        m_fixture->driver().type(box, QString());
        QLineEdit *target = m_fixture->driver().box(box);
        for (const uint character : text.toUcs4())
            typeCharacter(target,
                          QString::fromUcs4(reinterpret_cast<const char32_t *>(&character), 1));
    }

    // One key press and release carrying the character, as a keyboard or an input method
    // sends characters that no key code names.
    static void typeCharacter(QWidget *target, const QString &character)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    bool connected() { return m_fixture->driver().button("cmdConnect")->text() == "Koble fra"; }

    // Every file of the data folder with every row of both clients' tables.
    QStringList data() const
    {
        const QString folder = m_fixture->dataFolder();
        return QDir(folder).entryList(QDir::Files, QDir::Name) + dumpRows(folder, 1001, 2026) +
               dumpRows(folder, 2002, 2026);
    }

    // Disconnects if need be, connects to client 2002, whose data no case changes, and
    // describes a setting.
    void verifyStillWorks()
    {
        if (connected())
            m_fixture->driver().click("cmdConnect");
        m_fixture->driver().connectTo(2002, 2026);
        QVERIFY(connected());
        m_fixture->driver().paste("txtGrid_FROM", "600");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 960 (Timeart 44)"));
    }

    std::unique_ptr<DialogFixture> m_fixture;
    QStringList m_dataBefore;
    bool m_confirm = false;
};

QTEST_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
