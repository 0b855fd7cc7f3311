// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/form_registry.h"
#include "app/png_icon.h"

namespace vastrel {

bool RequireDerivedFormResource = false;
Application application;

namespace {

Application::ErrorBoxAnswer &errorBoxAnswer()
{
    static Application::ErrorBoxAnswer answer;
    return answer;
}

QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return Application::tr("Unknown error");
    }
}

// The program keeps no settings, but the toolkit keeps some of its own: each file dialog saves its
// history and last folder through QSettings(UserScope, "QtProject") as it closes. That constructor
// always takes the native format, which setDefaultFormat() does not change; on Linux the native
// format is a file whose folder setPath() moves. Both formats and both scopes go to a folder of
// this process, removed with the application object, so the toolkit reads nothing from and writes
// nothing to the user's or the system's configuration. On Windows the native format is the
// registry, which no path reaches: there our dialogs put back what Qt's changed (see
// controls/dialog_settings.h).
void keepToolkitSettingsPrivate()
{
    auto *folder = new QTemporaryDir;
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                     [folder] { delete folder; });
    // Without a temporary folder, one below the program file, where nothing can be made.
    const QString base =
        folder->isValid() ? folder->path() : QCoreApplication::applicationFilePath();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, base + QStringLiteral("/user"));
        QSettings::setPath(format, QSettings::SystemScope, base + QStringLiteral("/system"));
    }
}

} // namespace

void Application::initialize(int &argc, char **argv)
{
    if (!QApplication::instance())
        ownQApplication_ = std::make_unique<QApplication>(argc, argv);
    if (!initialized_)
        keepToolkitSettingsPrivate();
    // Only closing the main window ends the program, never the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);
    // Without the icon among the resources the system's default icon stays.
    const QIcon icon = applicationIcon();
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
    if (title_.isEmpty())
        title_ = QCoreApplication::applicationName();
    initialized_ = true;
}

void Application::setTitle(const QString &title)
{
    title_ = title;
    // Not the display name: Qt would append that to every window caption.
    QCoreApplication::setApplicationName(title);
}

void Application::constructForm(TForm &form, const char *className)
{
    adopt(form);
    // Layouts are registered under the class's own name, without its namespace.
    QString name = QString::fromLatin1(className);
    if (const qsizetype scope = name.lastIndexOf(QLatin1String("::")); scope >= 0)
        name.remove(0, scope + 2);
    if (const FormLayout *layout = findFormLayout(name)) {
        (*layout)(form);
    } else if (RequireDerivedFormResource) {
        // The wording the design gives this error: this layer has no CreateNew constructor; a
        // window without a layout is made with RequireDerivedFormResource off.
        throw ResourceNotFound(
            tr("Form resource %1 not found. For resourceless forms CreateNew constructor must be "
               "used. See the global variable RequireDerivedFormResource.")
                .arg(name)
                .toStdString());
    }

    // OnCreate's handler runs inside the guard; an error there belongs to this creation.
    std::exception_ptr outer = std::exchange(constructionError_, nullptr);
    ++constructionDepth_;
    emit form.OnCreate();
    --constructionDepth_;
    std::exception_ptr failed = std::exchange(constructionError_, outer);
    if (failed)
        std::rethrow_exception(failed);

    markCreated(form);
    if (!mainForm_) {
        mainForm_ = &form;
        createNativeWindow(form); // it exists from here on
    }
}

void Application::creationFailed(std::exception_ptr error)
{
    if (handlerDepth_ > 0 || constructionDepth_ > 0)
        std::rethrow_exception(error);
    // The program body does not catch: show the error, skip the rest, and let run() end.
    startFailed_ = true;
    const QString message = messageOf(error);
    if (initialized_ && !errorBoxAnswer()) {
        makeErrorBox(title_, errorBoxText(message))->exec();
    } else if (initialized_) {
        errorBoxAnswer()(title_, errorBoxText(message));
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

int Application::run()
{
    // Without a main window nothing could ever end the loop.
    if (!startFailed_ && !terminated_ && mainForm_) {
        mainForm_->show();
        QApplication::exec();
    }
    const int exitCode = startFailed_ ? 1 : 0;
    destroyForms();
    ownQApplication_.reset();
    return exitCode;
}

void Application::terminate()
{
    terminated_ = true;
    // Every running loop ends, modal ones included, so the main loop's pass can finish.
    QCoreApplication::exit(0);
}

void Application::destroyForms()
{
    shuttingDown_ = true;
    while (!forms_.empty()) {
        FormRecord record = forms_.back();
        forms_.pop_back();
        markDestroying(*record.form);
        emit record.form->OnDestroy();
        delete record.form;
        record.clearReference();
    }
    mainForm_ = nullptr;
    shuttingDown_ = false;
    terminated_ = false;
    killed_ = false;
    startFailed_ = false;
}

void Application::setErrorBoxAnswer(ErrorBoxAnswer answer) { errorBoxAnswer() = std::move(answer); }

QString Application::errorBoxText(const QString &message)
{
    QString text = message;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text
           + QStringLiteral("\r\r%1\r%2")
                 .arg(tr("Press OK to ignore and risk data corruption."),
                      tr("Press Cancel to kill the program."));
}

std::unique_ptr<QMessageBox> Application::makeErrorBox(const QString &caption, const QString &text)
{
    // Qt's labels break lines at LF only.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, shown,
                                             QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

void Application::handleError(std::exception_ptr error) noexcept
{
    if (constructionDepth_ > 0 && !constructionError_) {
        constructionError_ = error; // goes on to createForm's caller
        return;
    }
    try {
        const QString message = messageOf(error);
        if (!initialized_ || terminated_ || killed_ || shuttingDown_) {
            // Outside the span of the error box: not shown.
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            return;
        }
        if (showingError_) {
            endAtOnce(); // an error while an earlier one is being handled
            return;
        }
        showingError_ = true;
        const QString text = errorBoxText(message);
        QMessageBox::StandardButton answer;
        if (errorBoxAnswer()) {
            answer = errorBoxAnswer()(title_, text);
        } else {
            auto box = makeErrorBox(title_, text);
            answer = static_cast<QMessageBox::StandardButton>(box->exec());
        }
        showingError_ = false;
        if (answer != QMessageBox::Ok)
            endAtOnce();
    } catch (...) {
        endAtOnce();
    }
}

void Application::endAtOnce() noexcept
{
    showingError_ = false;
    killed_ = true;
    terminate();
}

} // namespace vastrel
