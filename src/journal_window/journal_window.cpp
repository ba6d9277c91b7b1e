/*
 * Builds the journal window's widgets and wires them to the loader, the table model and the CSV
 * export, all of which the window owns. open() starts the loader, whose progress drives a bar and
 * the status; its loaded signal reaches showLoaded, which fills the model and the damaged list and
 * then runs applyFilter to write the row count. Every change in a filter field rebuilds a Filter
 * from all the fields and hands it to the model. The export runs from the model's lists and
 * reports back through showExportProgress and showExported; showExported re-enables the export
 * button.
 */
#include "journal_window.h"

#include "journal_columns.h"
#include "journal_csv.h"
#include "journal_details.h"
#include "shown_text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Journal;

namespace {

// The order matches the combo box items after "Alle", so item n maps to Outcomes[n - 1] in
// applyFilter.
const QList<Outcome> Outcomes = {Outcome::Done,    Outcome::RolledBack,
                                 Outcome::Refused, Outcome::MovedSourceKept,
                                 Outcome::Unknown, Outcome::Unfinished};

QString WithoutMnemonic(QString caption)
{
    // Accessible names drop the & mnemonic marker, so "Åpne &mappe..." is read as "Åpne mappe...".
    return caption.remove(u'&');
}

// Each button gets an object name and an accessible name without the mnemonic. An empty key
// sequence gives no shortcut beyond the mnemonic.
QPushButton *AddButton(QHBoxLayout *layout, const QString &caption, const QString &name,
                       const QKeySequence &shortcut)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setShortcut(shortcut);
    button->setAccessibleName(WithoutMnemonic(caption));
    layout->addWidget(button);
    return button;
}

// A whole number typed in a filter field; nullopt for an empty field. ok is false for a text that
// is no number.
std::optional<qint32> NumberFilter(const QLineEdit *field, bool &ok)
{
    // The text is trimmed, so spaces around a number are accepted: " 7 " gives 7.
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint32 number = text.toInt(&isNumber);
    // ok can only turn false, so one bad field among several marks the whole filter. The bad field
    // itself counts as empty: "12a" gives nullopt and sets ok to false.
    ok = ok && isNumber;
    return isNumber ? std::optional(number) : std::nullopt;
}

// A day typed as yyyy-mm-dd, from its first or up to its last moment in local time.
QDateTime DayFilter(const QLineEdit *field, bool endOfDay, bool &ok)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return {};
    // Qt::ISODate takes yyyy-mm-dd. An impossible day, such as month 13, is invalid, and the field
    // is then left unused.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    ok = ok && day.isValid();
    if (!day.isValid())
        return {};
    // endOfDay makes a "to" day inclusive, using its last moment rather than the midnight that
    // starts it.
    return endOfDay ? day.endOfDay() : day.startOfDay();
}

// What could not be read, after the status: damaged lines and files that are no journal files
// are counted apart.
QString UnreadText(qint64 lines, qsizetype files)
{
    // Each count appears only when it is above zero; with both at zero the result is empty and
    // nothing is appended to the status. For example, 3 lines and 1 file give " 3 linjer og 1
    // filer kunne ikke leses: se listen nederst.".
    QStringList parts;
    if (lines > 0)
        parts.append(QStringLiteral("%1 linjer").arg(lines));
    if (files > 0)
        parts.append(QStringLiteral("%1 filer").arg(files));
    if (parts.isEmpty())
        return {};
    return QStringLiteral(" %1 kunne ikke leses: se listen nederst.")
        .arg(parts.join(QStringLiteral(" og ")));
}

QString ChooseFolder(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Åpne journalmappe"));
}

QString ChooseFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Åpne journalfil"), QString(),
        QStringLiteral("Overføringsjournal (*.jsonl);;Alle filer (*)"));
}

QString ChooseCsvFile(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Eksporter til CSV"),
                                        QStringLiteral("overforinger.csv"),
                                        QStringLiteral("CSV-fil (*.csv)"));
}

} // namespace

