// Descriptions from the database shown as they are: no character can hide, break the line or
// reorder the text around it, so a description cannot pass for another setting's. The stored
// value stays as it was.
#include "dialog_fixture.h"
#include "visible_text.h"

class TestVisibleText : public QObject
{
    Q_OBJECT

private slots:
    void visibleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "120"
                               << "120";
        QTest::newRow("letters of other scripts stay") << "Lønn ÆØÅ 計算 😀"
                                                       << "Lønn ÆØÅ 計算 😀";
        QTest::newRow("CR LF and other digits")
            << QStringLiteral("120\r\n999") << QStringLiteral("120\u240D\u240A999");
        QTest::newRow("tab, NUL and DEL")
            << QString::fromUtf16(u"1\t2\0003\x7f", 6) << QStringLiteral("1\u24092\u24003\u2421");
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202E021") << QStringLiteral("<U+202E>021");
        QTest::newRow("isolates and marks")
            << QStringLiteral("1\u20662\u200F3\u200B") << "1<U+2066>2<U+200F>3<U+200B>";
        QTest::newRow("C1 control and line separator")
            << QStringLiteral("1\u00852\u2028") << "1<U+0085>2<U+2028>";
        QTest::newRow("a lone surrogate is replaced")
            << QStringLiteral("12") + QChar(0xD800) + u'3' << QStringLiteral("12\uFFFD3");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF120") << "<U+FEFF>120";
        QTest::newRow("right-to-left letters are isolated")
            << QStringLiteral("שכר 12") << QStringLiteral("\u2068שכר 12\u2069");
        QTest::newRow("Arabic digits are isolated")
            << QStringLiteral("١٢٠") << QStringLiteral("\u2068١٢٠\u2069");
    }
    void visibleText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(VisibleText(text), shown);
    }

    // A payroll type that would read as "Lønnsart 120 (Klient/system)" and a line of its own is
    // shown with its characters visible, and the database still holds it unchanged.
    void dialogShowsTheStoredText()
    {
        DialogFixture fixture;
        fixture.createSampleClients();
        const QString stored = QStringLiteral("120 (Klient/system)\r\n\u202E999");
        fixture.store().run(ClientStore::Part::Client, 1001, 2026,
                            "UPDATE Payroll SET SalaryType = '120 (Klient/system)' || char(13, 10, "
                            "8238) || '999' WHERE id = 150");
        fixture.openDialog();
        fixture.driver().connectTo(1001, 2026);
        fixture.driver().paste("txtGrid_FROM", "150");

        // Too long for the label: the whole of it is in the tooltip.
        QLabel *label = fixture.driver().label("lbl_FROM_Text");
        QCOMPARE(label->toolTip(),
                 QStringLiteral("Lønnsart 120 (Klient/system)\u240D\u240A<U+202E>999 "
                                "(Klient/system)"));
        QVERIFY2(label->toolTip().startsWith(label->text().chopped(1)), qPrintable(label->text()));
        QCOMPARE(fixture.store().pairs(ClientStore::Part::Client, 1001, 2026,
                                       "SELECT id, SalaryType FROM Payroll WHERE id = 150"),
                 QStringList{"150:" + stored});
        QVERIFY(fixture.boxes.asked.isEmpty());
    }
};

QTEST_MAIN(TestVisibleText)
#include "test_visible_text.moc"
