/*
 * Holds every transfer set and a list of indices into it for the rows shown. refilter() rebuilds
 * that list whenever the transfers or the filter change, so row n shows m_transfers[m_shown[n]].
 * Search texts are built lazily by keepSearchableTexts() and cleared when other transfers are set.
 */
#include "transfer_table_model.h"

#include "journal_columns.h"
#include "shown_text.h"

#include <QBrush>
#include <QFont>

using namespace Journal;

TransferTableModel::TransferTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TransferTableModel::setTransfers(QList<TransferRecord> transfers)
{
    m_transfers = std::move(transfers);
    // Cleared so that the next search builds texts for these transfers instead of indexing texts
    // that belong to the old ones.
    m_searchable.clear();
    refilter();
}

void TransferTableModel::setFilter(const Filter &filter)
{
    m_filter = filter;
    refilter();
}

void TransferTableModel::refilter()
{
    const QStringList words = SearchWords(m_filter.text);
    // The texts are built only when the search has words; with none, m_searchable may stay empty
    // and is never indexed below.
    if (!words.isEmpty())
        keepSearchableTexts();
    beginResetModel();
    m_shown.clear();
    for (qsizetype index = 0; index < m_transfers.size(); ++index)
        if (MatchesFields(m_transfers[index], m_filter) &&
            (words.isEmpty() || ContainsWords(m_searchable[index], words)))
            m_shown.append(index);
    endResetModel();
}

void TransferTableModel::keepSearchableTexts()
{
    // A size check is enough, because setTransfers empties the list, so a kept list that has the
    // right size was built from the current transfers.
    if (m_searchable.size() != m_transfers.size())
        m_searchable = SearchableTexts(m_transfers);
}

const TransferRecord &TransferTableModel::transfer(int row) const
{
    return m_transfers[m_shown[row]];
}

QList<const TransferRecord *> TransferTableModel::shownTransfers() const
{
    QList<const TransferRecord *> shown;
    shown.reserve(m_shown.size());
    for (const qsizetype index : m_shown)
        shown.append(&m_transfers[index]);
    return shown;
}

int TransferTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int TransferTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Column::Count);
}

// A transfer whose end is not known, unfinished or not read back, stands out in bold on a warning
// colour, besides its outcome's text: its rows must be checked.
QVariant TransferTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TransferRecord &record = transfer(index.row());
    const bool unfinished =
        record.outcome() == Outcome::Unfinished || record.outcome() == Outcome::Unknown;
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(CellText(record, Column(index.column())));
    case Qt::BackgroundRole:
        // The foreground is forced to black so the text stays readable on this fixed background
        // whatever the palette is.
        return unfinished ? QVariant(QBrush(QColor(255, 214, 153))) : QVariant();
    case Qt::ForegroundRole:
        return unfinished ? QVariant(QBrush(Qt::black)) : QVariant();
    case Qt::FontRole:
        if (unfinished) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TransferTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnTitle(Column(section));
}
