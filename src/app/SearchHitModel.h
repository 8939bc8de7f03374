#pragma once

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace wenlark {

// The rows of the search bar's list: the first hits of a search, each on its
// line in context, and at the end a row that says how many more there are.
// Rows come a batch at a time, each batch one insertion, and a row's label
// (its chapter, and its book in the library) is made when the row is drawn.
class SearchHitModel : public QAbstractListModel {
    Q_OBJECT

public:
    // What a row holds besides its text, the hit in its context.
    static constexpr int kLineRole = Qt::UserRole;
    static constexpr int kMatchStartRole = Qt::UserRole + 1;
    static constexpr int kMatchLengthRole = Qt::UserRole + 2;
    static constexpr int kLabelRole = Qt::UserRole + 3; // the chapter, and the book in the library

    struct Row {
        int book = 0;
        int line = 0;
        std::size_t hit = 0; // its place among all the hits of the search
        QString text;        // the hit in its context
        int matchStart = 0;
        int matchLength = 0;
        QString chapter; // the heading the search found for a book not open, if any
    };
    using Labeller = std::function<QString(const Row&)>;

    SearchHitModel(Labeller labeller, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void append(std::vector<Row>&& rows);
    // The last row, which is no hit; given once a search.
    void setMore(const QString& text);
    void clear();
    int hitRows() const { return static_cast<int>(m_rows.size()); }
    const Row& hit(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The labels are made again, as the open book's chapters have come.
    void relabel();

private:
    Labeller m_labeller;
    std::vector<Row> m_rows;
    std::optional<QString> m_more;
};

} // namespace wenlark
