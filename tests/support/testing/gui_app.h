// One QGuiApplication for a test program that paints but shows no window
// (reports, PDFs). Offscreen unless the caller chose a platform.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace orv::test {

inline QGuiApplication& guiApp()
{
    static QGuiApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "orv-test";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

} // namespace orv::test
