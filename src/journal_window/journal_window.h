// The window "Overføringsjournal": the transfers of a journal folder or file in a table, newest
// first, the filters and the search field above it, the selected transfer's details and the
// damaged lines below. It only reads the journal.
#pragma once

#include "csv_export.h"
#include "journal.h"
#include "journal_loader.h"
#include "transfer_table_model.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class JournalWindow : public QWidget
{
    Q_OBJECT

public:
    // Asks the user for a path: a folder or file to open, or the CSV file to write. Empty when
    // the user gave up. The tests answer in place of the file dialogs.
    using PathChooser = std::function<QString(QWidget *parent)>;

    explicit JournalWindow(QWidget *parent = nullptr);

    void open(const QString &path);
    void setChoosers(PathChooser folder, PathChooser file, PathChooser csvFile);
    bool isLoading() const { return m_loader.isLoading(); }
    bool isExporting() const { return m_export.isRunning(); }

    void exportShown();
    void copySelected();

private:
    QWidget *createFilters();
    QLineEdit *addFilterField(class QGridLayout *layout, int row, int column,
                              const QString &caption, const QString &name);
    void applyFilter();
    void showLoaded(const QString &path, const Journal::Contents &contents);
    void showSelectedDetails();
    void showExportProgress(qsizetype rowsDone, qsizetype rowsTotal);
    void showExported(const QString &path, qsizetype rows, const QString &error, bool stopped);
    void setStatus(const QString &text);

    TransferTableModel m_model;
    JournalLoader m_loader;
    CsvExport m_export;
    PathChooser m_chooseFolder;
    PathChooser m_chooseFile;
    PathChooser m_chooseCsvFile;
    QLineEdit *m_client = nullptr;
    QLineEdit *m_year = nullptr;
    QLineEdit *m_setting = nullptr;
    QLineEdit *m_user = nullptr;
    QComboBox *m_outcome = nullptr;
    QLineEdit *m_fromDate = nullptr;
    QLineEdit *m_toDate = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QPlainTextEdit *m_damaged = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_stopExportButton = nullptr;
    QProgressBar *m_exportProgress = nullptr;
};
