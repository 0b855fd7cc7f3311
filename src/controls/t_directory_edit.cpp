// SPDX-License-Identifier: MIT
#include "controls/t_directory_edit.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/dialog_settings.h"
#include "controls/quiet_sign.h"

namespace vastrel {

namespace {

TDirectoryEdit::FolderChooser &folderChooser()
{
    static TDirectoryEdit::FolderChooser chooser;
    return chooser;
}

constexpr int ButtonWidth = 23;

// A small manila folder: back with a tab, a lighter front flap, a darker outline.
QIcon folderGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor outline(158, 112, 20);
    painter.setPen(QPen(outline, 1));

    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    painter.setBrush(QColor(232, 183, 64));
    painter.drawPath(back);

    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(3.0, 7.0);
    front.lineTo(15.5, 7.0);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    painter.setBrush(QColor(252, 216, 112));
    painter.drawPath(front);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TDirectoryEdit::TDirectoryEdit(QWidget *parent)
    : QLineEdit(parent), button_(new QToolButton(parent ? parent : this))
{
    button_->setIcon(folderGlyph());
    button_->setIconSize(QSize(16, 16));
    // Tab reaches it after the field, and Space clicks it; a click with the mouse leaves the
    // focus where it was, as a speed button does.
    button_->setObjectName(QStringLiteral("browseButton"));
    button_->setFocusPolicy(Qt::TabFocus);
    button_->setAccessibleName(tr("Browse for a directory"));
    button_->setAccessibleDescription(
        tr("Space opens the folder chooser; Alt+Down in the directory field does too."));
    button_->setToolTip(tr("Browse for a directory"));
    // The parent may delete the button before this edit (children go in creation order).
    connect(button_, &QObject::destroyed, this, [this] { button_ = nullptr; });
    connect(button_, &QToolButton::clicked, this, [this] { browse(); });
    syncButton();

    missingSign_ = addAction(quietSignGlyph(), QLineEdit::TrailingPosition);
    missingSign_->setObjectName(QStringLiteral("missingFolderSign"));
    missingSign_->setText(missingFolderText());
    missingSign_->setToolTip(missingFolderText());
    connect(this, &QLineEdit::textChanged, this, [this] { checkFolder(); });
    checkFolder();
}

QAction *TDirectoryEdit::missingFolderSign() const { return missingSign_; }

QString TDirectoryEdit::missingFolderText()
{
    return tr("No folder of this name exists: Go renames nothing.");
}

void TDirectoryEdit::checkFolder()
{
    // An empty field names nothing yet, which is no mistake to point out.
    const bool missing = !text().isEmpty() && startFolder().isEmpty();
    missingSign_->setVisible(missing);
    setAccessibleDescription(missing ? missingFolderText() : QString());
}

void TDirectoryEdit::keyPressEvent(QKeyEvent *event)
{
    // The usual key of a field with a chooser behind it.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        event->accept();
        browse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TDirectoryEdit::~TDirectoryEdit()
{
    if (button_) {
        disconnect(button_, nullptr, this, nullptr);
        delete button_;
    }
}

QToolButton *TDirectoryEdit::browseButton() const { return button_; }

void TDirectoryEdit::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

QString TDirectoryEdit::startFolder() const
{
    const QString folder = text();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TDirectoryEdit::browse()
{
    const QString start = startFolder();
    QString chosen;
    if (folderChooser()) {
        chosen = folderChooser()(this, start);
    } else {
        const FileDialogSettingsRestorer restorer;
        chosen = QFileDialog::getExistingDirectory(this, QString(), start);
    }
    if (!chosen.isEmpty())
        setText(QDir::toNativeSeparators(chosen));
}

void TDirectoryEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    syncButton();
}

bool TDirectoryEdit::event(QEvent *event)
{
    const bool result = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        placeButton();
        break;
    case QEvent::ParentChange:
    case QEvent::EnabledChange:
    case QEvent::Show:
    case QEvent::Hide:
        syncButton();
        break;
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        checkFolder(); // the folder may have come or gone meanwhile
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Show)
        checkFolder();
    return result;
}

void TDirectoryEdit::placeButton()
{
    if (!button_)
        return;
    const QRect edit = geometry();
    if (button_->parentWidget() == this)
        button_->setGeometry(std::max(0, edit.width() - ButtonWidth), 0, ButtonWidth,
                             edit.height());
    else
        button_->setGeometry(edit.x() + edit.width(), edit.y(), ButtonWidth, edit.height());
}

void TDirectoryEdit::syncButton()
{
    if (!button_)
        return;
    // A sibling of the edit, so it can stand just right of it; without a parent it waits hidden
    // inside the edit.
    QWidget *home = parentWidget() ? parentWidget() : this;
    if (button_->parentWidget() != home)
        button_->setParent(home);
    button_->setEnabled(isEnabled());
    // Only an explicit hide of the edit hides the button; otherwise it shows with its parent,
    // as the edit does (reparenting marks a widget hidden without hiding it for good).
    const bool hiddenByHand =
        testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
    button_->setVisible(home != this && !hiddenByHand);
    placeButton();
}

} // namespace vastrel
