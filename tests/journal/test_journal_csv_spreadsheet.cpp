// The CSV export opened by a real spreadsheet program: LibreOffice Calc, headless, reads the file
// as a Norwegian user's would (";" between fields, UTF-8) with formulas evaluated, and writes what
// it read as a flat OpenDocument spreadsheet. Transfers whose user names a hand-written journal
// line made formulas (a link, a command, arithmetic, a function after "@", after a tab or a
// carriage return) give no formula cell: each name is a text cell, as exported.
#include "journal.h"
#include "journal_csv.h"
#include "written_journal.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Journal;

namespace {

const QStringList HostileUsers = {"=HYPERLINK(\"http://example.invalid\";\"klikk\")",
                                  "=cmd|' /C calc'!A0",
                                  "+1+1",
                                  "-2+3",
                                  "@SUM(1+1)",
                                  "\t=1+1",
                                  "\r=1+1",
                                  "=1+1;=2+2",
                                  "ola"};

// The spreadsheet's cells, row by row, each as its text; a formula cell as "formula:" and its
// formula.
QList<QStringList> Cells(const QByteArray &flatSpreadsheet)
{
    QList<QStringList> rows;
    QXmlStreamReader xml(flatSpreadsheet);
    const QString formula = QStringLiteral("table:formula");
    QString cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == u"table:table-row")
            rows.append(QStringList());
        else if (xml.isStartElement() && xml.qualifiedName() == u"table:table-cell")
            cell = xml.attributes().hasAttribute(formula)
                       ? QStringLiteral("formula:") + xml.attributes().value(formula).toString()
                       : QString();
        else if (xml.isStartElement() && xml.qualifiedName() == u"text:p")
            cell += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.qualifiedName() == u"table:table-cell")
            rows.last().append(cell);
    }
    return rows;
}

} // namespace

class TestJournalCsvSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void hostileUserNamesStayText()
    {
        const QString calc = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (calc.isEmpty() && QFile::exists(QStringLiteral("/etc/debian_version")))
            QFAIL("LibreOffice Calc (soffice) is missing: scripts/setup.sh test installs it");
        if (calc.isEmpty())
            QSKIP("LibreOffice Calc (soffice) is not installed, and this system has no Debian "
                  "packages for scripts/setup.sh to install it from");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QByteArray journal;
        for (qsizetype index = 0; index < HostileUsers.size(); ++index) {
            TransferStart start = SampleStart(1001, 2026, 150, 200, false);
            start.transferId = QString::number(index);
            journal += StartedLine(
                start,
                QStringLiteral("2026-03-02T09:14:%1.000Z").arg(59 - index, 2, 10, QLatin1Char('0')),
                HostileUsers[index]);
        }
        Contents contents;
        ReadJournalBytes(journal, QStringLiteral("hostile.jsonl"), contents);
        QCOMPARE(contents.transfers.size(), HostileUsers.size());
        QList<const TransferRecord *> records;
        for (const TransferRecord &record : contents.transfers)
            records.append(&record);
        const QString csv = folder.filePath(QStringLiteral("overforinger.csv"));
        WriteFile(csv, TransfersCsv(records));

        QProcess converter;
        converter.setWorkingDirectory(folder.path());
        // Separator ";", text in quotes, UTF-8, from line 1; the twelfth field evaluates formulas.
        converter.start(calc, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("--convert-to"), QStringLiteral("fods"),
                               QStringLiteral("--infilter=CSV:59,34,76,1,,0,false,false,false,"
                                              "false,false,true"),
                               QStringLiteral("--outdir"), folder.path(), csv});
        QVERIFY(converter.waitForFinished(120000));
        QFile converted(folder.filePath(QStringLiteral("overforinger.fods")));
        QVERIFY2(converted.open(QIODevice::ReadOnly), converter.readAllStandardError().constData());
        const QList<QStringList> rows = Cells(converted.readAll());

        QVERIFY(rows.size() > HostileUsers.size());
        QCOMPARE(rows[0].value(1), QStringLiteral("Bruker og maskin"));
        for (qsizetype index = 0; index < HostileUsers.size(); ++index) {
            const QString user = HostileUsers[index];
            const QStringList row = rows[index + 1];
            for (const QString &cell : row)
                QVERIFY2(!cell.startsWith(QStringLiteral("formula:")), qPrintable(cell));
            QString shown = (user == u"ola" ? QString() : QStringLiteral("'")) + user +
                            QStringLiteral(" på ") + QSysInfo::machineHostName();
            // The spreadsheet keeps a tab and a line break as layout, outside the cell's text.
            QCOMPARE(row.value(1), shown.remove(u'\t').remove(u'\r'));
        }
    }
};

QTEST_GUILESS_MAIN(TestJournalCsvSpreadsheet)
#include "test_journal_csv_spreadsheet.moc"
