// SPDX-License-Identifier: MIT
#pragma once
// List box on a light string model: its lines packed as UTF-8 in one buffer, uniform item sizes
// (100 000 lines stay cheap), an LCL-style begin/endUpdate that batches appends, text drawn
// unshaped, and a horizontal extent (ScrollWidth) that only the program sets and that the
// horizontal scroll bar shows.

#include <QListView>
#include <QStringList>

#include "controls/packed_lines.h"

namespace vastrel {

class TListBoxModel;

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent = nullptr);

    int count() const;
    QString item(int index) const;
    QStringList items() const;
    // Every line as the UTF-8 the list holds, without a copy.
    const PackedLines &lines() const;
    void addItem(const QString &text);
    void addItems(const QStringList &texts);
    // Takes the lines over, leaving `lines` empty.
    void addLines(PackedLines &&lines);
    void deleteItem(int index);
    // Puts `lines` in place of the list's lines, leaving `lines` empty; where they are as many,
    // line for line, the selection and the scroll position stay.
    void replaceLines(PackedLines &&lines);
    void clear();
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);

    // Appends between beginUpdate() and endUpdate() are stored at once and shown at endUpdate().
    void beginUpdate();
    void endUpdate();
    int updateDepth() const; // nesting of beginUpdate() calls still open

    // The widest text, in pixels; the horizontal range adds the item's text insets to it.
    int scrollWidth() const;
    void setScrollWidth(int pixels);
    // Space kept free left and right of each item's text.
    int textInset() const;

protected:
    void updateGeometries() override;
    bool event(QEvent *event) override;

private:
    TListBoxModel *model_;
    int scrollWidth_ = 0;
    int updateDepth_ = 0;
};

} // namespace vastrel