// The choosers default to the file dialogs, and setChoosers can replace all three.
JournalWindow::JournalWindow(QWidget *parent)
    : QWidget(parent), m_chooseFolder(ChooseFolder), m_chooseFile(ChooseFile),
      m_chooseCsvFile(ChooseCsvFile)
{
    setWindowTitle(QStringLiteral("Overføringsjournal"));
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout;
    connect(AddButton(buttons, QStringLiteral("Åpne &mappe..."), QStringLiteral("cmdOpenFolder"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QPushButton::clicked, this, [this] {
                // An empty path means the dialog was cancelled, and nothing is opened.
                if (const QString path = m_chooseFolder(this); !path.isEmpty())
                    open(path);
            });
    connect(AddButton(buttons, QStringLiteral("Åpne &fil..."), QStringLiteral("cmdOpenFile"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            &QPushButton::clicked, this, [this] {
                if (const QString path = m_chooseFile(this); !path.isEmpty())
                    open(path);
            });
    m_exportButton = AddButton(buttons, QStringLiteral("&Eksporter CSV..."),
                               QStringLiteral("cmdExport"), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_exportButton, &QPushButton::clicked, this, &JournalWindow::exportShown);
    connect(AddButton(buttons, QStringLiteral("&Kopier valgte"), QStringLiteral("cmdCopy"), {}),
            &QPushButton::clicked, this, &JournalWindow::copySelected);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(createFilters());

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("tblTransfers"));
    m_table->setAccessibleName(QStringLiteral("Overføringer"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table instead of moving between cells, which keeps the tab order set below.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The details follow the current row, not the selection, so moving with the keyboard updates
    // them too.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &JournalWindow::showSelectedDetails);
    // WidgetShortcut limits this Ctrl+C to when the table has focus, so copying in the details or
    // a filter field still copies text there.
    auto *copy = new QShortcut(QKeySequence::Copy, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &JournalWindow::copySelected);

    m_details = new QPlainTextEdit;
    m_details->setObjectName(QStringLiteral("txtDetails"));
    m_details->setAccessibleName(QStringLiteral("Detaljer om valgt overføring"));
    m_details->setReadOnly(true);
    m_damaged = new QPlainTextEdit;
    m_damaged->setObjectName(QStringLiteral("txtDamaged"));
    m_damaged->setAccessibleName(QStringLiteral("Skadede linjer"));
    m_damaged->setReadOnly(true);
    m_damaged->setPlaceholderText(QStringLiteral("Ingen skadede linjer."));
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_table);
    splitter->addWidget(m_details);
    splitter->addWidget(m_damaged);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 1);
    layout->addWidget(splitter, 1);

    auto *statusRow = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("barProgress"));
    m_progress->setAccessibleName(QStringLiteral("Lesing av journalen"));
    m_progress->hide();
    m_exportProgress = new QProgressBar;
    m_exportProgress->setObjectName(QStringLiteral("barExport"));
    m_exportProgress->setAccessibleName(QStringLiteral("Eksport til CSV"));
    m_exportProgress->hide();
    m_stopExportButton = new QPushButton(QStringLiteral("&Stopp eksporten"));
    m_stopExportButton->setObjectName(QStringLiteral("cmdStopExport"));
    m_stopExportButton->setAccessibleName(QStringLiteral("Stopp eksporten"));
    m_stopExportButton->hide();
    // Stop goes straight to the export; the window learns of it only through finished, with
    // stopped set.
    connect(m_stopExportButton, &QPushButton::clicked, &m_export, &CsvExport::stop);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress);
    statusRow->addWidget(m_exportProgress);
    statusRow->addWidget(m_stopExportButton);
    layout->addLayout(statusRow);
    const QList<QWidget *> tabOrder{m_client,  m_year,   m_setting, m_user,    m_fromDate, m_toDate,
                                    m_outcome, m_search, m_table,   m_details, m_damaged};
    // Each step chains one widget to the next, so starting at 1 links every neighbouring pair in
    // the list.
    for (qsizetype index = 1; index < tabOrder.size(); ++index)
        setTabOrder(tabOrder[index - 1], tabOrder[index]);

    connect(&m_loader, &JournalLoader::progress, this, [this](int done, int total) {
        // The range is set on every report, because the total is only known from the loader's
        // reports.
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        setStatus(QStringLiteral("Leser journalfil %1 av %2 ...").arg(done).arg(total));
    });
    connect(&m_loader, &JournalLoader::loaded, this, &JournalWindow::showLoaded);
    connect(&m_export, &CsvExport::progress, this, &JournalWindow::showExportProgress);
    connect(&m_export, &CsvExport::finished, this, &JournalWindow::showExported);
    // Room for the table at first, but never more than the screen has, title bar included.
    resize(QSize(1100, 720).boundedTo(screen()->availableGeometry().size() * 9 / 10));
}

QWidget *JournalWindow::createFilters()
{
    auto *filters = new QWidget;
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    m_client = addFilterField(grid, 0, 0, QStringLiteral("K&lient:"), QStringLiteral("txtClient"));
    m_year = addFilterField(grid, 0, 2, QStringLiteral("&År:"), QStringLiteral("txtYear"));
    m_setting = addFilterField(grid, 0, 4, QStringLiteral("&Gridcol (FRA eller TIL):"),
                               QStringLiteral("txtSetting"));
    m_user = addFilterField(grid, 0, 6, QStringLiteral("&Bruker:"), QStringLiteral("txtUser"));
    m_fromDate =
        addFilterField(grid, 1, 0, QStringLiteral("Fra &dato:"), QStringLiteral("txtFromDate"));
    m_toDate =
        addFilterField(grid, 1, 2, QStringLiteral("&Til dato:"), QStringLiteral("txtToDate"));
    m_fromDate->setPlaceholderText(QStringLiteral("åååå-mm-dd"));
    m_toDate->setPlaceholderText(QStringLiteral("åååå-mm-dd"));

    auto *outcomeLabel = new QLabel(QStringLiteral("&Utfall:"));
    m_outcome = new QComboBox;
    m_outcome->setObjectName(QStringLiteral("cboOutcome"));
    m_outcome->setAccessibleName(QStringLiteral("Utfall"));
    m_outcome->addItem(QStringLiteral("Alle"));
    for (const Outcome outcome : Outcomes)
        m_outcome->addItem(OutcomeText(outcome));
    outcomeLabel->setBuddy(m_outcome);
    grid->addWidget(outcomeLabel, 1, 4);
    grid->addWidget(m_outcome, 1, 5);
    connect(m_outcome, &QComboBox::currentIndexChanged, this, &JournalWindow::applyFilter);

    m_search = addFilterField(grid, 1, 6, QStringLiteral("&Søk:"), QStringLiteral("txtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Ord i beskrivelser, setninger, feil ..."));
    // The Find shortcut works anywhere in the window and moves the focus to the search field.
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_search, [this] { m_search->setFocus(); });
    return filters;
}

