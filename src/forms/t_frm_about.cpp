// SPDX-License-Identifier: MIT
#include "forms/t_frm_about.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QShortcut>
#include <QShowEvent>
#include <QUrl>
#include <algorithm>

#include "app/application.h"
#include "app/form_registry.h"
#include "app/qt_text.h"
#include "controls/focus_frame.h"
#include "controls/t_xi_button.h"
#include "controls/t_xi_panel.h"
#include "product.h"
#include "ui_about.h"

namespace vastrel {

TfrmAbout *frmAbout = nullptr;

TfrmAbout::TfrmAbout() = default;
TfrmAbout::~TfrmAbout() = default;

// The registered layout: about.ui plus what a .ui cannot say: the dialog frame, its place (kept
// in about.ui as designedPosition), a character height in pixels, and the product name and
// address, which the build defines.
void applyAboutLayout(TForm &form)
{
    auto &dialog = static_cast<TfrmAbout &>(form);
    dialog.ui_ = std::make_unique<Ui::TfrmAbout>();
    Ui::TfrmAbout &ui = *dialog.ui_;
    ui.setupUi(&dialog);
    // A fixed dialog frame with the system menu and the close box only.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    dialog.move(dialog.property("designedPosition").toPoint());

    QFont title = ui.Label1->font();
    title.setPixelSize(19);
    ui.Label1->setFont(title);

    // The product's name and address come from where the build defines them.
    ui.Label1->setText(toQString(ProductName));
    ui.Label4->setText(toQString(MakerUrl));
}

namespace {
const bool aboutLayoutRegistered =
    registerFormLayout(QStringLiteral("TfrmAbout"), applyAboutLayout);
} // namespace

void TfrmAbout::FormCreate()
{
    application.guard([this] {
        panelAbout = new TXiPanel(this);
        panelAbout->setObjectName(QStringLiteral("panelAbout"));
        panelAbout->setParent(frmAbout);
        alignClient(panelAbout);
        panelAbout->setBorderStyle(BorderStyle::bsNone);
        panelAbout->setBevelInner(BevelCut::bvNone);
        panelAbout->setBevelOuter(BevelCut::bvNone);
        panelAbout->setColorScheme(ColorScheme::csSky);
        panelAbout->lower();
        panelAbout->show();

        // Same places on the panel: it covers the client area exactly and has no frame.
        const std::initializer_list<QLabel *> labels{ui_->Label1, ui_->Label2, ui_->Label3,
                                                     ui_->Label4, ui_->Label5, ui_->Label6};
        for (QLabel *label : labels) {
            label->setParent(panelAbout);
            label->show();
        }

        btnOK = new TXiButton(this);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnOK->setParent(panelAbout);
        btnOK->setGeometry(property("btnOKGeometry").toRect());
        btnOK->setText(tr("OK"));
        btnOK->setColorScheme(ColorScheme::csNeoSky);
        btnOK->show();
        btnOK->raise();
        connect(btnOK, &TXiButton::clicked, this, &TfrmAbout::btnOKClick);
        btnOK->setAccessibleDescription(tr("Enter or Space closes the dialog; so does Escape."));

        // The address is reached by Tab after OK and opened with Enter or Space, as a link on a
        // web page is; a click with the mouse leaves the focus where it was.
        ui_->Label4->setFocusPolicy(Qt::TabFocus);
        ui_->Label4->setAccessibleDescription(tr("Enter or Space opens the address."));
        QWidget::setTabOrder(btnOK, ui_->Label4);
        FocusFrame::attach(ui_->Label4, 1, 1);

        // Escape cancels, as it does in every dialog.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this,
                [this] { application.guard([this] { setModalResult(mrCancel); }); });
    });
}

void TfrmAbout::growToFitLines()
{
    // The designed places fit the designed font. A larger one widens the dialog to its widest
    // line, with the OK button's margin on either side, and makes each line as tall as its text
    // needs, those below moving down by as much; at the designed font nothing moves.
    const int margin = width() - btnOK->geometry().right() - 1;
    QList<QLabel *> lines{ui_->Label1, ui_->Label2, ui_->Label3,
                          ui_->Label4, ui_->Label5, ui_->Label6};
    std::sort(lines.begin(), lines.end(),
              [](const QLabel *a, const QLabel *b) { return a->y() < b->y(); });
    int wanted = width();
    for (const QLabel *line : lines) {
        // The ink may reach past the advance of the last letter.
        const QFontMetrics metrics(line->font());
        const int text =
            std::max({line->sizeHint().width(), metrics.boundingRect(line->text()).width(),
                      metrics.horizontalAdvance(line->text())});
        wanted = std::max(wanted, text + 2 * margin);
    }
    const int wider = wanted - width();
    int lower = 0;
    for (QLabel *line : lines) {
        const int designed = line->height();
        const int height = std::max(designed, line->sizeHint().height());
        line->setGeometry(line->x(), line->y() + lower, line->width() + wider, height);
        lower += height - designed;
    }
    // The button's caption as well, with the room around it that the designed button gives it.
    const QFontMetrics metrics(btnOK->font());
    const QSize button(std::max(btnOK->width(), metrics.horizontalAdvance(btnOK->text()) + 16),
                       std::max(btnOK->height(), metrics.height() + 8));
    const QSize grown = button - btnOK->size();
    lower += grown.height();
    if (wider == 0 && lower == 0)
        return;
    btnOK->setGeometry(btnOK->x() + wider - grown.width(), btnOK->y() + lower - grown.height(),
                       button.width(), button.height());
    setFixedSize(width() + wider, height() + lower);
}

void TfrmAbout::setVisible(bool visible)
{
    if (visible && !fitted_ && btnOK) {
        fitted_ = true;
        application.guard([this] { growToFitLines(); });
    }
    TForm::setVisible(visible);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    if (btnOK && !event->spontaneous())
        btnOK->setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmAbout::btnOKClick()
{
    application.guard([this] { setModalResult(mrOk); });
}

void TfrmAbout::Label4Click()
{
    application.guard([] {
        // Nothing is reported when no browser can be started; the dialog stays open.
        QDesktopServices::openUrl(QUrl(toQString(MakerUrl)));
    });
}

} // namespace vastrel
