#pragma once

// The main window of one program as it opens before a modem is found, built offscreen on virtual
// time with no worker behind it. The help generator draws it into the guide; the help test reads
// the texts the user sees on it, so the guide and the window are checked against the same thing.
// Needs a QApplication and the program's bundle (Bundle::main()) with its string table.

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QMainWindow;

enum class HelpProgram { Quorvail, Brennic, Zelmora };

// The program of a command-line name ("Quorvail", "Brennic", "Zelmora"); nothing for another name.
std::optional<HelpProgram> helpProgramNamed(const QString& name);

class HelpWindow {
public:
    explicit HelpWindow(HelpProgram program);
    ~HelpWindow();
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    QMainWindow* window() const;
    // The window as drawn on screen, without the desktop's frame.
    QImage picture() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
