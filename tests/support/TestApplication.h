#pragma once

#include <QApplication>

// The one application object of a test binary: a QApplication, so widget tests and event-loop
// tests share it. It draws on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
QApplication& ensureTestApplication();
