// SPDX-License-Identifier: MIT
#include "form_test_support.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "forms/t_frm_main.h"
#include "http_test_server.h"

// Helpers the window tests share. Showing the main window first points its update check at a
// loopback port nobody listens on, so a check that fires ends without an answer, and the active
// variant builds on that showing. The colour helpers work on plain values and keep no state.
std::string refusedVersionUrl()
{
    return "http://127.0.0.1:" + std::to_string(vastrel::test::ClosedPort()) + "/vastrelgui.txt";
}

bool showMainWindow(vastrel::TfrmMain *form)
{
    // Set before the window shows, so a check that fires while the test waits already meets the
    // refusing address.
    form->setVersionFileUrl(refusedVersionUrl());
    form->show();
    return QTest::qWaitForWindowExposed(form);
}

bool showActiveMainWindow(vastrel::TfrmMain *form)
{
    if (!showMainWindow(form))
        return false;
    form->activateWindow();
    return QTest::qWaitFor([form] { return form->isActiveWindow(); });
}

bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

namespace {

double luminance(QColor c)
{
    // Undoes the sRGB curve: a channel of 53 is 0.208 of full scale and gives about 0.036 of
    // linear light.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(238, 238, 238);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Link, QColor(120, 170, 255));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return p;
}
