// The window and its controls: positions and sizes are the design's twips, converted to pixels
// at the screen's logical resolution.
#include "dialog_font.h"
#include "frm_transfer.h"
#include "label_colour.h"
#include "twips_geometry.h"
#include "window_icon.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidthTwips = 6450;
constexpr int ClientHeightTwips = 4950;

} // namespace

void frmTransfer::CreateControls()
{
    setWindowTitle(QStringLiteral("Overføring av lønnsinnstilling"));
    setWindowIcon(TransferWindowIcon());
    setFont(TransferDialogFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    const Sub_mini::TwipsPerPixel perPixel = Sub_mini::TwipsPerPixelOf(*screen());
    setFixedSize(Sub_mini::TwipsToPixels(ClientWidthTwips, perPixel.x),
                 Sub_mini::TwipsToPixels(ClientHeightTwips, perPixel.y));

    QLabel *lblClient = AddLabel("lblClient", QStringLiteral("Klientnr"), {120, 120, 2055, 255});
    txtClientNumber = AddTextBox("txtClientNumber", {2280, 120, 1455, 285}, lblClient);
    cmdConnect = AddButton("cmdConnect", QStringLiteral("Koble til"), {3960, 240, 1455, 375});
    QLabel *lblYear = AddLabel("lblYear", QStringLiteral("Årstall"), {120, 480, 2055, 255});
    txtYear = AddTextBox("txtYear", {2280, 480, 1455, 285}, lblYear);
    AddLabel("lblStatusText", QStringLiteral("Database:"), {120, 960, 1095, 255});
    lblDBstatus = AddLabel("lblDBstatus", QString(), {1320, 960, 5055, 255});
    AddLine("Line2", {120, 1440, 6180, 0});
    QLabel *lblFrom = AddLabel("lblFrom", QStringLiteral("FRA gridcol"), {120, 1680, 2055, 255});
    txtGrid_FROM = AddTextBox("txtGrid_FROM", {2280, 1680, 1455, 285}, lblFrom);
    lbl_FROM_Text = AddLabel("lbl_FROM_Text", QString(), {3840, 1680, 2535, 255});
    SetTextColour(lbl_FROM_Text, DescriptionBlue);
    QLabel *lblTo = AddLabel("lblTo", QStringLiteral("TIL gridcol"), {120, 2040, 2055, 255});
    txtGRID_to = AddTextBox("txtGRID_to", {2280, 2040, 1455, 285}, lblTo);
    lbl_TO_Text = AddLabel("lbl_TO_Text", QString(), {3840, 2040, 2535, 255});
    SetTextColour(lbl_TO_Text, DescriptionBlue);
    chkDelete = new QCheckBox(QStringLiteral("Slett FRA gridcol etter overføring"), this);
    Place(chkDelete, "chkDelete", {120, 2400, 3735, 255});
    cmdTransfer = AddButton("cmdTransfer", QStringLiteral("Overfør"), {2280, 2760, 1455, 375});
    AddLabel("lblheader", QStringLiteral("Status for overføring"), {120, 2880, 1575, 255});
    AddLine("Line1", {120, 3240, 6180, 0});
    lblTransferStatus = AddLabel("lblTransferStatus", QString(), {120, 3480, 6135, 1335});
    lblTransferStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTransferStatus->setWordWrap(true);

    SetTabOrder();
    txtClientNumber->setFocus();
}

void frmTransfer::Place(QWidget *control, const char *name, const TwipsBox &box)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(PixelRect(box, Sub_mini::TwipsPerPixelOf(*screen())));
}

QLabel *frmTransfer::AddLabel(const char *name, const QString &text, const TwipsBox &box)
{
    auto *label = new QLabel(text, this);
    // Captions carry texts from the database: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    Place(label, name, box);
    // The dialog has no layout: at a fixed size, a label whose text changes on every keystroke
    // asks none of its parent.
    label->setFixedSize(label->size());
    return label;
}

// The caption beside a box is its buddy: screen readers take the box's name from it.
QLineEdit *frmTransfer::AddTextBox(const char *name, const TwipsBox &box, QLabel *caption)
{
    auto *textBox = new QLineEdit(this);
    textBox->setAlignment(Qt::AlignRight);
    // The boxes hold numbers, which need none of the optional shaping (kerning, ligatures) that
    // Qt otherwise works out for the whole text on every keystroke; a script that must be shaped
    // still is.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    textBox->setFont(unshaped);
    caption->setBuddy(textBox);
    Place(textBox, name, box);
    return textBox;
}

QPushButton *frmTransfer::AddButton(const char *name, const QString &text, const TwipsBox &box)
{
    auto *button = new QPushButton(text, this);
    Place(button, name, box);
    return button;
}

// A horizontal rule drawn through the box's top edge.
void frmTransfer::AddLine(const char *name, const TwipsBox &box)
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Place(line, name, box);
    line->setFixedHeight(2);
}

void frmTransfer::SetTabOrder()
{
    QWidget *const order[] = {txtClientNumber, txtYear,     cmdConnect, txtGrid_FROM,
                              txtGRID_to,      cmdTransfer, chkDelete};
    for (std::size_t index = 1; index < std::size(order); ++index)
        setTabOrder(order[index - 1], order[index]);
}