QLineEdit *JournalWindow::addFilterField(QGridLayout *layout, int row, int column,
                                         const QString &caption, const QString &name)
{
    auto *label = new QLabel(caption);
    auto *field = new QLineEdit;
    field->setObjectName(name);
    // chopped(1) drops the caption's trailing colon, so "K&lient:" gives the accessible name
    // "Klient".
    field->setAccessibleName(WithoutMnemonic(caption).chopped(1));
    field->setClearButtonEnabled(true);
    label->setBuddy(field);
    layout->addWidget(label, row, column);
    layout->addWidget(field, row, column + 1);
    connect(field, &QLineEdit::textChanged, this, &JournalWindow::applyFilter);
    return field;
}

void JournalWindow::setChoosers(PathChooser folder, PathChooser file, PathChooser csvFile)
{
    m_chooseFolder = std::move(folder);
    m_chooseFile = std::move(file);
    m_chooseCsvFile = std::move(csvFile);
}

void JournalWindow::open(const QString &path)
{
    // A 0..0 range shows a busy bar until the loader's first progress report sets real numbers.
    m_progress->setRange(0, 0);
    m_progress->show();
    setStatus(QStringLiteral("Leser %1 ...").arg(QDir::toNativeSeparators(path)));
    // load gives up any reading still under way, so opening again during a load shows only the
    // newest result.
    m_loader.load(path);
}

void JournalWindow::applyFilter()
{
    Filter filter;
    bool ok = true;
    filter.client = NumberFilter(m_client, ok);
    filter.year = NumberFilter(m_year, ok);
    filter.settingId = NumberFilter(m_setting, ok);
    filter.user = m_user->text().trimmed();
    // Index 0 is "Alle" and leaves the outcome unset.
    if (m_outcome->currentIndex() > 0)
        filter.outcome = Outcomes[m_outcome->currentIndex() - 1];
    filter.from = DayFilter(m_fromDate, false, ok);
    filter.to = DayFilter(m_toDate, true, ok);
    // The search text is passed untrimmed; the model splits it into words.
    filter.text = m_search->text();
    m_model.setFilter(filter);
    // The model was reset, so the details shown may no longer belong to a visible row.
    m_details->clear();
    // rowCount is the count after filtering and allTransfers is every transfer set, as in "120 av
    // 5000 overføringer vist.".
    QString status = QStringLiteral("%1 av %2 overføringer vist.")
                         .arg(m_model.rowCount())
                         .arg(m_model.allTransfers());
    if (!ok)
        status += QStringLiteral(" Et filterfelt har en verdi som ikke er et tall eller en dato "
                                 "(åååå-mm-dd), og det feltet er ikke brukt.");
    setStatus(status);
}

