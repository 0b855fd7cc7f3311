// SPDX-License-Identifier: MIT
#include "controls/t_list_box.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <string_view>
#include <utility>

#include "controls/device_pixel_frame.h"

namespace vastrel {

// The lines packed as UTF-8 in one buffer (see PackedLines), made into a QString only for the
// rows the view asks for. Rows appended during an update are stored at once but reported to the
// view (and counted by rowCount) only on flush().
class TListBoxModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : shown_;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= shown_ || role != Qt::DisplayRole)
            return {};
        return lines_.text(index.row());
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    int count() const { return static_cast<int>(lines_.count()); }
    QString line(int index) const { return lines_.text(index); }
    const PackedLines &lines() const { return lines_; }

    void append(const QString &text, bool deferred)
    {
        lines_.append(text);
        if (!deferred)
            flush();
    }

    void append(const QStringList &texts, bool deferred)
    {
        for (const QString &text : texts)
            lines_.append(text);
        if (!deferred)
            flush();
    }

    void append(PackedLines &&lines, bool deferred)
    {
        if (lines_.isEmpty())
            lines_ = std::move(lines);
        else
            lines_.append(lines);
        lines = PackedLines();
        if (!deferred)
            flush();
    }

    // Tells the view about the rows stored since the last flush, in one notification.
    void flush()
    {
        const int total = count();
        if (total == shown_)
            return;
        beginInsertRows(QModelIndex(), shown_, total - 1);
        shown_ = total;
        endInsertRows();
    }

    void remove(int index)
    {
        flush(); // rows the view has not been told of yet cannot be removed from it
        beginRemoveRows(QModelIndex(), index, index);
        lines_.remove(index);
        shown_ = count();
        endRemoveRows();
    }

    // The same number of lines in place of these: the rows stay, so do the selection and the
    // scroll position.
    void replace(PackedLines &&lines)
    {
        flush();
        if (lines.count() != lines_.count()) {
            beginResetModel();
            lines_ = std::move(lines);
            shown_ = count();
            endResetModel();
        } else if (!lines_.isEmpty()) {
            lines_ = std::move(lines);
            emit dataChanged(index(0), index(shown_ - 1), {Qt::DisplayRole});
        }
        lines = PackedLines();
    }

    void clear()
    {
        beginResetModel();
        lines_.clear();
        shown_ = 0;
        endResetModel();
    }

private:
    PackedLines lines_;
    int shown_ = 0;
};

namespace {

// Items are as wide as the scroll extent and the text's insets (or the viewport, whichever is
// wider): lines are clipped there rather than elided at the visible width.
class TListBoxDelegate : public QStyledItemDelegate {
public:
    explicit TListBoxDelegate(TListBox *list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(list_->scrollWidth() + 2 * list_->textInset());
        return size;
    }

    // The style draws the item's panel and focus frame; the text is drawn here, once. The style
    // would lay a line out five times over (sizes, eliding, drawing), which is what scrolling
    // through a log of long lines would spend its time on.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QString text = opt.text;
        opt.text.clear(); // the item keeps its display geometry, which fills the item's width
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        const int margin = list_->textInset();
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        painter->drawText(opt.rect.adjusted(margin, 0, -margin, 0),
                          int(QStyle::visualAlignment(opt.direction, opt.displayAlignment))
                              | Qt::TextSingleLine,
                          text);
        painter->restore();
    }

private:
    TListBox *list_;
};

} // namespace

TListBox::TListBox(QWidget *parent) : QListView(parent), model_(new TListBoxModel(this))
{
    setModel(model_);
    setItemDelegate(new TListBoxDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Unshaped, as the platform's list boxes draw: no kerning or ligatures, so a line is as
    // wide as the sum of its characters' advances. Only the strategy is set, so the rest of
    // the font still follows the parent's.
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    setFont(unshaped);
}

int TListBox::textInset() const
{
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

int TListBox::count() const { return model_->count(); }

QString TListBox::item(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return model_->line(index);
}

QStringList TListBox::items() const
{
    QStringList all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.append(model_->line(i));
    return all;
}

const PackedLines &TListBox::lines() const { return model_->lines(); }

void TListBox::addItem(const QString &text) { model_->append(text, updateDepth_ > 0); }

void TListBox::addItems(const QStringList &texts) { model_->append(texts, updateDepth_ > 0); }

void TListBox::addLines(PackedLines &&lines) { model_->append(std::move(lines), updateDepth_ > 0); }

void TListBox::deleteItem(int index)
{
    if (index < 0 || index >= count())
        return;
    model_->remove(index);
}

void TListBox::clear() { model_->clear(); }

void TListBox::replaceLines(PackedLines &&lines) { model_->replace(std::move(lines)); }

bool TListBox::isSelected(int index) const
{
    if (index < 0 || index >= model_->rowCount())
        return false;
    return selectionModel()->isSelected(model_->index(index));
}

void TListBox::setSelected(int index, bool selected)
{
    if (index < 0 || index >= count())
        return;
    model_->flush();
    const QModelIndex modelIndex = model_->index(index);
    if (!selected) {
        selectionModel()->select(modelIndex, QItemSelectionModel::Deselect);
        return;
    }
    if (selectionMode() == QAbstractItemView::SingleSelection) {
        selectionModel()->setCurrentIndex(modelIndex, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->select(modelIndex, QItemSelectionModel::Select);
    }
}

void TListBox::beginUpdate() { ++updateDepth_; }

void TListBox::endUpdate()
{
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0)
        model_->flush();
}

int TListBox::updateDepth() const { return updateDepth_; }

int TListBox::scrollWidth() const { return scrollWidth_; }

void TListBox::setScrollWidth(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == scrollWidth_)
        return;
    scrollWidth_ = pixels;
    // The item width comes from the delegate's size hint, cached by the view's layout.
    scheduleDelayedItemsLayout();
    updateGeometries();
}

void TListBox::updateGeometries()
{
    QListView::updateGeometries();
    // Qt sets the horizontal range from the items' extent and would undo a range set alone;
    // with a fixed policy the range below stays. Only a changed policy is set, since setting
    // it lays the scroll bars out again, which calls back here. The range covers what is
    // drawn, the widest text and its insets, so its end shows the widest line whole.
    const int drawn = scrollWidth_ + 2 * textInset();
    const Qt::ScrollBarPolicy policy =
        drawn > viewport()->width() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    // While the bar is off the base call shrinks the contents to the viewport; once the bar is
    // back they must span the drawn width again, or the lines are painted cut off there.
    if (policy == Qt::ScrollBarAlwaysOn && contentsSize().width() < drawn)
        resizeContents(drawn, contentsSize().height());
    QScrollBar *bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, drawn - viewport()->width()));
    bar->setPageStep(viewport()->width());
    // The step only matters where there is something to scroll; asking the font for it loads
    // the unshaped font, which an empty list would not need before its first paint.
    if (bar->maximum() > 0)
        bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

bool TListBox::event(QEvent *event)
{
    const bool result = QListView::event(event);
    // The frame's own paint: its border must survive a fractional scale.
    if (event->type() == QEvent::Paint)
        paintFrameEdgeOnDevicePixels(*this);
    return result;
}

} // namespace vastrel
