// SPDX-License-Identifier: MIT
#pragma once
// Our application object: initialise, create the windows into their program-wide references,
// run the event loop until the main window closes, destroy the windows last-created first.
// Every handler bound to a control runs inside guard(), which hands an escaping error to the
// error box: no exception ever unwinds through Qt's event loop.

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "app/t_form.h"

class QApplication;

namespace vastrel {

// On: a window class with no registered layout fails to be created instead of opening empty.
extern bool RequireDerivedFormResource;

// A window class finds no registered layout while RequireDerivedFormResource is on.
class ResourceNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Application : public FormHost {
    Q_DECLARE_TR_FUNCTIONS(Application)

public:
    // Adopts a QApplication that already exists (the tests make their own), else makes one.
    void initialize(int &argc, char **argv);

    // Stores the new window in `reference` before its layout and OnCreate run. On failure the
    // reference is cleared; inside a handler the error goes on to the handler's guard, in the
    // program body it is shown and run() then ends the program.
    template <class T> void createForm(T *&reference);

    // Shows the main window and runs until terminate(); then destroys the windows. The exit code.
    int run();
    // The terminate flag: the current pass finishes, then run() returns.
    void terminate() override;
    bool isTerminated() const override { return terminated_; }

    TForm *mainForm() const override { return mainForm_; }
    QString title() const { return title_; }
    void setTitle(const QString &title);

    // Destroys every window, the last created first, each after its OnDestroy; clears the
    // references. run() ends with this; tests use it between cases.
    void destroyForms();

    template <class F> void guard(F &&handler) noexcept;

    // Seam for tests: answers the error box instead of showing it. Empty: the real box.
    using ErrorBoxAnswer =
        std::function<QMessageBox::StandardButton(const QString &caption, const QString &text)>;
    static void setErrorBoxAnswer(ErrorBoxAnswer answer);
    // Message, "." unless it is empty or already ends with one, then the two instructions.
    // Line breaks are single CR characters.
    static QString errorBoxText(const QString &message);
    // The real box: error icon, OK and Cancel, closing counts as Cancel.
    static std::unique_ptr<QMessageBox> makeErrorBox(const QString &caption, const QString &text);

private:
    struct FormRecord {
        TForm *form;
        std::function<void()> clearReference;
    };
    void constructForm(TForm &form, const char *className);
    void creationFailed(std::exception_ptr error);
    void handleError(std::exception_ptr error) noexcept;
    void endAtOnce() noexcept;

    std::unique_ptr<QApplication> ownQApplication_;
    bool initialized_ = false;
    bool terminated_ = false;
    bool killed_ = false;      // Cancel in the error box, or an error while one was handled
    bool startFailed_ = false; // a window of the program body could not be created
    bool showingError_ = false;
    bool shuttingDown_ = false;
    int handlerDepth_ = 0;
    int constructionDepth_ = 0;
    std::exception_ptr constructionError_;
    QString title_;
    TForm *mainForm_ = nullptr;
    std::vector<FormRecord> forms_;
};

extern Application application;

template <class T> void Application::createForm(T *&reference)
{
    static_assert(std::is_base_of_v<TForm, T>, "windows derive from TForm");
    if (startFailed_)
        return;
    reference = nullptr;
    try {
        reference = new T();
        forms_.push_back({reference, [&reference] { reference = nullptr; }});
        constructForm(*reference, T::staticMetaObject.className());
    } catch (...) {
        if (reference) {
            forms_.pop_back();
            delete reference;
            reference = nullptr;
        }
        creationFailed(std::current_exception());
    }
}

template <class F> void Application::guard(F &&handler) noexcept
{
    // After Cancel nothing runs any more, except the clean-up at the end.
    if (killed_ && !shuttingDown_)
        return;
    ++handlerDepth_;
    try {
        std::forward<F>(handler)();
    } catch (...) {
        --handlerDepth_;
        handleError(std::current_exception());
        return;
    }
    --handlerDepth_;
}

} // namespace vastrel