void JournalWindow::showLoaded(const QString &path, const Contents &contents)
{
    m_progress->hide();
    // setTransfers refilters with the model's current filter. applyFilter below then rebuilds the
    // filter from the fields and writes the count to the status.
    m_model.setTransfers(contents.transfers);
    m_table->resizeColumnsToContents();
    QStringList damaged;
    for (const DamagedLine &line : contents.damaged)
        damaged.append(DamagedLineText(line));
    // damagedNotListed counts damaged lines beyond those in contents.damaged, and one note stands
    // for all of them.
    if (contents.damagedNotListed > 0)
        damaged.append(QStringLiteral("… og %1 skadede linjer til, som ikke er listet her.")
                           .arg(contents.damagedNotListed));
    for (const QString &file : contents.unreadableFiles)
        damaged.append(QStringLiteral("Kan ikke lese %1").arg(ShownText(file)));
    m_damaged->setPlainText(damaged.join(u'\n'));
    applyFilter();
    const QString shownPath = ShownText(QDir::toNativeSeparators(path));
    // The last branch builds on the count applyFilter just put in the status, so it must run after
    // applyFilter. It gives "<path>: 120 av 120 overføringer vist." followed by UnreadText, which
    // counts listed and unlisted damaged lines together.
    if (contents.missing)
        setStatus(QStringLiteral("«%1» finnes ikke.").arg(shownPath));
    else if (contents.empty)
        setStatus(QStringLiteral("«%1» har ingen journalfiler (*.jsonl).").arg(shownPath));
    else
        setStatus(QStringLiteral("%1: %2").arg(shownPath, m_status->text()) +
                  UnreadText(contents.damaged.size() + contents.damagedNotListed,
                             contents.unreadableFiles.size()));
}

// The table takes its first row as current when it gets the focus, unselected: selecting it
// keeps what Ctrl+C copies the row whose details are shown.
void JournalWindow::showSelectedDetails()
{
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid() && !m_table->selectionModel()->hasSelection())
        m_table->selectionModel()->select(current,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // An invalid current index, as after a model reset, empties the details.
    m_details->setPlainText(current.isValid() ? DetailsText(m_model.transfer(current.row()))
                                              : QString());
}

// The file is written on the export's own thread; the window shows its progress and a button that
// stops it.
void JournalWindow::exportShown()
{
    // Only one export runs at a time; the button is also disabled while one is running.
    if (m_export.isRunning())
        return;
    const QString path = m_chooseCsvFile(this);
    if (path.isEmpty())
        return;
    m_exportButton->setEnabled(false);
    // The bar's maximum is the row count when the export starts; later filter changes do not alter
    // it.
    m_exportProgress->setRange(0, m_model.rowCount());
    m_exportProgress->setValue(0);
    m_exportProgress->show();
    m_stopExportButton->show();
    setStatus(QStringLiteral("Eksporterer %1 overføringer til «%2» ...")
                  .arg(m_model.rowCount())
                  .arg(QDir::toNativeSeparators(path)));
    // Passes every transfer together with the shown indices, and the export writes the transfers
    // those indices name, in table order.
    m_export.start(path, m_model.transfers(), m_model.shownIndices());
}

void JournalWindow::showExportProgress(qsizetype rowsDone, qsizetype rowsTotal)
{
    // The value is narrowed to int for the bar; the range set in exportShown came from rowCount,
    // which is also an int.
    m_exportProgress->setValue(int(rowsDone));
    setStatus(QStringLiteral("Eksporterer: %1 av %2 overføringer skrevet ...")
                  .arg(rowsDone)
                  .arg(rowsTotal));
}

void JournalWindow::showExported(const QString &path, qsizetype rows, const QString &error,
                                 bool stopped)
{
    // The bar and the stop button are hidden and export is re-enabled whichever way the export
    // ended.
    m_exportProgress->hide();
    m_stopExportButton->hide();
    m_exportButton->setEnabled(true);
    const QString shownPath = QDir::toNativeSeparators(path);
    // stopped is checked first: a stopped export leaves no file, whatever error holds.
    if (stopped)
        setStatus(QStringLiteral("Eksporten er stoppet; «%1» er ikke skrevet.").arg(shownPath));
    else if (!error.isEmpty())
        setStatus(QStringLiteral("Kunne ikke lagre «%1»: %2").arg(shownPath, error));
    else
        setStatus(QStringLiteral("%1 overføringer eksportert til «%2».").arg(rows).arg(shownPath));
}

// The selected rows as tab-separated text with the titles first, as spreadsheets paste it.
void JournalWindow::copySelected()
{
    // selectedRows gives one index per fully selected row, in selection order; the sort below puts
    // the copied rows in table order.
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList titles;
    // The title line is copied even when no row is selected, and the status then reports 0.
    for (int column = 0; column < int(Column::Count); ++column)
        titles.append(ColumnTitle(Column(column)));
    lines.append(titles.join(u'\t'));
    // Newlines inside a cell become spaces, so each transfer stays one row when pasted.
    for (const int row : rows)
        lines.append(RowTexts(m_model.transfer(row)).join(u'\t').replace(u'\n', u' '));
    // A closing newline ends the last row as well.
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
    setStatus(QStringLiteral("%1 overføringer kopiert.").arg(rows.size()));
}

void JournalWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}
