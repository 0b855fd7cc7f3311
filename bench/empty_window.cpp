// The floor of the startup figure: a Qt Widgets program that shows one empty window.

#include <QApplication>
#include <QWidget>

#include "paint_probe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(505, 361); // the main window's size
    new PaintProbe(&window);
    window.show();
    return QApplication::exec();
}
