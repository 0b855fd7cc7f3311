// SPDX-License-Identifier: MIT
// The floor of the startup figure: a Qt Widgets program that shows one window with one label
// (--text), whose text starts the font system as any window with text does; without --text
// the window is empty, which shows what that start costs.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "paint_probe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(505, 361); // the main window's size
    if (argc >= 2 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("Rename all files in directory"), &window))->move(8, 8);
    new PaintProbe(&window);
    window.show();
    return QApplication::exec();
}
