// The transfers the window shows, one row each, with the filter applied; the rows keep the
// journal's newest-first order. Each transfer's searchable text is built the first time a search
// needs it and kept until other transfers are set, so a keystroke in the search field only looks
// through kept texts instead of parsing every entry again.
#pragma once

#include "journal.h"
#include "journal_filter.h"

#include <QAbstractTableModel>

class TransferTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TransferTableModel(QObject *parent = nullptr);

    void setTransfers(QList<Journal::TransferRecord> transfers);
    void setFilter(const Journal::Filter &filter);
    const Journal::TransferRecord &transfer(int row) const;
    // The transfers shown, in the rows' order.
    QList<const Journal::TransferRecord *> shownTransfers() const;
    // Every transfer set, and the indices of those shown in the rows' order: lists a thread can
    // share while the window sets others.
    const QList<Journal::TransferRecord> &transfers() const { return m_transfers; }
    const QList<qsizetype> &shownIndices() const { return m_shown; }
    int allTransfers() const { return int(m_transfers.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void refilter();
    void keepSearchableTexts();

    QList<Journal::TransferRecord> m_transfers;
    // Empty until a search needs them, then one per transfer.
    QStringList m_searchable;
    Journal::Filter m_filter;
    QList<qsizetype> m_shown;
};
