// The dialog's face: the fonts laid beside the built program load for this process, the dialog
// then draws in Liberation Sans with every letter, and message boxes draw in the same face.
#include "answer_every_box.h"
#include "dialog_font.h"
#include "frm_transfer.h"
#include "login.h"
#include "qt_message_boxes.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString BundledFonts = QStringLiteral(BUNDLED_FONTS_FOLDER);
const QString DialogFace = QStringLiteral("Liberation Sans");

} // namespace

class TestDialogFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(LoadBundledFonts(BundledFonts), QStringList{DialogFace});
        UseDialogFaceEverywhere();
    }

    // Letters that went missing where the dialog fell back to a face without them.
    void dialogDrawsEveryLetterInItsFace()
    {
        KvorraLib::ComponentRegistry components;
        AnswerEveryBox boxes;
        frmTransfer dialog(components, boxes);
        QCOMPARE(QFontInfo(dialog.font()).family(), DialogFace);
        const QFontMetrics metrics(dialog.font());
        for (const QChar letter : QStringLiteral("IÆØÅæøå«»–"))
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
        // Every control draws in the dialog's face and size, the id boxes with a font of their
        // own (no optional shaping) among them.
        const QFontInfo dialogFace(dialog.font());
        for (const QWidget *control : dialog.findChildren<QWidget *>()) {
            const QFontInfo face(control->font());
            QVERIFY2(face.family() == dialogFace.family() &&
                         face.pointSizeF() == dialogFace.pointSizeF(),
                     qPrintable(control->objectName() + u' ' + face.family()));
        }
    }

    void messageBoxesDrawInTheDialogsFace()
    {
        const std::unique_ptr<QMessageBox> box = QtMessageBoxes::build(
            {QStringLiteral("Er du HELT sikker? 100%?"), QStringLiteral("Vet du hva du gjør?"),
             MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo},
            nullptr);
        auto *label = box->findChild<QWidget *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(QFontInfo(label->font()).family(), DialogFace);
        QCOMPARE(QFontInfo(box->font()).pointSizeF(), QFontInfo(QFont()).pointSizeF());
    }

    // Files that are no fonts, and folders that hold none, add nothing and stop nothing.
    void foldersWithoutFontsAddNothing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(LoadBundledFonts(folder.filePath(QStringLiteral("missing"))), QStringList());
        QFile notAFont(folder.filePath(QStringLiteral("broken.ttf")));
        QVERIFY(notAFont.open(QIODevice::WriteOnly));
        notAFont.write("not a font");
        notAFont.close();
        QCOMPARE(LoadBundledFonts(folder.path()), QStringList());
    }
};

QTEST_MAIN(TestDialogFont)
#include "test_dialog_font.moc"
