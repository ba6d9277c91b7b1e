// What a screen reader hears from the status labels: every change of "Database:" and of the
// transfer log reaches the accessibility bridge as a name change carrying the new text. Runs on a
// real X server with the desktop's accessibility bus (run_with_screen_reader_bus.sh), because Qt
// sends nothing while no bridge is listening.
#include "dialog_cases.h"

#include <QAccessible>

namespace {

struct Announcement
{
    QString label;
    QString text;
    friend bool operator==(const Announcement &, const Announcement &) = default;
};

QList<Announcement> heard;

void recordStatusAnnouncement(QAccessibleEvent *event)
{
    auto *label = qobject_cast<QLabel *>(event->object());
    if (event->type() == QAccessible::NameChanged && label)
        heard.append({label->objectName(), label->text()});
}

QList<Announcement> heardFrom(const QString &label)
{
    QList<Announcement> from;
    for (const Announcement &announcement : heard)
        if (announcement.label == label)
            from.append(announcement);
    return from;
}

} // namespace

inline char *toString(const Announcement &announcement)
{
    return QTest::toString(announcement.label + QStringLiteral(": ") + announcement.text);
}

class TestScreenReaderAnnouncements : public DialogCases
{
    Q_OBJECT

public:
    explicit TestScreenReaderAnnouncements(DialogBackend backend)
        : DialogCases(backend, CaseStart::SampleClients)
    {
    }

private slots:
    void initTestCase()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                                  "no accessibility bridge came up on this display", 5000);
        QAccessible::installUpdateHandler(recordStatusAnnouncement);
    }
    void connectingAndDisconnectingAreAnnounced()
    {
        m_fixture->driver().connectTo(1001, 2026);
        const QString connected = m_fixture->driver().label("lblDBstatus")->text();
        QVERIFY(heardFrom("lblDBstatus").contains(Announcement{"lblDBstatus", connected}));

        heard.clear();
        m_fixture->driver().click("cmdConnect");
        const QString disconnected = m_fixture->driver().label("lblDBstatus")->text();
        QVERIFY(disconnected != connected);
        QCOMPARE(heardFrom("lblDBstatus").last(), (Announcement{"lblDBstatus", disconnected}));
    }

    void aRefusedLoginIsAnnounced()
    {
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Ok);
        m_fixture->driver().tryConnect(4040, 2026);
        const QString refused = m_fixture->driver().label("lblDBstatus")->text();
        QVERIFY(!refused.isEmpty());
        QCOMPARE(heardFrom("lblDBstatus").last(), (Announcement{"lblDBstatus", refused}));
    }

    // The log is announced as it grows, and the last announcement is the whole log.
    void theTransferLogIsAnnounced()
    {
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().type("txtGrid_FROM", QStringLiteral("150"));
        m_fixture->driver().type("txtGRID_to", QStringLiteral("600"));
        heard.clear();
        m_fixture->boxes.answerNext(MessageBoxes::Answer::Yes);
        m_fixture->driver().click("cmdTransfer");

        const QString log = m_fixture->driver().label("lblTransferStatus")->text();
        QVERIFY(log.contains(QStringLiteral("150")));
        const QList<Announcement> fromLog = heardFrom("lblTransferStatus");
        QVERIFY(!fromLog.isEmpty());
        QCOMPARE(fromLog.last(), (Announcement{"lblTransferStatus", log}));
    }

private:
    // Opens the dialog here, so that what its opening announces is heard too.
    void startCase() override
    {
        heard.clear();
        m_fixture->openDialog();
    }
};

DIALOG_TEST_MAIN(TestScreenReaderAnnouncements, DialogBackend::Sqlite)
#include "screen_reader_announcements.moc"
