#pragma once
// A top-level window built in two phases by the application object: its registered layout is
// applied first, then OnCreate runs. OnResize reports each change of size once the window is
// built; OnDestroy runs when the application object destroys the window at exit.

#include <QSize>
#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // Set before OnDestroy runs; from then on OnResize is not sent again.
    bool isDestroying() const { return destroying_; }

signals:
    void OnCreate();
    void OnResize();
    void OnDestroy();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class Application;
    bool created_ = false;
    bool destroying_ = false;
    QSize reportedSize_;
};
