/*
 * Keeps the hit rows in a vector and the optional summary text in m_more; rowCount adds one row
 * when that text is set, and data answers for that row apart from the hits. Batches come in
 * through append, each one insertion; clear resets the model. Labels are not stored: each
 * kLabelRole request calls the labeller, so relabel only needs to announce the change.
 */
#include "app/SearchHitModel.h"

namespace wenlark {

SearchHitModel::SearchHitModel(Labeller labeller, QObject* parent)
    : QAbstractListModel(parent), m_labeller(std::move(labeller))
{
}

int SearchHitModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : hitRows() + (m_more ? 1 : 0);
}

QVariant SearchHitModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.row() == hitRows()) {
        if (role == Qt::DisplayRole)
            return *m_more;
        if (role == kLineRole)
            return -1;
        // The summary row has no match role, so a delegate reading it gets 0 and draws its text
        // plain.
        return {};
    }
    const Row& row = hit(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.text;
    case kLineRole: return row.line;
    case kMatchStartRole: return row.matchStart;
    case kMatchLengthRole: return row.matchLength;
    case kLabelRole: return m_labeller ? m_labeller(row) : row.chapter;
    default: return {};
    }
}

Qt::ItemFlags SearchHitModel::flags(const QModelIndex& index) const
{
    // The summary row is neither enabled nor selectable, so a click cannot choose it.
    if (!index.isValid() || index.row() >= hitRows())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void SearchHitModel::append(std::vector<Row>&& rows)
{
    if (rows.empty())
        return;
    const int first = hitRows();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    // The first batch is moved in whole rather than copied row by row.
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void SearchHitModel::setMore(const QString& text)
{
    beginInsertRows({}, hitRows(), hitRows());
    m_more = text;
    endInsertRows();
}

void SearchHitModel::clear()
{
    beginResetModel();
    // Swapping with an empty vector frees its memory too, which clear alone would keep.
    std::vector<Row>().swap(m_rows);
    m_more.reset();
    endResetModel();
}

void SearchHitModel::relabel()
{
    // Only the label role changes; text and marks stay.
    if (hitRows() > 0)
        emit dataChanged(index(0), index(hitRows() - 1), {kLabelRole});
}

} // namespace wenlark
